#pragma once
#include "app/ITracker.h"

namespace app {

// The tracker that does nothing: every building step returns the tracker itself, the send
// does nothing, and every query answers empty.
class MyTracker final : public ITracker {
public:
    ITracker& buildView(const std::string& screenName) override;
    ITracker& buildEvent(const std::string& category, const std::string& action) override;
    ITracker& buildException(bool fatal) override;
    ITracker& withDescription(const std::string& description) override;
    void send() override;
    std::string getTrackingId() const override;
};

}  // namespace app

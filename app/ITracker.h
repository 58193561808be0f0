#pragma once
#include <string>

namespace app {

// An analytics tracker. A hit is one chain: a building step, for an exception also its
// description, then the send.
class ITracker {
public:
    virtual ~ITracker() = default;

    virtual ITracker& buildView(const std::string& screenName) = 0;
    virtual ITracker& buildEvent(const std::string& category, const std::string& action) = 0;
    virtual ITracker& buildException(bool fatal) = 0;
    virtual ITracker& withDescription(const std::string& description) = 0;
    virtual void send() = 0;
    virtual std::string getTrackingId() const = 0;
};

}  // namespace app

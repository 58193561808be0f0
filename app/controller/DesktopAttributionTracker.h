#pragma once
#include <string>

#include "app/controller/IAttributionTracker.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"

namespace app {

// The attribution service on a desktop, which has none: starting the tracking and asking for
// the install conversion data both answer, on the loop and never at once, that attribution is
// not available here; event reports and the currency go nowhere.
class DesktopAttributionTracker final : public IAttributionTracker {
public:
    static constexpr const char* NOT_AVAILABLE = "attribution is not available on this device";

    explicit DesktopAttributionTracker(rt::EventLoop& loop) : mLoop(loop) {}

    void startTracking(const std::string& developerKey, const std::string& appId) override;
    void getConversionData() override;
    void trackEvent(const std::string& name, const std::string& value) override;
    void setCurrencyCode(const std::string& code) override;

private:
    void answerLater(const char* type);

    rt::EventLoop& mLoop;
    rt::Life mLife;
};

}  // namespace app

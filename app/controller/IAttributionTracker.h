#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// The install-attribution service. A login asks for the install conversion data, answered by
// exactly one of two events whose payload is the answer's data text (std::string). The
// application object owns the tracker, starts its tracking and follows its own three events
// (data text payloads too); the shop reports purchases through it.
class IAttributionTracker : public rt::EventDispatcher {
public:
    static constexpr const char* CONVERSION_DATA_LOADED = "installConversionDataLoaded";
    static constexpr const char* CONVERSION_DATA_FAILED = "installConversionFailure";
    static constexpr const char* ATTRIBUTION_DATA_LOADED = "attributionDataLoaded";
    static constexpr const char* ATTRIBUTION_FAILURE = "attributionFailure";
    static constexpr const char* APP_OPEN_ATTRIBUTION = "appOpenAttribution";

    ~IAttributionTracker() override = default;

    virtual void getConversionData() = 0;
    // An in-app event with its value text (a purchase and its price).
    virtual void trackEvent(const std::string& name, const std::string& value) = 0;
    // The currency code of revenue values.
    virtual void setCurrencyCode(const std::string& code) = 0;
    // With the developer key and the store's application id (settings of the build).
    virtual void startTracking(const std::string& /*developerKey*/, const std::string& /*appId*/) {}
};

}  // namespace app

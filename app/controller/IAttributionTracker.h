#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// What a login needs of the install-attribution service: a request for the install conversion
// data, answered by exactly one of two events whose payload is the answer's data text
// (std::string). The application object owns the tracker.
class IAttributionTracker : public rt::EventDispatcher {
public:
    static constexpr const char* CONVERSION_DATA_LOADED = "installConversionDataLoaded";
    static constexpr const char* CONVERSION_DATA_FAILED = "installConversionFailure";

    ~IAttributionTracker() override = default;

    virtual void getConversionData() = 0;
    // An in-app event with its value text (a purchase and its price).
    virtual void trackEvent(const std::string& name, const std::string& value) = 0;
    // The currency code of revenue values.
    virtual void setCurrencyCode(const std::string& code) = 0;
};

}  // namespace app

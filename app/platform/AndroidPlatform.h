#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/platform/IPlatform.h"

namespace rt {
class Settings;
}

namespace app {

// The platform description of the Android build (Google Play).
//
// APP_ID and DEVELOPER_NAME are build settings ("platform.app_id", "platform.developer_name")
// that the client hands over once at start-up with configure(); until then they are the
// development defaults. PURCHASE_API is the purchase interface that the application object
// makes over the device's billing and hands over for its own life; none before or after.
class AndroidPlatform final : public IPlatform {
public:
    static constexpr const char* NAME = "gp";
    static constexpr const char* MARKET_NAME = "Google Play";
    static constexpr const char* OK_DEVICES = "IOS, ANDROID";
    static constexpr const char* RATE_URL_PREFIX = "market://details?id=";

    AndroidPlatform();

    // The store package id, a dotted application id.
    static const std::string& APP_ID();
    // The developer's name, a line feed and the rights line, in double quotes.
    static const std::string& DEVELOPER_NAME();
    static IPurchaseApi* PURCHASE_API();
    // The owner keeps it alive until it hands over null.
    static void setPurchaseApi(IPurchaseApi* api);

    // Takes the build settings. A malformed application id is reported and the previous one
    // stays.
    static void configure(const rt::Settings& settings);
    static bool configure(std::string_view appId, std::string_view developerName);
    // Dot-separated names of a letter followed by letters, digits or "_"; at least two names.
    static bool isAppId(std::string_view appId);

    std::string getPlatformName() const override { return NAME; }
    // "market://details?id=" and APP_ID, whatever the arguments.
    std::string getRateUrl(const std::string& version, const std::string& language) const override;
    std::string getAppMarketName() const override { return MARKET_NAME; }
    std::string getDeveloperName() const override { return DEVELOPER_NAME(); }
    std::string getPurchaseMarketName() const override { return getAppMarketName(); }
    std::string getOkDevices() const override { return OK_DEVICES; }
    IPurchaseApi* getPurchaseApi() const override { return PURCHASE_API(); }
};

}  // namespace app

#pragma once
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Clock;
class FacebookSdk;
class Settings;
}  // namespace rt

namespace app {

// The social networks' settings of the build (application ids, OK's secret and key: from the
// settings file, never from source) and the device services the back ends use. The secret and
// the key are handed only to the OK bridge's init and are never logged.
struct SocialSettings {
    std::string fbAppId;
    std::string vkAppId;
    std::string okAppId;
    std::string okAppSecret;
    std::string okAppKey;
    // The device's Facebook SDK; none: not available.
    std::shared_ptr<rt::FacebookSdk> facebook;
    // Profile times and the cache; none: the system clock.
    const rt::Clock* clock = nullptr;
    // The shell's record of the last invocation by an address, cleared at a login and a logout.
    std::vector<std::string>* invokeArguments = nullptr;

    // "social.fb.app_id", "social.vk.app_id", "social.ok.app_id", "social.ok.app_secret",
    // "social.ok.app_key".
    static SocialSettings fromSettings(const rt::Settings& settings);
    static const SocialSettings& get();
    static void set(SocialSettings settings);
};

}  // namespace app

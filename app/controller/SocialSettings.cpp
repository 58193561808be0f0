/*
 * Keeps one process-wide settings record that is read from the settings file and swapped as a
 * whole.
 */
#include "app/controller/SocialSettings.h"

#include <utility>

#include "runtime/device/Settings.h"
#include "runtime/services/FacebookSdk.h"

namespace app {

namespace {
SocialSettings& current() {
    static SocialSettings s;
    return s;
}
}  // namespace

SocialSettings SocialSettings::fromSettings(const rt::Settings& settings) {
    // Only the five texts are read; the Facebook SDK, clock and invocation record stay null until
    // the caller fills them in before set.
    SocialSettings s;
    s.fbAppId = settings.getString("social.fb.app_id");
    s.vkAppId = settings.getString("social.vk.app_id");
    s.okAppId = settings.getString("social.ok.app_id");
    s.okAppSecret = settings.getString("social.ok.app_secret");
    s.okAppKey = settings.getString("social.ok.app_key");
    return s;
}

// The reference is to the live record, so a later set changes what its holders see.
const SocialSettings& SocialSettings::get() { return current(); }

void SocialSettings::set(SocialSettings settings) { current() = std::move(settings); }

}  // namespace app

/*
 * Hands a support mail to the device's mail bridge and turns the outcome into a bool.
 */
#include "app/controller/AndroidMailManager.h"

#include "app/extensions/MailTo.h"
#include "app/platform/PlatformManager.h"

namespace app {

bool AndroidMailManager::sendMail(const std::string& userId, const std::string& vendorId, const std::string&) {
    try {
        if (!MailTo::isSupported() || !MailTo::isEnabledMail()) return false;
        MailTo::mailTo(subject(PlatformManager::getInstance().getPlatform().getPlatformName(), userId, vendorId), "",
                       mSupportMail, nullptr, false);
        // Means only that the bridge call returned without throwing, not that a mail was sent.
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace app

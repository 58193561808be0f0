/*
 * Builds a mailto: address and hands it to the opener given at construction. A refusal to start
 * comes back as false from sendMail; a later failure is reported through MailTo.
 */
#include "app/controller/DesktopMailManager.h"

#include "app/extensions/MailTo.h"
#include "app/platform/PlatformManager.h"

namespace app {

namespace {
// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. keepAt leaves the @
// of a mail address as it is.
std::string percentEncode(const std::string& text, bool keepAt) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A negative char would make c >> 4 a negative index into hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || (keepAt && c == '@');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: '&' is 0x26, giving hex[2] and hex[6], so "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

std::string DesktopMailManager::mailtoUrl(const std::string& address, const std::string& subject) {
    return "mailto:" + percentEncode(address, true) + "?subject=" + percentEncode(subject, false);
}

bool DesktopMailManager::sendMail(const std::string& userId, const std::string& vendorId, const std::string&) {
    if (mSupportMail.empty() || !mOpener) return false;
    return mOpener(mailtoUrl(mSupportMail,
                             subject(PlatformManager::getInstance().getPlatform().getPlatformName(), userId, vendorId)),
                   [](bool succeeded) {
                       if (!succeeded) MailTo::reportFailure();
                   });
}

}  // namespace app

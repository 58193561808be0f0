#pragma once
#include <functional>
#include <string>

#include "app/controller/IMailManager.h"

namespace app {

// The support mail on a desktop: a mailto: address with the subject, handed to the desktop's
// opener. False when there is no support address or the opener refuses or cannot start; an
// opener that starts and then fails raises the mail bridge's "MAIL_FAILED" when it ends.
class DesktopMailManager : public IMailManager {
public:
    // Opens the address; false when it cannot start. done(false) when it ended in failure.
    using Opener = std::function<bool(const std::string& url, std::function<void(bool succeeded)> done)>;

    DesktopMailManager(std::string supportMail, Opener opener)
        : mSupportMail(std::move(supportMail)), mOpener(std::move(opener)) {}
    bool sendMail(const std::string& userId, const std::string& vendorId, const std::string& advertisingId) override;

    // "mailto:" + address + "?subject=" + the subject, percent-encoded.
    static std::string mailtoUrl(const std::string& address, const std::string& subject);

private:
    std::string mSupportMail;
    Opener mOpener;
};

}  // namespace app

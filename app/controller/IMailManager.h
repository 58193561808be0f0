#pragma once
#include <string>

namespace app {

// Sends the support mail: true when the mail composer was asked to open.
class IMailManager {
public:
    virtual ~IMailManager() = default;
    virtual bool sendMail(const std::string& userId, const std::string& vendorId, const std::string& advertisingId) = 0;

    // "Tlovane Slots (" + platform + ") [" + user id + "|" + vendor id + "]".
    static std::string subject(const std::string& platformName, const std::string& userId,
                               const std::string& vendorId) {
        return "Tlovane Slots (" + platformName + ") [" + userId + "|" + vendorId + "]";
    }
};

}  // namespace app

#pragma once
#include <string>

#include "app/controller/IMailManager.h"

namespace app {

// The support mail through the device's mail bridge: only when the bridge is supported and a
// mail account is set up; a failure of the bridge gives false.
class AndroidMailManager : public IMailManager {
public:
    explicit AndroidMailManager(std::string supportMail) : mSupportMail(std::move(supportMail)) {}
    bool sendMail(const std::string& userId, const std::string& vendorId, const std::string& advertisingId) override;

private:
    std::string mSupportMail;
};

}  // namespace app

#pragma once
#include <string>

#include "app/purchase/IPurchaseApi.h"

namespace app {

// What the application needs to know about the store platform it runs on.
class IPlatform {
public:
    virtual ~IPlatform() = default;

    // The platform name the servers receive.
    virtual std::string getPlatformName() const = 0;
    // The store page of the rating prompt.
    virtual std::string getRateUrl(const std::string& version, const std::string& language) const = 0;
    virtual std::string getAppMarketName() const = 0;
    // The developer line for the texts.
    virtual std::string getDeveloperName() const = 0;
    virtual std::string getPurchaseMarketName() const = 0;
    // The device list the OK network expects.
    virtual std::string getOkDevices() const = 0;
    // The store purchase interface, or none.
    virtual IPurchaseApi* getPurchaseApi() const = 0;
};

}  // namespace app

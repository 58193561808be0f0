#pragma once
#include <string>

#include "app/controller/OffersManager.h"

namespace app {

// The lobby's rewarded videos until the video networks exist: with no network adapter there is
// no video to offer, whatever the server configured, so no offer is shown and none is promised.
class MinimalOffersManager : public OffersManager {
public:
    MinimalOffersManager(std::string userId, const rt::Value& offers);

    void refreshData(const std::string& userId, const rt::Value& offers) override;
    bool hasOffers() const override { return false; }
    int32_t getOfferCoinsValue() const override { return 0; }
    IOfferVideo* getOffer(const AdvertiseZone&) override { return nullptr; }

    const std::string& userId() const { return mUserId; }

private:
    std::string mUserId;
};

}  // namespace app

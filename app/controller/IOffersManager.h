#pragma once
#include <cstdint>
#include <string>

#include "runtime/value/Value.h"

namespace app {

class AdvertiseZone;
class IOfferVideo;

// The rewarded-video offers of the init reply's "offers" as the lobby controller uses them.
class IOffersManager {
public:
    virtual ~IOffersManager() = default;

    // Takes the user id and reads a newer "offers" object.
    virtual void refreshData(const std::string& userId, const rt::Value& offers) = 0;
    // A video list has been received and holds at least one network.
    virtual bool hasOffers() const = 0;
    // The coins one video brings.
    virtual int32_t getOfferCoinsValue() const = 0;
    // The network that is to play for the zone, or null.
    virtual IOfferVideo* getOffer(const AdvertiseZone& zone) = 0;
};

}  // namespace app

#pragma once
#include <cstdint>
#include <string>

#include "runtime/value/Value.h"

namespace app {

class AdvertiseZone;
class IOfferVideo;

// The rewarded-video offers of the init reply's "offers" as the lobby uses them.
class OffersManager {
public:
    virtual ~OffersManager() = default;

    // Rebuilds the offers from a newer "offers" object.
    virtual void refreshData(const std::string& userId, const rt::Value& offers) = 0;
    // Some rewarded-video network is configured.
    virtual bool hasOffers() const = 0;
    // The coins promised for a video.
    virtual int32_t getOfferCoinsValue() const = 0;
    // The video source for the zone, or null.
    virtual IOfferVideo* getOffer(const AdvertiseZone& zone) = 0;
};

}  // namespace app

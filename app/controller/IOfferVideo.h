#pragma once

namespace app {

class AdvertiseZone;

// One source of rewarded videos.
class IOfferVideo {
public:
    virtual ~IOfferVideo() = default;
    virtual void showVideo(const AdvertiseZone& zone) = 0;
};

}  // namespace app

#pragma once
#include <string>

namespace app {

class AdvertiseZone;

// One rewarded-video network as the offers manager uses it.
class IOfferVideo {
public:
    virtual ~IOfferVideo() = default;
    // Plays a rewarded video for the zone, or reports through the error callback that none can
    // be played.
    virtual void showVideo(const AdvertiseZone& zone) = 0;
    // Gives the network the player's user id, which its reward carries to the server.
    virtual void serUserId(const std::string& userId) = 0;
    // Whether the network can play a video for the zone now.
    virtual bool hasVideo(const AdvertiseZone& zone) = 0;
};

}  // namespace app

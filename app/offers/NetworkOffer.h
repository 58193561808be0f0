#pragma once
#include <functional>
#include <string>

#include "app/controller/IOfferVideo.h"

namespace app {

// What the three network adapters share: the offers manager's error callback and the analytics
// events named after the network ("offervideo_<network>_from_menu", "show_offervideo_<network>",
// "no_offervideo_<network>").
class NetworkOffer : public IOfferVideo {
public:
    NetworkOffer(const NetworkOffer&) = delete;
    NetworkOffer& operator=(const NetworkOffer&) = delete;

protected:
    NetworkOffer(std::string network, std::function<void()> onError);

    // The "click" event of a video asked from the zone; nothing for a zone of none of the three.
    void sendClick(const AdvertiseZone& zone) const;
    // "open": the SDK was asked to show a video.
    void sendShown() const;
    // The error callback, then the "open" event that no video is available.
    void reportNoVideo() const;

    std::function<void()> mOnErrorOffer;

private:
    std::string mNetwork;
};

}  // namespace app

/*
 * Gives the network adapters common reporting: analytics events built from the network's name, and
 * the error callback. The name is fixed at construction and becomes part of each event name, so
 * changing it changes the events.
 */
#include "app/offers/NetworkOffer.h"

#include "app/GoogleAnalytics.h"
#include "app/controller/AdvertiseZone.h"

namespace app {

NetworkOffer::NetworkOffer(std::string network, std::function<void()> onError)
    : mOnErrorOffer(std::move(onError)), mNetwork(std::move(network)) {}

void NetworkOffer::sendClick(const AdvertiseZone& zone) const {
    // Matched by address, not by content. For "vungle" and the SHOP constant the event is
    // "offervideo_vungle_from_shop".
    const char* from = &zone == &AdvertiseZone::MENU       ? "menu"
                       : &zone == &AdvertiseZone::SHOP     ? "shop"
                       : &zone == &AdvertiseZone::NO_MONEY ? "no_coins_win"
                                                           : nullptr;
    if (from == nullptr) return;
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, "offervideo_" + mNetwork + "_from_" + from);
}

void NetworkOffer::sendShown() const {
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, "show_offervideo_" + mNetwork);
}

void NetworkOffer::reportNoVideo() const {
    // The callback may be empty; the event is sent either way.
    if (mOnErrorOffer) mOnErrorOffer();
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, "no_offervideo_" + mNetwork);
}

}  // namespace app

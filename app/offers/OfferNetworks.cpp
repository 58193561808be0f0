/*
 * Copies the networks' ids from the build settings into a fresh OfferNetworks whose SDK pointers
 * are still null.
 */
#include "app/offers/OfferNetworks.h"

#include "runtime/device/Settings.h"
#include "runtime/value/Value.h"

namespace app {

OfferNetworks OfferNetworks::fromSettings(const rt::Settings& settings) {
    OfferNetworks n;
    n.chartboostAppId = settings.getString("video.chartboost.app_id");
    n.chartboostSignature = settings.getString("video.chartboost.app_signature");
    n.adColonyAppId = settings.getString("video.adcolony.app_id");
    const rt::Value zones = settings.get("video.adcolony.zones");
    // Position decides the zone's role, and entries past the third are not read.
    for (size_t i = 0; i < n.adColonyZones.size(); ++i) n.adColonyZones[i] = zones.at(i).asString();
    n.vungleAppId = settings.getString("platform.app_id");
    return n;
}

}  // namespace app

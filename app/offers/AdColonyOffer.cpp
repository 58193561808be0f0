/*
 * Plays rewarded videos through the AdColony SDK and turns its status events into the success or
 * error callback. The constructor subscribes to statuses, then configures the SDK; without a
 * supported SDK it stops early and a play just reports that no video is available. A play and its
 * outcome are linked only by the later status event, handled in onStatus.
 */
#include "app/offers/AdColonyOffer.h"

#include <vector>

#include "app/controller/AdvertiseZone.h"
#include "runtime/services/VideoSdks.h"

namespace app {

AdColonyOffer::AdColonyOffer(std::function<void()> onError, std::function<void()> onSuccess, std::string version,
                             std::shared_ptr<rt::AdColonySdk> sdk, std::string appId, std::array<std::string, 3> zones)
    : NetworkOffer("adcolony", std::move(onError)),
      APP_ID(std::move(appId)),
      VIDEO_ZONES(std::move(zones)),
      mAdColony(std::move(sdk)),
      mOnSuccessOffer(std::move(onSuccess)) {
    if (!mAdColony || !mAdColony->isSupported()) return;
    mStatusListener = rt::listen(*mAdColony, rt::AdColonySdk::STATUS, [this](rt::Event& e) { onStatus(e); });
    // configure() reads mVersion, so it has to be set first; the listener is already in place when
    // configuring starts.
    mVersion = std::move(version);
    configure();
    mIsCreated = true;
}

void AdColonyOffer::configure() {
    mAdColony->configure(mVersion, APP_ID, std::vector<std::string>(VIDEO_ZONES.begin(), VIDEO_ZONES.end()));
}

std::string AdColonyOffer::zoneId(const AdvertiseZone& zone) const {
    // Zones are compared by address, so a caller has to pass the AdvertiseZone constants
    // themselves.
    if (&zone == &AdvertiseZone::MENU) return VIDEO_ZONES[0];
    if (&zone == &AdvertiseZone::NO_MONEY) return VIDEO_ZONES[1];
    if (&zone == &AdvertiseZone::SHOP) return VIDEO_ZONES[2];
    return {};
}

void AdColonyOffer::serUserId(const std::string& userId) {
    if (mIsCreated) mAdColony->setCustomId(userId);
}

bool AdColonyOffer::hasVideo(const AdvertiseZone& zone) {
    const std::string id = zoneId(zone);
    if (!mIsCreated || id.empty()) return false;
    // An unknown zone triggers another configure, but the answer is still taken at once, so this
    // call may return false and a later one true.
    if (mAdColony->statusForZone(id) == rt::AdColonySdk::ZONE_UNKNOWN) configure();
    return mAdColony->isVirtualCurrencyRewardAvailableForZone(id);
}

void AdColonyOffer::showVideo(const AdvertiseZone& zone) {
    const std::string id = zoneId(zone);
    if (id.empty()) return;
    play(id);
    // The click counts the request, so it is sent even when play() found no video.
    sendClick(zone);
}

void AdColonyOffer::play(const std::string& zone) {
    if (!mIsCreated) {
        reportNoVideo();
        return;
    }
    mCurrentVideoZone = zone;
    if (!mAdColony->isConfigured()) configure();
    if (mAdColony->isVirtualCurrencyRewardAvailableForZone(zone)) {
        mAdColony->playVideoAdForZone(zone, false);
        sendShown();
    } else {
        reportNoVideo();
    }
}

void AdColonyOffer::onStatus(rt::Event& event) {
    const auto* status = event.dataAs<rt::VideoSdkStatus>();
    if (status == nullptr || status->level != rt::AdColonySdk::LEVEL) return;
    if (status->code.find(rt::AdColonySdk::AD_FINISHED) == std::string::npos) return;
    const size_t bar = status->code.find('|');
    const std::string second = bar == std::string::npos
                                   ? std::string()
                                   : status->code.substr(bar + 1, status->code.find('|', bar + 1) - bar - 1);
    if (second == "true") {
        if (mOnSuccessOffer) mOnSuccessOffer();
    } else {
        reportNoVideo();
    }
}

}  // namespace app

/*
 * Starts the Chartboost SDK once and plays rewarded videos from its default location. The started
 * state is static and shared by all adapters, while each adapter holds its own SDK pointer and
 * requests caching when built. showVideo leads to play, which shows a cached video or reports that
 * there is none, and then counts the click.
 */
#include "app/offers/ChartBoostOffer.h"

#include "runtime/services/VideoSdks.h"

namespace app {

bool ChartBoostOffer::isInit = false;
bool ChartBoostOffer::isCreate = false;

ChartBoostOffer::ChartBoostOffer(std::function<void()> onError, std::shared_ptr<rt::ChartboostSdk> sdk,
                                 std::string appId, std::string signature)
    : NetworkOffer("chartboost", std::move(onError)),
      APP_ID(std::move(appId)),
      APP_SIGNATURE(std::move(signature)),
      mSdk(std::move(sdk)) {
    if (!mSdk) return;
    // Without the ids the network issued there is nothing to start.
    if (!isCreate && !APP_ID.empty() && !APP_SIGNATURE.empty()) {
        isCreate = true;
        mSdk->startWithAppId(APP_ID, APP_SIGNATURE);
        isInit = true;
    }
    mSdk->cacheRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION);
}

void ChartBoostOffer::serUserId(const std::string& userId) {
    if (mSdk) mSdk->setCustomId(userId);
}

// Does not ask whether a video is cached, so an offer chosen on this answer can still end in
// reportNoVideo().
bool ChartBoostOffer::hasVideo(const AdvertiseZone&) { return isInit && mSdk; }

void ChartBoostOffer::showVideo(const AdvertiseZone& zone) {
    if (isInit && mSdk) {
        play();
        mSdk->cacheRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION);
    }
    sendClick(zone);
}

// Needs a non-null mSdk, which showVideo has checked.
void ChartBoostOffer::play() {
    if (mSdk->hasRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION)) {
        mSdk->showRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION);
        sendShown();
        mSdk->cacheRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION);
    } else {
        mSdk->cacheRewardedVideo(rt::ChartboostSdk::DEFAULT_LOCATION);
        reportNoVideo();
    }
}

}  // namespace app

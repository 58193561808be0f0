/*
 * Creates the Vungle SDK and plays rewarded videos through it. A static flag remembers that
 * creation worked, and misInit says whether this adapter may use its SDK pointer. showVideo plays
 * if allowed and then counts the click; the user id has to be given beforehand to be part of the
 * play options.
 */
#include "app/offers/VungleOffer.h"

#include "runtime/core/Trace.h"
#include "runtime/services/VideoSdks.h"

namespace app {

bool VungleOffer::isCreate = false;

VungleOffer::VungleOffer(std::function<void()> onError, std::shared_ptr<rt::VungleSdk> sdk, std::string appId)
    : NetworkOffer("vungle", std::move(onError)), APP_ID(std::move(appId)), mSdk(std::move(sdk)) {
    if (!mSdk) return;
    if (isCreate) {
        misInit = true;
        return;
    }
    std::string error;
    if (mSdk->create({APP_ID}, &error)) {
        isCreate = true;
        misInit = true;
    } else {
        rt::traceWarning("offers", "Vungle could not be created: " + error);
    }
}

// misInit is set only after the null check in the constructor, so it also guarantees that mSdk is
// not null.
bool VungleOffer::hasVideo(const AdvertiseZone&) { return misInit && mSdk->isAdAvailable(); }

void VungleOffer::showVideo(const AdvertiseZone& zone) {
    if (misInit) play();
    sendClick(zone);
}

void VungleOffer::play() {
    // Checked again here, because the manager may pick this network even when no network has a
    // video.
    if (!mSdk->isAdAvailable()) {
        reportNoVideo();
        return;
    }
    rt::VunglePlayOptions options;
    options.incentivized = true;
    options.incentivizedUserId = mUserId;
    options.backButtonImmediatelyEnabled = true;
    options.iosOrientation = "landscape";
    options.androidAutoRotation = true;
    mSdk->playAd(options);
    sendShown();
}

}  // namespace app

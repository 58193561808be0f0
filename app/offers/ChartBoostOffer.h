#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/offers/NetworkOffer.h"

namespace rt {
class ChartboostSdk;
}

namespace app {

// Chartboost's rewarded videos at the SDK's default location. The SDK is started once per
// application run, by the first adapter, and counts as having a video from then on; every play
// asks it to cache the next one.
class ChartBoostOffer final : public NetworkOffer {
public:
    ChartBoostOffer(std::function<void()> onError, std::shared_ptr<rt::ChartboostSdk> sdk, std::string appId,
                    std::string signature);

    void showVideo(const AdvertiseZone& zone) override;
    void serUserId(const std::string& userId) override;
    bool hasVideo(const AdvertiseZone& zone) override;

    static bool isStarted() { return isInit; }
    // A new application run: the next adapter starts the SDK again.
    static void reset() { isInit = isCreate = false; }

private:
    void play();

    static bool isInit;
    const std::string APP_ID;
    const std::string APP_SIGNATURE;
    static bool isCreate;
    std::shared_ptr<rt::ChartboostSdk> mSdk;
};

}  // namespace app

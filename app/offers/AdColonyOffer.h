#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "app/offers/NetworkOffer.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class AdColonySdk;
}  // namespace rt

namespace app {

// AdColony's rewarded videos: the SDK configured with the application's version, id and its
// three zones (menu, low-credit, shop); a zone the SDK reports as unknown configures it again.
// A video's end counts only as AdColony's "AdFinished" status: rewarded, the success callback
// runs; otherwise the player hears that no video was available.
class AdColonyOffer final : public NetworkOffer {
public:
    AdColonyOffer(std::function<void()> onError, std::function<void()> onSuccess, std::string version,
                  std::shared_ptr<rt::AdColonySdk> sdk, std::string appId, std::array<std::string, 3> zones);

    void showVideo(const AdvertiseZone& zone) override;
    void serUserId(const std::string& userId) override;
    bool hasVideo(const AdvertiseZone& zone) override;

    bool isCreated() const { return mIsCreated; }
    const std::string& getCurrentVideoZone() const { return mCurrentVideoZone; }
    // The zone id of a zone: menu the first, low-credit the second, shop the third; "" else.
    std::string zoneId(const AdvertiseZone& zone) const;

private:
    void configure();
    void play(const std::string& zone);
    void onStatus(rt::Event& event);

    const std::string APP_ID;
    const std::array<std::string, 3> VIDEO_ZONES;
    std::shared_ptr<rt::AdColonySdk> mAdColony;
    bool mIsCreated = false;
    std::function<void()> mOnSuccessOffer;
    std::string mCurrentVideoZone;
    std::string mVersion;
    rt::Subscription mStatusListener;
};

}  // namespace app

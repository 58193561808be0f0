#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/offers/NetworkOffer.h"

namespace rt {
class VungleSdk;
}

namespace app {

// Vungle's rewarded videos. The first adapter of the application run creates the SDK with the
// application id; once that has worked every adapter may use it, and while it fails each new
// adapter tries again. A play is rewarded for the user id last given.
class VungleOffer final : public NetworkOffer {
public:
    VungleOffer(std::function<void()> onError, std::shared_ptr<rt::VungleSdk> sdk, std::string appId);

    void showVideo(const AdvertiseZone& zone) override;
    void serUserId(const std::string& userId) override { mUserId = userId; }
    bool hasVideo(const AdvertiseZone& zone) override;

    bool mayUseSdk() const { return misInit; }
    static void reset() { isCreate = false; }

private:
    void play();

    static bool isCreate;
    const std::string APP_ID;
    bool misInit = false;
    std::string mUserId;
    std::shared_ptr<rt::VungleSdk> mSdk;
};

}  // namespace app

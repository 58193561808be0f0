#pragma once
#include <array>
#include <memory>
#include <string>

namespace rt {
class AdColonySdk;
class ChartboostSdk;
class Settings;
class VungleSdk;
}  // namespace rt

namespace app {

// The three advertising networks' SDKs and the ids the networks issued to the application,
// settings of the build ("video.chartboost.app_id", "video.chartboost.app_signature",
// "video.adcolony.app_id", "video.adcolony.zones" in the order menu, low-credit, shop; Vungle's
// id is the store package id, "platform.app_id"). A missing SDK leaves its network out.
struct OfferNetworks {
    std::shared_ptr<rt::ChartboostSdk> chartboost;
    std::shared_ptr<rt::AdColonySdk> adColony;
    std::shared_ptr<rt::VungleSdk> vungle;

    std::string chartboostAppId;
    std::string chartboostSignature;  // a secret: never logged
    std::string adColonyAppId;
    std::array<std::string, 3> adColonyZones;
    std::string vungleAppId;

    // The ids from the settings; the SDKs are left for the caller.
    static OfferNetworks fromSettings(const rt::Settings& settings);
};

}  // namespace app

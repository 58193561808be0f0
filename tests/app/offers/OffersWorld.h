#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GoogleAnalytics.h"
#include "app/offers/AdColonyOffer.h"
#include "app/offers/ChartBoostOffer.h"
#include "app/offers/OffersManager.h"
#include "app/offers/VungleOffer.h"
#include "runtime/value/Value.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/support/RecordingAnalyticsService.h"
#include "tests/support/RecordingVideoSdks.h"

namespace offerstest {

inline rt::Value valueOf(const nlohmann::json& j) { return *rt::Value::fromJsonText(j.dump()); }

// An "offers" object: coins and the video list as (name, weight) pairs.
inline nlohmann::json offers(int coins, const std::vector<std::pair<std::string, int>>& videos) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, weight] : videos) list.push_back({{"name", name}, {"coefficient", weight}});
    return {{"coins", coins}, {"offers_data", {{"video", list}}}};
}

// The three networks' recording SDKs with ids, the analytics recorder and the view, each test
// starting a fresh application run (the networks' once-per-run start-up included).
class OffersTest : public ::testing::Test {
protected:
    std::shared_ptr<testsupport::RecordingChartboostSdk> chartboost =
        std::make_shared<testsupport::RecordingChartboostSdk>();
    std::shared_ptr<testsupport::RecordingAdColonySdk> adColony = std::make_shared<testsupport::RecordingAdColonySdk>();
    std::shared_ptr<testsupport::RecordingVungleSdk> vungle = std::make_shared<testsupport::RecordingVungleSdk>();
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics =
        std::make_shared<testsupport::RecordingAnalyticsService>();
    lobbytest::RecordingView view;
    // The draws the manager takes, in order; the last one repeats.
    std::vector<double> draws = {0.0};
    size_t drawn = 0;
    int successes = 0;

    void SetUp() override {
        app::ChartBoostOffer::reset();
        app::VungleOffer::reset();
        app::GoogleAnalytics::setService(analytics);
        app::GoogleAnalytics::setId("UA-test");
    }
    void TearDown() override {
        app::ChartBoostOffer::reset();
        app::VungleOffer::reset();
        app::GoogleAnalytics::setService(nullptr);
        app::GoogleAnalytics::setId("");
    }

    app::OfferNetworks networks() const {
        app::OfferNetworks n;
        n.chartboost = chartboost;
        n.adColony = adColony;
        n.vungle = vungle;
        n.chartboostAppId = "cbapp";
        n.chartboostSignature = "cbsig";
        n.adColonyAppId = "acapp";
        n.adColonyZones = {"zmenu", "znomoney", "zshop"};
        n.vungleAppId = "com.tolvane.slots";
        return n;
    }
    std::unique_ptr<app::OffersManager> make(const nlohmann::json& o, app::OfferNetworks n) {
        app::OffersManager::Environment env;
        env.networks = std::move(n);
        env.random = [this] { return draws[std::min(drawn++, draws.size() - 1)]; };
        env.onSuccess = [this] { ++successes; };
        return std::make_unique<app::OffersManager>("u1", valueOf(o), view, "1.2.3", std::move(env));
    }
    std::unique_ptr<app::OffersManager> make(const nlohmann::json& o) { return make(o, networks()); }
    std::vector<std::string> events() const { return analytics->eventActions(); }
    // "category/action" of every event, in order.
    std::vector<std::string> hits() const {
        std::vector<std::string> out;
        for (const auto& s : analytics->sent)
            if (s.hit.type == rt::AnalyticsHitType::Event) out.push_back(s.hit.category + "/" + s.hit.action);
        return out;
    }
    size_t failWindows() const { return view.count("showInfoWindow OFFER_FAIL"); }
};

}  // namespace offerstest

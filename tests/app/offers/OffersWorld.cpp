/*
 * Sets up what the offers tests run on: it clears the adapters' static state, installs the
 * recording analytics, builds a manager over the recording SDKs and reads the records back. The
 * manager's callbacks write to the fixture's own counters, so the fixture must outlive any manager
 * it makes.
 */
#include "tests/app/offers/OffersWorld.h"

namespace offerstest {

rt::Value valueOf(const nlohmann::json& j) { return *rt::Value::fromJsonText(j.dump()); }

nlohmann::json offers(int coins, const std::vector<std::pair<std::string, int>>& videos) {
    // Starting from array() keeps an empty video list as [] instead of null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, weight] : videos) list.push_back({{"name", name}, {"coefficient", weight}});
    return {{"coins", coins}, {"offers_data", {{"video", list}}}};
}

void OffersTest::SetUp() {
    app::ChartBoostOffer::reset();
    app::VungleOffer::reset();
    app::GoogleAnalytics::setService(analytics);
    app::GoogleAnalytics::setId("UA-test");
}

void OffersTest::TearDown() {
    app::ChartBoostOffer::reset();
    app::VungleOffer::reset();
    app::GoogleAnalytics::setService(nullptr);
    app::GoogleAnalytics::setId("");
}

app::OfferNetworks OffersTest::networks() const {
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

std::unique_ptr<app::OffersManager> OffersTest::make(const nlohmann::json& o, app::OfferNetworks n) {
    app::OffersManager::Environment env;
    env.networks = std::move(n);
    // The post-increment takes draws[0] first and the minimum pins later calls to the last entry:
    // with two draws the indices run 0, 1, 1. draws must hold at least one value, because size() -
    // 1 wraps around on an empty vector.
    env.random = [this] { return draws[std::min(drawn++, draws.size() - 1)]; };
    env.onSuccess = [this] { ++successes; };
    return std::make_unique<app::OffersManager>("u1", valueOf(o), view, "1.2.3", std::move(env));
}

std::unique_ptr<app::OffersManager> OffersTest::make(const nlohmann::json& o) { return make(o, networks()); }

std::vector<std::string> OffersTest::events() const { return analytics->eventActions(); }

std::vector<std::string> OffersTest::hits() const {
    std::vector<std::string> out;
    for (const auto& s : analytics->sent)
        if (s.hit.type == rt::AnalyticsHitType::Event) out.push_back(s.hit.category + "/" + s.hit.action);
    return out;
}

size_t OffersTest::failWindows() const { return view.count("showInfoWindow OFFER_FAIL"); }

}  // namespace offerstest

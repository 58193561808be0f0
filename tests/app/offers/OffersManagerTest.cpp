// The offers manager: the weighted list read from the server's "offers", the weighted draw, the
// choice of a network with its fall-back, the window when no network can play.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/controller/AdvertiseZone.h"
#include "app/controller/IOfferVideo.h"
#include "runtime/core/Random.h"
#include "tests/app/offers/OffersWorld.h"

namespace offerstest {
namespace {

using app::AdvertiseZone;
using app::OfferItem;
using app::OffersDataArray;
using nlohmann::json;

// One row of the list as the tests compare it: the item's own id and weight plus the start of its
// range on the line of weights.
struct Listed {
    std::string name;
    int32_t id;
    int32_t start;
    int32_t weight;
};

std::vector<Listed> listed(const OffersDataArray& list) {
    std::vector<Listed> out;
    // The start is looked up by name, not by item, so two items with the same name report the same
    // start.
    for (const auto& item : list.items())
        out.push_back({item.getName(), item.getId(), list.getStart(item.getName()), item.getValue()});
    return out;
}

// This and PrintTo stay in the namespace of Listed, where argument-dependent lookup finds them
// when gtest compares and prints whole vectors.
bool operator==(const Listed& a, const Listed& b) {
    return a.name == b.name && a.id == b.id && a.start == b.start && a.weight == b.weight;
}

void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.name << " id " << l.id << " start " << l.start << " weight " << l.weight;
}

// Ids and starts count accepted entries only. With adcolony 5 accepted and unity and vungle
// skipped, chartboost gets id 1 and start 5. When vungle 3, adcolony 2, vungle 4 are listed, the
// second vungle starts at 3 + 2 = 5, and that start then holds for both vungle items.
TEST_F(OffersTest, TheListKeepsTheKnownNetworksWithAWeightInServerOrder) {
    struct Case {
        const char* name;
        json video;
        std::vector<Listed> list;
        std::vector<std::string> adapters;
    };
    const std::vector<Case> cases = {
        {"unknown names and weights of 0 or less are skipped without using an id",
         json::array({{{"name", "adcolony"}, {"coefficient", 5}},
                      {{"name", "unity"}, {"coefficient", 3}},
                      {{"name", "vungle"}, {"coefficient", 0}},
                      {{"name", "chartboost"}, {"coefficient", 2}}}),
         {{"adcolony", 0, 0, 5}, {"chartboost", 1, 5, 2}},
         {"adcolony", "chartboost"}},
        {"entries that are no objects or lack members are skipped",
         json::array({7,
                      nullptr,
                      {{"name", "vungle"}},
                      {{"coefficient", 4}},
                      {{"name", "vungle"}, {"coefficient", -2}},
                      {{"name", "vungle"}, {"coefficient", 4}}}),
         {{"vungle", 0, 0, 4}},
         {"vungle"}},
        {"a network listed twice takes the later start for both items and has one adapter",
         json::array({{{"name", "vungle"}, {"coefficient", 3}},
                      {{"name", "adcolony"}, {"coefficient", 2}},
                      {{"name", "vungle"}, {"coefficient", 4}}}),
         {{"vungle", 0, 5, 3}, {"adcolony", 1, 3, 2}, {"vungle", 2, 5, 4}},
         {"adcolony", "vungle"}},
        {"an empty array gives an empty list", json::array(), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, so adapters and records from the case before cannot leak
        // into this one.
        TearDown();
        SetUp();
        auto m = make({{"coins", 150}, {"offers_data", {{"video", c.video}}}});
        EXPECT_EQ(listed(m->getOffersVideos()), c.list);
        EXPECT_EQ(m->hasOffers(), !c.list.empty());
        EXPECT_EQ(m->getOfferCoinsValue(), 150);
        std::vector<std::string> made;
        // Adapters are probed in this fixed order, so the expected names follow it and not the
        // server's order.
        for (const char* n : {"adcolony", "chartboost", "vungle"})
            if (m->adapterOf(n)) made.push_back(n);
        EXPECT_EQ(made, c.adapters);
    }
}

// A refresh hands the new user id to the networks in the new list and to no others. Chartboost
// drops out on the second refresh and therefore keeps u1.
TEST_F(OffersTest, EveryListedAdapterGetsTheUserIdOfEachRefresh) {
    auto m = make(offers(100, {{"adcolony", 1}, {"chartboost", 1}, {"vungle", 1}}));
    EXPECT_EQ(chartboost->customId, "u1");
    EXPECT_EQ(adColony->calls.back(), "user u1");
    vungle->adAvailable = true;
    m->refreshData("u2", valueOf(offers(100, {{"adcolony", 1}, {"vungle", 2}})));
    EXPECT_EQ(adColony->calls.back(), "user u2");
    EXPECT_EQ(chartboost->customId, "u1");  // no longer listed: not told
    // For Vungle the id is observed through a played video, so one is made available and shown;
    // the play must carry u2, not the id from construction.
    m->adapterOf("vungle")->showVideo(AdvertiseZone::MENU);
    ASSERT_EQ(vungle->plays.size(), 1u);
    EXPECT_EQ(vungle->plays[0].incentivizedUserId, "u2");
}

// Coins and list are updated independently: a refresh without a video array changes the coins and
// leaves both networks in place. An empty value, by contrast, clears the list.
TEST_F(OffersTest, ARefreshReplacesTheListOnlyWhenItCarriesAVideoArray) {
    auto m = make(offers(100, {{"adcolony", 5}, {"chartboost", 2}}));
    // Kept to prove that later refreshes reuse the same adapter object instead of making another.
    app::IOfferVideo* chartboostAdapter = m->adapterOf("chartboost");

    m->refreshData("u1", valueOf({{"coins", 150}}));
    EXPECT_EQ(m->getOfferCoinsValue(), 150);
    EXPECT_EQ(m->getOffersVideos().getLength(), 2u);

    m->refreshData("u1", valueOf({{"coins", 175}, {"offers_data", {{"banner", json::array()}}}}));
    EXPECT_EQ(m->getOfferCoinsValue(), 175);
    EXPECT_EQ(m->getOffersVideos().getLength(), 2u);

    // A network dropped from the list keeps its adapter and is no longer chosen.
    m->refreshData("u1", valueOf(offers(200, {{"adcolony", 5}})));
    EXPECT_EQ(m->getOffersVideos().getLength(), 1u);
    EXPECT_EQ(m->adapterOf("chartboost"), chartboostAdapter);
    // With a total of 5 these land on 0, 3 and 5: both ends and the middle of the only range left,
    // so the dropped network cannot come up.
    draws = {0.0, 0.5, 0.99};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m->getOffer(AdvertiseZone::MENU), m->adapterOf("adcolony"));

    // Nothing to read: empty, nothing received.
    m->refreshData("u1", rt::Value());
    EXPECT_FALSE(m->hasOffers());
    EXPECT_EQ(m->getOffer(AdvertiseZone::MENU), nullptr);
}

// Covers a missing offers_data, a video member that is text, and an empty array. All give a null
// offer instead of an error, and the coins are read regardless.
TEST_F(OffersTest, NoVideoListMeansNoOffers) {
    for (const json& o : {json{{"coins", 150}}, json{{"coins", 150}, {"offers_data", {{"video", "adcolony"}}}},
                          json{{"coins", 150}, {"offers_data", {{"video", json::array()}}}}}) {
        SCOPED_TRACE(o.dump());
        auto m = make(o);
        EXPECT_FALSE(m->hasOffers());
        EXPECT_EQ(m->getOffer(AdvertiseZone::SHOP), nullptr);
        EXPECT_EQ(m->getOfferCoinsValue(), 150);
    }
}

// The point is u times the total weight, rounded with halves going up, and ranges include both
// ends. For weights 5 and 2, u = 0.8 gives 5.6, so 6, inside [5,7]; u = 5/7 gives 5, which both
// ranges hold, and the earlier one wins. Listing adcolony with 5 and 3 puts both starts at 5, so u
// = 0.25 gives 2, which no range covers.
TEST(OffersDataArrayTest, TheDrawTakesTheFirstRangeThatHoldsTheRoundedPoint) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int32_t>> items;
        double u;
        std::string drawn;  // "" for none
    };
    const std::vector<Case> cases = {
        {"the first item takes 0", {{"adcolony", 1}, {"vungle", 1}}, 0.0, "adcolony"},
        {"0.4 rounds down to 0", {{"adcolony", 1}, {"vungle", 1}}, 0.2, "adcolony"},
        {"a half rounds up onto the border, which the earlier item takes",
         {{"adcolony", 1}, {"vungle", 1}},
         0.25,
         "adcolony"},
        {"1.5 rounds up to 2", {{"adcolony", 1}, {"vungle", 1}}, 0.75, "vungle"},
        {"the top of the line", {{"adcolony", 1}, {"vungle", 1}}, 0.999, "vungle"},
        {"one network takes every point", {{"chartboost", 5}}, 0.999, "chartboost"},
        {"inside the second range", {{"adcolony", 5}, {"chartboost", 2}}, 0.8, "chartboost"},
        {"5 of 7 is the border", {{"adcolony", 5}, {"chartboost", 2}}, 5.0 / 7.0, "adcolony"},
        {"a twice-listed network leaves a gap no range holds", {{"adcolony", 5}, {"adcolony", 3}}, 0.25, ""},
        {"an empty list draws nothing", {}, 0.5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OffersDataArray list;
        int32_t id = 0;
        for (const auto& [name, weight] : c.items) list.push(OfferItem(id++, name, weight));
        // The result may be empty, and that is compared as an empty name.
        const auto item = list.getRandomOffer(c.u);
        EXPECT_EQ(item ? item->getName() : std::string(), c.drawn);
    }
}

// Rounding gives the two end points half the chance of an inner one, and a border belongs to the
// earlier range. For 5, 3 and 2 the total is 10: adcolony takes 0 to 5, so 0.05 + 5 × 0.10 = 0.55;
// vungle takes 6 to 8 for 0.30; chartboost takes 9 and 10 for 0.10 + 0.05 = 0.15.
TEST(OffersDataArrayTest, ASeededSourceDrawsInProportionToTheRanges) {
    // Weights 1 and 1: total 2, x is 0 (1/4), 1 (1/2) or 2 (1/4); the border 1 goes to the first.
    struct Case {
        std::vector<std::pair<std::string, int32_t>> items;
        std::map<std::string, double> share;
    };
    const std::vector<Case> cases = {
        {{{"adcolony", 1}, {"vungle", 1}}, {{"adcolony", 0.75}, {"vungle", 0.25}}},
        {{{"adcolony", 5}, {"vungle", 3}, {"chartboost", 2}},
         {{"adcolony", 0.55}, {"vungle", 0.30}, {"chartboost", 0.15}}},
    };
    for (const auto& c : cases) {
        OffersDataArray list;
        int32_t id = 0;
        for (const auto& [name, weight] : c.items) list.push(OfferItem(id++, name, weight));
        // A fixed seed makes the counts repeatable from run to run.
        rt::Random random(20261228);
        std::map<std::string, int> counts;
        const int draws = 20000;
        // The draw is dereferenced unchecked because each name occurs once here, so the ranges
        // join up and cover every point from 0 to the total.
        for (int i = 0; i < draws; ++i) ++counts[list.getRandomOffer(random.nextDouble())->getName()];
        // With 20000 draws the standard deviation of a share is at most about 0.0035, so 0.015
        // leaves more than four of them.
        for (const auto& [name, share] : c.share) EXPECT_NEAR(counts[name] / double(draws), share, 0.015) << name;
    }
}

// The items are pushed as 2, 7, 4, neither rising nor falling, so a result that merely kept or
// reversed the order would fail.
TEST(OffersDataArrayTest, TheSortIsHeaviestFirst) {
    OffersDataArray list;
    list.push(OfferItem(0, "chartboost", 2));
    list.push(OfferItem(1, "adcolony", 7));
    list.push(OfferItem(2, "vungle", 4));
    std::vector<std::string> order;
    for (const auto& item : list.getSortVector()) order.push_back(item.getName());
    EXPECT_EQ(order, (std::vector<std::string>{"adcolony", "vungle", "chartboost"}));
    EXPECT_EQ(list.items().front().getName(), "chartboost");  // the list itself is untouched
}

// Which network plays for a zone: the drawn one when it has a video, else the heaviest other
// that has one, else the lightest all the same.
TEST_F(OffersTest, TheDrawnNetworkPlaysOrTheHeaviestOtherWithAVideo) {
    // The value u picks the network on a line of length 10: 0.7 gives 7 for vungle, 0.1 gives 1
    // for adcolony, and 0.95 gives 9.5, rounded to 10, for chartboost. The flags then decide
    // whether that choice stands.
    struct Case {
        const char* name;
        double u;
        bool adColonyVideo;
        bool vungleVideo;
        bool chartboostStarted;
        std::string chosen;
    };
    // adcolony 5 [0,5], vungle 3 [5,8], chartboost 2 [8,10].
    const std::vector<Case> cases = {
        {"the drawn network has a video", 0.7, true, true, true, "vungle"},
        {"drawn vungle has none: the heaviest other with one", 0.7, true, false, true, "adcolony"},
        {"drawn adcolony has none: vungle before chartboost", 0.1, false, true, true, "vungle"},
        {"drawn adcolony has none, nor vungle: chartboost once started", 0.1, false, false, true, "chartboost"},
        {"nobody has one: the lightest is asked", 0.1, false, false, false, "chartboost"},
        {"a drawn network without a video gives way to a heavier one", 0.95, true, false, false, "adcolony"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Availability is set per zone for AdColony, and zshop goes with the SHOP zone asked for
        // below; Vungle has a single flag.
        adColony->available["zshop"] = c.adColonyVideo;
        vungle->adAvailable = c.vungleVideo;
        app::OfferNetworks n = networks();
        // Chartboost has no availability flag in these cases; without its app id it is not started
        // and counts as having no video.
        if (!c.chartboostStarted) n.chartboostAppId.clear();
        draws = {c.u};
        auto m = make(offers(150, {{"adcolony", 5}, {"vungle", 3}, {"chartboost", 2}}), n);
        EXPECT_EQ(m->getOffer(AdvertiseZone::SHOP), m->adapterOf(c.chosen));
    }
}

// hasOffers looks at the list, not at the adapters, so it can be true while getOffer returns null.
// Callers have to check the pointer as well.
TEST_F(OffersTest, AListWithNoAdapterMadeOffersNothingToPlay) {
    app::OfferNetworks n = networks();
    n.vungle = nullptr;  // this device has no Vungle
    auto m = make(offers(150, {{"vungle", 3}}), n);
    EXPECT_TRUE(m->hasOffers());
    EXPECT_EQ(m->adapterOf("vungle"), nullptr);
    EXPECT_EQ(m->getOffer(AdvertiseZone::MENU), nullptr);
}

// No video is made available and no draw is scripted, since whichever network is drawn the choice
// ends at the lightest. Showing it must send the two events in order and open one fail window,
// without starting any playback.
TEST_F(OffersTest, WhenNoNetworkCanPlayTheLightestReportsThatNoVideoIsAvailable) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> list;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"AdColony lightest",
         {{"vungle", 4}, {"adcolony", 1}},
         {"open/no_offervideo_adcolony", "click/offervideo_adcolony_from_no_coins_win"}},
        {"Vungle lightest",
         {{"adcolony", 4}, {"vungle", 1}},
         {"open/no_offervideo_vungle", "click/offervideo_vungle_from_no_coins_win"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        view.calls.clear();
        auto m = make(offers(150, c.list));
        // Events sent while the manager was being built are dropped, so only those from showVideo
        // are compared.
        analytics->sent.clear();
        app::IOfferVideo* chosen = m->getOffer(AdvertiseZone::NO_MONEY);
        ASSERT_NE(chosen, nullptr);
        chosen->showVideo(AdvertiseZone::NO_MONEY);
        EXPECT_EQ(hits(), c.events);
        EXPECT_EQ(failWindows(), 1u);
        EXPECT_TRUE(vungle->plays.empty());
        // rfind with position 0 matches only at the start of the text, so this counts the calls
        // that begin with "play".
        EXPECT_EQ(std::count_if(adColony->calls.begin(), adColony->calls.end(),
                                [](const std::string& l) { return l.rfind("play", 0) == 0; }),
                  0);
    }
}

// The zone made available and the zone named in the finished event are both zmenu. The test raises
// that event itself after showVideo; it must lead to exactly one success and no fail window.
TEST_F(OffersTest, ARewardedAdColonyVideoRunsTheSuccessCallbackAndNoWindow) {
    adColony->available["zmenu"] = true;
    auto m = make(offers(150, {{"adcolony", 1}}));
    app::IOfferVideo* chosen = m->getOffer(AdvertiseZone::MENU);
    ASSERT_EQ(chosen, m->adapterOf("adcolony"));
    chosen->showVideo(AdvertiseZone::MENU);
    adColony->raise("AdColony", "AdFinished|true|zmenu");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failWindows(), 0u);
}

}  // namespace
}  // namespace offerstest

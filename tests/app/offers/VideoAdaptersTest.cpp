// The three network adapters over recording SDKs: start-up once per run, what each asks of its
// SDK, the analytics events in order, AdColony's status events, Vungle's play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/controller/AdvertiseZone.h"
#include "tests/app/offers/OffersWorld.h"

namespace offerstest {
namespace {

using app::AdvertiseZone;

// Adds an error counter beside the base's success counter, so a test can tell failure, success and
// silence apart. The callbacks capture this, so the adapters have to stay within the life of the
// test.
class VideoAdapterTest : public OffersTest {
protected:
    int errors = 0;
    std::function<void()> onError() {
        return [this] { ++errors; };
    }
    // With a supported SDK the constructor already sends a configure, so tests clear
    // adColony->calls before they look at what a later call asks for.
    app::AdColonyOffer adColonyOffer() {
        return app::AdColonyOffer(onError(), [this] { ++successes; }, "1.2.3", adColony, "acapp",
                                  {"zmenu", "znomoney", "zshop"});
    }
    // rfind from position 0 can match at the start only, which makes this a prefix test: "create
    // com.tolvane.slots" counts for "create".
    size_t countOf(const std::vector<std::string>& calls, const std::string& prefix) const {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

// The three adapters share one analytics log and run in a fixed order, so hits() is compared as a
// whole. Chartboost and Vungle are made unable to play and log just their click, while AdColony
// has a video and logs the "open" event before its click: four events for a zone.
TEST_F(VideoAdapterTest, EachZoneSendsItsNetworksClickEvent) {
    struct Case {
        const AdvertiseZone* zone;
        const char* from;
    };
    // The name in the event is not always the zone's own: NO_MONEY is reported as "no_coins_win".
    const std::vector<Case> zones = {
        {&AdvertiseZone::MENU, "menu"}, {&AdvertiseZone::SHOP, "shop"}, {&AdvertiseZone::NO_MONEY, "no_coins_win"}};
    for (const auto& z : zones) {
        SCOPED_TRACE(z.from);
        analytics->sent.clear();
        app::ChartBoostOffer cb(onError(), chartboost, "", "");  // not started: the click alone
        cb.showVideo(*z.zone);
        app::VungleOffer vu(onError(), nullptr, "com.tolvane.slots");  // no SDK: the click alone
        vu.showVideo(*z.zone);
        // A video in all three zones keeps AdColony from calling onError, which the zero checked
        // after the loop depends on.
        adColony->available = {{"zmenu", true}, {"znomoney", true}, {"zshop", true}};
        auto ac = adColonyOffer();
        ac.showVideo(*z.zone);
        const std::string f = z.from;
        EXPECT_EQ(hits(), (std::vector<std::string>{
                              "click/offervideo_chartboost_from_" + f, "click/offervideo_vungle_from_" + f,
                              "open/show_offervideo_adcolony", "click/offervideo_adcolony_from_" + f}));
    }
    EXPECT_EQ(errors, 0);
}

// The adapter is built over a configured SDK, then the SDK's state is changed beneath it before
// the show. That separates what the constructor asks from what showVideo asks, and lets one case
// take the configuration away in between.
TEST_F(VideoAdapterTest, AdColonyPlaysTheZonesOwnIdOrReportsNoVideo) {
    struct Case {
        const char* name;
        const AdvertiseZone* zone;
        bool available;
        bool configured;
        std::vector<std::string> calls;  // after the construction's
        std::vector<std::string> events;
        int errors;
    };
    const std::vector<Case> cases = {
        {"menu with a video",
         &AdvertiseZone::MENU,
         true,
         true,
         {"play zmenu"},
         {"open/show_offervideo_adcolony", "click/offervideo_adcolony_from_menu"},
         0},
        {"low credit with a video",
         &AdvertiseZone::NO_MONEY,
         true,
         true,
         {"play znomoney"},
         {"open/show_offervideo_adcolony", "click/offervideo_adcolony_from_no_coins_win"},
         0},
        {"shop without a video",
         &AdvertiseZone::SHOP,
         false,
         true,
         {},
         {"open/no_offervideo_adcolony", "click/offervideo_adcolony_from_shop"},
         1},
        {"an SDK that lost its configuration is configured again before the play",
         &AdvertiseZone::SHOP,
         true,
         false,
         {"configure 1.2.3 acapp zmenu znomoney zshop", "play zshop"},
         {"open/show_offervideo_adcolony", "click/offervideo_adcolony_from_shop"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors = 0;
        analytics->sent.clear();
        adColony->calls.clear();
        // Set again here because a case may have left it false. The assertion below then shows
        // that the constructor configures even when the SDK already reports itself configured.
        adColony->configured = true;
        auto offer = adColonyOffer();
        ASSERT_EQ(adColony->calls, (std::vector<std::string>{"configure 1.2.3 acapp zmenu znomoney zshop"}));
        adColony->calls.clear();
        adColony->configured = c.configured;
        // Assigning the whole map drops the entry of the case before, so only the zone under test
        // can have a video; for SHOP the key is "zshop".
        adColony->available = {{offer.zoneId(*c.zone), c.available}};
        offer.showVideo(*c.zone);
        EXPECT_EQ(adColony->calls, c.calls);
        EXPECT_EQ(hits(), c.events);
        EXPECT_EQ(errors, c.errors);
        // The zone is remembered whether or not a video played: the shop case without a video
        // passes here too.
        EXPECT_EQ(offer.getCurrentVideoZone(), offer.zoneId(*c.zone));
    }
}

// The statuses are raised with no video shown first, so the result rests on the level and the
// fields between the bars. A finished code followed by true calls the success callback; false or a
// missing field calls the error callback and logs the no-video event. A different code or level
// does neither.
TEST_F(VideoAdapterTest, OnlyAdColonysFinishedStatusCounts) {
    struct Case {
        const char* name;
        std::string level;
        std::string code;
        int successes;
        int errors;
        bool noVideoEvent;
    };
    const std::vector<Case> cases = {
        {"rewarded", "AdColony", "AdFinished|true", 1, 0, false},
        {"rewarded with more fields", "AdColony", "AdColonyAdFinished|true|zmenu", 1, 0, false},
        {"closed before the reward", "AdColony", "AdFinished|false", 0, 1, true},
        {"no second field", "AdColony", "AdFinished", 0, 1, true},
        {"another code", "AdColony", "AdStarted|true", 0, 0, false},
        {"another level", "Vungle", "AdFinished|true", 0, 0, false},
    };
    auto offer = adColonyOffer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        successes = errors = 0;
        analytics->sent.clear();
        adColony->raise(c.level, c.code);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(hits(), c.noVideoEvent ? std::vector<std::string>{"open/no_offervideo_adcolony"}
                                         : std::vector<std::string>{});
    }
}

TEST_F(VideoAdapterTest, AdColonyAsksTheZoneAndConfiguresAgainForAnUnknownOne) {
    auto offer = adColonyOffer();
    // Drops the constructor's configure, so the empty log checked below proves that hasVideo asked
    // for no new one while the zone was known.
    adColony->calls.clear();
    adColony->available["zshop"] = true;
    EXPECT_TRUE(offer.hasVideo(AdvertiseZone::SHOP));
    EXPECT_FALSE(offer.hasVideo(AdvertiseZone::MENU));
    EXPECT_TRUE(adColony->calls.empty());
    // The status drives the configure and not the answer: "zshop" is still available, so hasVideo
    // stays true, yet the SDK is configured once more.
    adColony->status["zshop"] = rt::AdColonySdk::ZONE_UNKNOWN;
    EXPECT_TRUE(offer.hasVideo(AdvertiseZone::SHOP));
    EXPECT_EQ(adColony->calls, (std::vector<std::string>{"configure 1.2.3 acapp zmenu znomoney zshop"}));
    offer.serUserId("u9");
    EXPECT_EQ(adColony->calls.back(), "user u9");
}

TEST_F(VideoAdapterTest, AnUnsupportedAdColonyNeverHasAVideo) {
    // Has to be set before the adapter is made, since the constructor would otherwise configure
    // the SDK and the call log could not stay empty.
    adColony->supported = false;
    // With a video on offer, the false from hasVideo can come only from the missing support and
    // not from an empty zone.
    adColony->available = {{"zmenu", true}};
    auto offer = adColonyOffer();
    EXPECT_FALSE(offer.isCreated());
    EXPECT_FALSE(offer.hasVideo(AdvertiseZone::MENU));
    offer.serUserId("u1");
    // No SDK call is made, but the show is still answered: the no-video event, the click and one
    // error.
    offer.showVideo(AdvertiseZone::MENU);
    EXPECT_TRUE(adColony->calls.empty());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(hits(), (std::vector<std::string>{"open/no_offervideo_adcolony", "click/offervideo_adcolony_from_menu"}));
    // Its status events are not heard.
    adColony->raise("AdColony", "AdFinished|true");
    EXPECT_EQ(successes, 0);
}

TEST_F(VideoAdapterTest, ChartboostStartsOncePerRunAndCountsAsReadyFromThen) {
    app::ChartBoostOffer first(onError(), chartboost, "cbapp", "cbsig");
    app::ChartBoostOffer second(onError(), chartboost, "cbapp", "cbsig");
    // Two adapters give one "start" and two "cache" lines: the second finds the run already
    // started and goes straight to caching.
    EXPECT_EQ(chartboost->calls, (std::vector<std::string>{"start cbapp cbsig", "cache Default", "cache Default"}));
    // Ready once started, cached or not: the fall-back may choose it.
    EXPECT_TRUE(first.hasVideo(AdvertiseZone::MENU));
    EXPECT_TRUE(second.hasVideo(AdvertiseZone::SHOP));

    struct Case {
        const char* name;
        bool cached;
        std::vector<std::string> calls;
        std::vector<std::string> events;
        int errors;
    };
    // Both cases end with the same two cache requests, so the location is asked for again whether
    // or not something played. The error callback runs only when nothing was cached.
    const std::vector<Case> cases = {
        {"a cached video plays",
         true,
         {"show Default", "cache Default", "cache Default"},
         {"open/show_offervideo_chartboost", "click/offervideo_chartboost_from_shop"},
         0},
        {"nothing cached: no video",
         false,
         {"cache Default", "cache Default"},
         {"open/no_offervideo_chartboost", "click/offervideo_chartboost_from_shop"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chartboost->calls.clear();
        analytics->sent.clear();
        errors = 0;
        // hasVideo has been true since the start and cannot tell the two cases apart; the SDK's
        // own readiness decides what the show does.
        chartboost->ready["Default"] = c.cached;
        first.showVideo(AdvertiseZone::SHOP);
        EXPECT_EQ(chartboost->calls, c.calls);
        EXPECT_EQ(hits(), c.events);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(VideoAdapterTest, ChartboostWithoutItsIdsIsNeverStarted) {
    // One missing id is enough: the application id is given, but the empty signature alone
    // prevents the start.
    app::ChartBoostOffer offer(onError(), chartboost, "cbapp", "");
    EXPECT_FALSE(app::ChartBoostOffer::isStarted());
    EXPECT_FALSE(offer.hasVideo(AdvertiseZone::MENU));
    chartboost->calls.clear();
    // Even with a video ready the adapter must leave an SDK it never started alone. It logs the
    // click and reports no error, unlike a started one with nothing cached.
    chartboost->ready["Default"] = true;
    offer.showVideo(AdvertiseZone::MENU);
    EXPECT_TRUE(chartboost->calls.empty());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(hits(), (std::vector<std::string>{"click/offervideo_chartboost_from_menu"}));
}

TEST_F(VideoAdapterTest, VunglePlaysRewardedForTheLastUserId) {
    app::VungleOffer offer(onError(), vungle, "com.tolvane.slots");
    EXPECT_EQ(vungle->calls, (std::vector<std::string>{"create com.tolvane.slots"}));
    EXPECT_FALSE(offer.hasVideo(AdvertiseZone::MENU));
    vungle->adAvailable = true;
    EXPECT_TRUE(offer.hasVideo(AdvertiseZone::MENU));
    offer.serUserId("u1");
    // The later id replaces the earlier one, so the play below carries "u7" and not "u1".
    offer.serUserId("u7");
    offer.showVideo(AdvertiseZone::NO_MONEY);
    // An ASSERT, because plays[0] below would be read out of bounds if nothing had played.
    ASSERT_EQ(vungle->plays.size(), 1u);
    const rt::VunglePlayOptions& play = vungle->plays[0];
    EXPECT_TRUE(play.incentivized);
    EXPECT_EQ(play.incentivizedUserId, "u7");
    EXPECT_TRUE(play.backButtonImmediatelyEnabled);
    EXPECT_EQ(play.iosOrientation, "landscape");
    EXPECT_TRUE(play.androidAutoRotation);
    EXPECT_EQ(hits(),
              (std::vector<std::string>{"open/show_offervideo_vungle", "click/offervideo_vungle_from_no_coins_win"}));
    // A later adapter of the run uses the SDK made without making it again.
    app::VungleOffer later(onError(), vungle, "com.tolvane.slots");
    EXPECT_EQ(vungle->calls.size(), 2u);  // "create", "play"
    EXPECT_TRUE(later.mayUseSdk());
}

TEST_F(VideoAdapterTest, AVungleThatCannotBeMadeOnlyCountsClicksAndTheNextAdapterTriesAgain) {
    vungle->creatable = false;
    // An ad is there to be had, so the false from hasVideo below comes from the failed creation
    // alone.
    vungle->adAvailable = true;
    app::VungleOffer failed(onError(), vungle, "com.tolvane.slots");
    EXPECT_FALSE(failed.mayUseSdk());
    EXPECT_FALSE(failed.hasVideo(AdvertiseZone::SHOP));
    failed.showVideo(AdvertiseZone::SHOP);
    EXPECT_TRUE(vungle->plays.empty());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(hits(), (std::vector<std::string>{"click/offervideo_vungle_from_shop"}));
    vungle->creatable = true;
    app::VungleOffer next(onError(), vungle, "com.tolvane.slots");
    EXPECT_TRUE(next.mayUseSdk());
    // The log counts attempts, the failed one included. A failure is not kept as the run's one
    // creation, which is why the second adapter may ask again.
    EXPECT_EQ(countOf(vungle->calls, "create"), 2u);
}

}  // namespace
}  // namespace offerstest

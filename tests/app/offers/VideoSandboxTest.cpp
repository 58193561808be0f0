// The desktop SDKs of the three networks against the dev server's video sandbox: sessions for
// the application's ids only, videos there or not, views that end watched, closed or failed as
// scripted, and the reward of a watched video credited to the player once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/VideoSdks.h"
#include "tests/support/Pump.h"

namespace {

using Outcome = devserver::VideoSandbox::Outcome;

const std::string kSecret = "5b8cb946c31f57af5530b3a9f0c7a981";

// Runs the desktop SDKs against a DevServer over HTTP, all on one event loop. Time comes from a
// manual clock, so the length of a video passes when a test advances it and not by waiting.
class VideoSandboxTest : public ::testing::Test {
protected:
    // Declared before the loop, which is built on it, so it is made first and destroyed last.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<rt::HttpClient> http;
    std::vector<std::string> statuses;
    std::string userId;

    void SetUp() override {
        devserver::DevServerOptions options;
        options.vendorSecret = kSecret;
        options.video.chartboostAppId = "cb-app";
        options.video.chartboostSignature = "cb-signature";
        options.video.adColonyAppId = "ac-app";
        options.video.adColonyZones = {"zone-menu", "zone-low", "zone-shop"};
        options.video.vungleAppId = "com.tolvane.slots";
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        http = std::make_unique<rt::HttpClient>(loop);
        // The player whose credit the tests watch; they hand this id to the SDKs so that a reward
        // has somewhere to go.
        userId = server->addGuest("device-1").userId;
    }
    void TearDown() override {
        // The client goes before the server, and both go while the loop they were built on still
        // stands.
        http.reset();
        server.reset();
    }

    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
    // The predicate is never true, so the loop runs until the 100 ms limit. This serves checks
    // that something does not happen, where there is no condition to wait for.
    void settle() {
        testsupport::pumpUntil(
            loop, [] { return false; }, std::chrono::milliseconds(100));
    }
    // Keeps each status as level and code with a blank between, such as "AdColony AdStarted";
    // events without that data are passed over. The listener writes to the fixture, so the SDK
    // must not outlive it.
    void listen(rt::EventDispatcher& sdk, const char* type) {
        sdk.addEventListener(type, [this](rt::Event& e) {
            if (const auto* s = e.dataAs<rt::VideoSdkStatus>()) statuses.push_back(s->level + " " + s->code);
        });
    }
    int64_t credit() const { return server->user(userId)->credit; }
    // The view plays its length on the clock; then both sides hear its end.
    bool played(size_t views, const std::string& lastStatus) {
        // The server keeps the views of earlier plays, so the count is a running total for the
        // test: a second play has to pass 2.
        if (!pump([&] { return server->video().views().size() == views; })) return false;
        settle();  // the show's answer reaches the SDK, which then waits the view's length
        // One millisecond beyond the default length, so that an end due exactly at that length has
        // certainly been reached.
        loop.advance(devserver::VideoSandbox::DEFAULT_DURATION_MS + 1);
        // Compares the newest status, so an earlier "AdStarted" does not end the wait. The check
        // for empty comes first because back() needs an element.
        return pump([&] { return !statuses.empty() && statuses.back() == lastStatus; });
    }
};

TEST_F(VideoSandboxTest, AdColonyWatchedClosedAndFailedVideos) {
    rt::DesktopAdColonySdk sdk(loop, *http, server->videoBaseUrl());
    listen(sdk, rt::AdColonySdk::STATUS);
    ASSERT_TRUE(sdk.isSupported());
    EXPECT_EQ(sdk.statusForZone("zone-menu"), rt::AdColonySdk::ZONE_UNKNOWN);
    // "zone-other" is not among the server's zones. It does not spoil the configuration: it is
    // answered with ZONE_NONE while the known zones become active.
    sdk.configure("1.0", "ac-app", {"zone-menu", "zone-low", "zone-shop", "zone-other"});
    ASSERT_TRUE(pump([&] { return sdk.isConfigured(); }));
    EXPECT_EQ(sdk.statusForZone("zone-menu"), rt::AdColonySdk::ZONE_ACTIVE);
    EXPECT_EQ(sdk.statusForZone("zone-other"), rt::AdColonySdk::ZONE_NONE);
    EXPECT_TRUE(sdk.isVirtualCurrencyRewardAvailableForZone("zone-low"));
    EXPECT_FALSE(sdk.isVirtualCurrencyRewardAvailableForZone("zone-other"));
    sdk.setCustomId(userId);

    struct Case {
        const char* name;
        Outcome outcome;
        std::string end;
        int64_t raised;
    };
    // A closed and a failed video end in the same status and leave the credit alone; only the
    // watched one adds 150.
    const std::vector<Case> cases = {
        {"watched: the offer's coins, once", Outcome::Watched, "AdColony AdFinished|true", 150},
        {"closed early: nothing", Outcome::Closed, "AdColony AdFinished|false", 0},
        {"failed: nothing", Outcome::Failed, "AdColony AdFinished|false", 0},
    };
    size_t views = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the play it is meant for, since the outcome belongs to the view that
        // play opens.
        server->video().script("adcolony", {c.outcome, -1});
        // The pass before asked for the zones again as its last step; the play has to wait until
        // that answer shows a video.
        ASSERT_TRUE(pump([&] { return sdk.isVirtualCurrencyRewardAvailableForZone("zone-low"); }));
        // Read afresh in each pass, because the watched case has already raised the credit by 150
        // when the closed one begins.
        const int64_t before = credit();
        statuses.clear();
        sdk.playVideoAdForZone("zone-low", false);
        // The total goes 1, 2, 3: closed and failed videos are recorded as views too.
        ASSERT_TRUE(played(++views, c.end));
        EXPECT_EQ(statuses.front(), "AdColony AdStarted");
        EXPECT_EQ(credit(), before + c.raised);
        EXPECT_EQ(server->video().views().back().userId, userId);
        sdk.statusForZone("zone-low");  // asks the zones again
    }
}

TEST_F(VideoSandboxTest, AZoneWithoutVideosHasNothingToPlay) {
    rt::DesktopAdColonySdk sdk(loop, *http, server->videoBaseUrl());
    listen(sdk, rt::AdColonySdk::STATUS);
    // Set before configure, so the first answer the SDK gets already lacks a video for this zone.
    // The zone then reads as loading, not as none, because it does belong to the application.
    server->video().setInventory("adcolony", false, "zone-shop");
    sdk.configure("1.0", "ac-app", {"zone-menu", "zone-low", "zone-shop"});
    ASSERT_TRUE(pump([&] { return sdk.isConfigured(); }));
    EXPECT_EQ(sdk.statusForZone("zone-shop"), rt::AdColonySdk::ZONE_LOADING);
    EXPECT_FALSE(sdk.isVirtualCurrencyRewardAvailableForZone("zone-shop"));
    EXPECT_TRUE(sdk.isVirtualCurrencyRewardAvailableForZone("zone-menu"));
    sdk.playVideoAdForZone("zone-shop", false);
    ASSERT_TRUE(pump([&] { return !statuses.empty(); }));
    // The whole list is compared: the play ends at once as unrewarded, with no "AdStarted" before
    // it.
    EXPECT_EQ(statuses, (std::vector<std::string>{"AdColony AdFinished|false"}));
    EXPECT_TRUE(server->video().views().empty());

    // Videos come back: the next ask of the zone finds them.
    server->video().setInventory("adcolony", true);
    // The returned status is not looked at; the call is made for the refresh it sets off, and the
    // pump waits for the result.
    sdk.statusForZone("zone-shop");
    EXPECT_TRUE(pump([&] { return sdk.isVirtualCurrencyRewardAvailableForZone("zone-shop"); }));
}

TEST_F(VideoSandboxTest, OnlyTheApplicationsOwnIdsOpenASession) {
    struct Case {
        const char* name;
        std::string appId;
        std::string signature;
        bool started;
    };
    const std::vector<Case> cases = {
        {"the application's ids", "cb-app", "cb-signature", true},
        {"another signature", "cb-app", "0000", false},
        {"another application", "cb-other", "cb-signature", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new SDK for each case, so the session opened by the first row cannot make the later
        // rows look started.
        rt::DesktopChartboostSdk sdk(loop, *http, server->videoBaseUrl());
        sdk.startWithAppId(c.appId, c.signature);
        sdk.cacheRewardedVideo("Default");
        if (c.started) {
            EXPECT_TRUE(pump([&] { return sdk.hasRewardedVideo("Default"); }));
        } else {
            // A refusal brings no event to wait for, so the loop is given time for a wrong success
            // to show itself.
            settle();
            EXPECT_FALSE(sdk.hasRewardedVideo("Default"));
        }
    }
    rt::DesktopAdColonySdk adColony(loop, *http, server->videoBaseUrl());
    adColony.configure("1.0", "ac-other", {"zone-menu"});
    settle();
    EXPECT_FALSE(adColony.isConfigured());
    rt::DesktopVungleSdk vungle(loop, *http, server->videoBaseUrl());
    std::string error;
    // create reports success for a foreign id too; the refusal shows only afterwards, as an ad
    // that does not become available.
    EXPECT_TRUE(vungle.create({"com.other.app"}, &error));
    settle();
    EXPECT_FALSE(vungle.isAdAvailable());
}

TEST_F(VideoSandboxTest, AChartboostVideoPlaysOncePerCacheAndItsRewardGoesToTheCustomId) {
    rt::DesktopChartboostSdk sdk(loop, *http, server->videoBaseUrl());
    listen(sdk, rt::ChartboostSdk::STATUS);
    sdk.cacheRewardedVideo("Default");  // asked before the start: asked again under the session
    sdk.startWithAppId("cb-app", "cb-signature");
    ASSERT_TRUE(pump([&] { return sdk.hasRewardedVideo("Default"); }));
    sdk.setCustomId(userId);
    const int64_t before = credit();
    statuses.clear();
    sdk.showRewardedVideo("Default");
    // Checked before the loop runs again: the cached video is spent by the call to show it, not by
    // its end.
    EXPECT_FALSE(sdk.hasRewardedVideo("Default"));
    ASSERT_TRUE(played(1, "Chartboost didCompleteRewardedVideo"));
    EXPECT_EQ(credit(), before + 150);
    EXPECT_TRUE(server->video().views()[0].granted);

    // Nothing cached: no view at all.
    statuses.clear();
    sdk.showRewardedVideo("Default");
    ASSERT_TRUE(pump([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses.back(), "Chartboost didFailToLoadRewardedVideo");
    // Still the one view of the first show, so the failed second show opened none and could not
    // add to the credit.
    EXPECT_EQ(server->video().views().size(), 1u);
    EXPECT_EQ(credit(), before + 150);
}

TEST_F(VideoSandboxTest, AVungleVideoIsRewardedOnlyWhenIncentivized) {
    rt::DesktopVungleSdk sdk(loop, *http, server->videoBaseUrl());
    listen(sdk, rt::VungleSdk::STATUS);
    std::string error;
    ASSERT_TRUE(sdk.create({"com.tolvane.slots"}, &error)) << error;
    ASSERT_TRUE(pump([&] { return sdk.isAdAvailable(); }));
    struct Case {
        const char* name;
        bool incentivized;
        int64_t raised;
    };
    size_t views = 0;
    for (const Case& c : {Case{"incentivized", true, 150}, Case{"not incentivized", false, 0}}) {
        SCOPED_TRACE(c.name);
        // The play before may have used up the ad, so the second case waits until one is available
        // again.
        ASSERT_TRUE(pump([&] { return sdk.isAdAvailable(); }));
        const int64_t before = credit();
        statuses.clear();
        rt::VunglePlayOptions play;
        play.incentivized = c.incentivized;
        // The user id is given in both cases and both videos are watched to the end, so the flag
        // alone decides between 150 and 0.
        play.incentivizedUserId = userId;
        sdk.playAd(play);
        ASSERT_TRUE(played(++views, "Vungle adFinished|watched"));
        EXPECT_EQ(credit(), before + c.raised);
    }
    // No ads left: nothing plays.
    server->video().setInventory("vungle", false);
    ASSERT_TRUE(pump([&] { return !sdk.isAdAvailable(); }));
    EXPECT_FALSE(rt::DesktopVungleSdk(loop, *http, "").create({"com.tolvane.slots"}, &error));
}

TEST_F(VideoSandboxTest, AVideoTheSandboxNeverAnswersRewardsNobody) {
    rt::DesktopVungleSdk sdk(loop, *http, server->videoBaseUrl());
    std::string error;
    ASSERT_TRUE(sdk.create({"com.tolvane.slots"}, &error));
    ASSERT_TRUE(pump([&] { return sdk.isAdAvailable(); }));
    server->video().script("vungle", {Outcome::Silence, -1});
    const int64_t before = credit();
    rt::VunglePlayOptions play;
    play.incentivized = true;
    play.incentivizedUserId = userId;
    sdk.playAd(play);
    // Lets the play request reach the server before the clock moves.
    settle();
    // Twice the default length goes by, so a reward that depended on elapsed time alone would have
    // fallen due. With no answer from the sandbox there is neither a view nor any credit.
    loop.advance(devserver::VideoSandbox::DEFAULT_DURATION_MS * 2);
    settle();
    EXPECT_TRUE(server->video().views().empty());
    EXPECT_EQ(credit(), before);
}

}  // namespace

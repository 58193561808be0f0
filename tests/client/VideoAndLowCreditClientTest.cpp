// Rewarded videos and the low-credit window through the running client against the dev server:
// the menu's offer button plays a network's video from the video sandbox and the credit rises
// by the offer's coins over the app socket; a machine whose credit no longer covers its bet
// opens the low-credit window, whose pack buys through the billing sandbox.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/controller/AdvertiseZone.h"
#include "app/offers/AdColonyOffer.h"
#include "app/view/windows/InfoWindow.h"
#include "app/view/windows/LowCreditWindow.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/BillingService.h"
#include "runtime/services/VideoSdks.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

constexpr const char* kColumn = "MainPanelView/mainSprite/gameButtonsPanel/";
// Ids for these tests only; the project's development ones are in its settings file.
constexpr const char* kChartboostApp = "0123456789abcdef01234567";
constexpr const char* kChartboostSignature = "0123456789abcdef0123456789abcdef01234567";
constexpr const char* kAdColonyApp = "app0123456789abcdef01";
const std::vector<std::string> kZones = {"vz0000000000000menu0", "vz00000000000000low0", "vz0000000000000shop0"};

class VideoAndLowCreditClientTest : public LobbyClientTest {
protected:
    std::unique_ptr<rt::HttpClient> http = std::make_unique<rt::HttpClient>(loop);
    std::shared_ptr<rt::DesktopChartboostSdk> chartboost;
    std::shared_ptr<rt::DesktopAdColonySdk> adColony;
    std::shared_ptr<rt::DesktopVungleSdk> vungle;

    void SetUp() override {
        LobbyClientTest::SetUp();
        // The dev server knows the application by these ids.
        server.reset();
        devserver::DevServerOptions o;
        o.vendorSecret = servertest::kSecret;
        o.video.chartboostAppId = kChartboostApp;
        o.video.chartboostSignature = kChartboostSignature;
        o.video.adColonyAppId = kAdColonyApp;
        o.video.adColonyZones = kZones;
        server = std::make_unique<devserver::DevServer>(loop, o);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
        extraSettings = {{"video.chartboost.app_id", kChartboostApp},
                         {"video.chartboost.app_signature", kChartboostSignature},
                         {"video.adcolony.app_id", kAdColonyApp}};
    }
    void TearDown() override {
        shutDown();
        chartboost.reset();
        adColony.reset();
        vungle.reset();
        http.reset();
        LobbyClientTest::TearDown();
    }
    rt::Settings withZones() const {
        rt::Settings s = settings();
        rt::Value zones = rt::Value::makeList();
        for (const auto& z : kZones) zones.push(rt::Value(z));
        s.set("video.adcolony.zones", zones);
        return s;
    }
    // The client with the desktop SDKs over the dev server's sandbox (kept here to see them).
    void startWithNetworks() {
        app::Velmorin::Options o = options();
        o.billing = std::make_shared<rt::DesktopBillingService>(&loop, server->billingBaseUrl(), servertest::kVendor);
        chartboost = std::make_shared<rt::DesktopChartboostSdk>(loop, *http, server->videoBaseUrl());
        adColony = std::make_shared<rt::DesktopAdColonySdk>(loop, *http, server->videoBaseUrl());
        vungle = std::make_shared<rt::DesktopVungleSdk>(loop, *http, server->videoBaseUrl());
        o.chartboost = chartboost;
        o.adColony = adColony;
        o.vungle = vungle;
        loadingObject = std::make_unique<app::Preloader>(headless(), withZones(), std::move(o));
        pulse.tick();
        client = loadingObject->application();
        ASSERT_NE(client, nullptr);
        attachAutomation();
        ASSERT_TRUE(loggedIn());
        frames(60);
        closeAllWindows();
    }
    bool framesUntil(const std::function<bool()>& done, int step = 4) {
        return pump([&] {
            frames(step);
            return done();
        });
    }
    // The column's START button takes a tap.
    bool columnReady() {
        const json t = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
        std::function<bool(const json&)> walk = [&](const json& n) {
            if (n.value("name", std::string()) == "start")
                return n.value("visible", false) && n.value("enabled", false);
            if (n.contains("children"))
                for (const auto& c : n["children"])
                    if (walk(c)) return true;
            return false;
        };
        return walk(t);
    }
    // The kind of the open info window, null for none.
    const app::InfoWindowType* infoKind() {
        for (app::AbstractWindow* w : windows().windows())
            if (auto* i = dynamic_cast<app::InfoWindow*>(w)) return &i->getType();
        return nullptr;
    }
    app::LowCreditWindow* lowCreditWindow() {
        for (app::AbstractWindow* w : windows().windows())
            if (auto* l = dynamic_cast<app::LowCreditWindow*>(w)) return l;
        return nullptr;
    }
};

TEST_F(VideoAndLowCreditClientTest, AWatchedVideoRaisesTheCreditByTheOffersCoins) {
    startWithNetworks();
    ASSERT_TRUE(controller().hasOffers());
    EXPECT_EQ(controller().getOffersValue(), 150);
    // Every listed network has loaded a video, so whichever the draw picks plays.
    ASSERT_TRUE(pump([&] {
        return chartboost->hasRewardedVideo("Default") &&
               adColony->isVirtualCurrencyRewardAvailableForZone(kZones[0]) && vungle->isAdAvailable();
    }));
    const int64_t before = *view().credit();
    const std::string userId = controller().getUserId();

    const json tapped = tap(pathOf("offerButton").value_or("offerButton"));
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();
    ASSERT_TRUE(pump([&] { return server->video().views().size() == 1; }));
    EXPECT_EQ(server->video().views()[0].userId, userId);
    // The video plays its length; the network rewards it and the server pushes the credit.
    ASSERT_TRUE(framesUntil([&] { return view().credit() == before + 150 && isOpen("InfoWindow"); }));
    EXPECT_EQ(infoKind(), &app::InfoWindowType::OFFER_SUCCESS);
    EXPECT_EQ(server->user(userId)->credit, before + 150);
    EXPECT_TRUE(server->video().views()[0].granted);
    frames(60);
    EXPECT_EQ(view().credit(), before + 150);  // once
}

TEST_F(VideoAndLowCreditClientTest, NoVideoAnywhereOpensTheNoVideoWindow) {
    for (const char* network : {"chartboost", "adcolony", "vungle"}) server->video().setInventory(network, false);
    startWithNetworks();
    ASSERT_TRUE(controller().hasOffers());
    settle();
    frames(10);
    const int64_t before = *view().credit();
    ASSERT_EQ(tap(pathOf("offerButton").value_or("offerButton"))["ok"], true);
    ASSERT_TRUE(framesUntil([&] { return isOpen("InfoWindow"); }));
    EXPECT_EQ(infoKind(), &app::InfoWindowType::OFFER_FAIL);
    EXPECT_TRUE(server->video().views().empty());
    frames(120);
    EXPECT_EQ(view().credit(), before);
}

TEST_F(VideoAndLowCreditClientTest, AMachineThatCannotPayItsBetOpensTheLowCreditWindow) {
    startWithNetworks();
    const std::string userId = controller().getUserId();
    // One total bet of the machine's first state (1 a line on 9 lines) is all the player has.
    ASSERT_TRUE(server->setCredit(userId, 9));
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    ASSERT_TRUE(framesUntil([&] {
        const json s = state()["slot"];
        return s.is_object() && s["screen"] == 0 && s["credit"] == 9;
    })) << state().dump();
    const json s = state()["slot"];
    ASSERT_EQ(s["bet"].get<int64_t>() * s["lines"].get<int64_t>(), 9) << s.dump();
    EXPECT_FALSE(isOpen("LowCreditWindow"));

    // Spins (and takes what they win) on the server's honest math until a spin leaves less
    // than the bet.
    for (int step = 0; step < 400 && !isOpen("LowCreditWindow"); ++step) {
        if (columnReady()) tap(std::string(kColumn) + "start");
        frames(6);
    }
    ASSERT_TRUE(framesUntil([&] { return isOpen("LowCreditWindow"); })) << state().dump();
    app::LowCreditWindow* w = lowCreditWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(framesUntil([&] { return w->isInitData(); }));
    frames(40);
    EXPECT_EQ(w->getButtons()[0]->getType(), app::LongButtonType::SHOP);
    EXPECT_EQ(w->getButtons()[1]->getType(), app::LongButtonType::WHEEL);
    EXPECT_EQ(w->getButtons()[2]->getType(), app::LongButtonType::OFFER);
    if (std::getenv("TOLVANE_SNAPSHOT_DIR")) snapshotAs("low_credit_window.png");

    // Its pack buys through the billing sandbox; the credit rises by the pack and it closes.
    const std::string buyId = w->getButtons()[0]->getBuyId();
    ASSERT_FALSE(buyId.empty());
    const int64_t before = server->user(userId)->credit;
    ASSERT_EQ(tap("MainPanelView/WindowsManager/LowCreditWindow/content/button_0")["ok"], true);
    ASSERT_TRUE(framesUntil([&] {
        const int64_t now = server->user(userId)->credit;
        return !isOpen("LowCreditWindow") && now > before && view().credit() == now;
    })) << state().dump();
    EXPECT_TRUE(isOpen("InfoWindow"));
    EXPECT_EQ(server->count("payment"), 1u);
}

}  // namespace
}  // namespace lobbyclient

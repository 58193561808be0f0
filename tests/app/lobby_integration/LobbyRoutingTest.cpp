// The root view's routing of the panels' buttons, row by row, with the analytics names each row
// sends, on the running client against the dev server.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/AdvertiseZone.h"
#include "app/controller/IOfferVideo.h"
#include "app/controller/IOffersManager.h"
#include "app/log/Log.h"
#include "app/view/MenuPanel.h"
#include "app/view/TopPanel.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/services/UrlOpener.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

// Triggers the lobby's buttons one at a time on a running client and compares what follows with
// the expected result: windows opened, click events sent, and effects such as a video, a link or a
// server request. Links and videos go to recorders handed in through the client's options, so
// recordOffers must be set before startLobby(). A test that needs other server data calls
// restartServer() first, because that shuts the client down. trigger() dispatches the button's
// event directly, so no touch position plays a part.
class RecordingUrlOpener final : public rt::UrlOpener {
public:
    using rt::UrlOpener::open;
    bool open(const std::string& url, Done) override {
        // Only the address is kept; the Done callback is not called, and the true below tells the
        // caller that the link was opened.
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Rewarded videos that only count what the lobby asks of them.
class RecordingOffers final : public app::IOffersManager, public app::IOfferVideo {
public:
    // The list belongs to the fixture and is held by reference, so a test can read the shown zones
    // while the client owns this object; the fixture must outlive it.
    explicit RecordingOffers(std::vector<int32_t>& shown) : mShown(shown) {}
    void refreshData(const std::string&, const rt::Value&) override {}
    bool hasOffers() const override { return false; }
    int32_t getOfferCoinsValue() const override { return 0; }
    // One object plays both roles: the returned pointer is this manager itself, so it is valid
    // only as long as the manager and the caller must not delete it.
    app::IOfferVideo* getOffer(const app::AdvertiseZone&) override { return this; }
    void showVideo(const app::AdvertiseZone& zone) override { mShown.push_back(zone.getId()); }
    void serUserId(const std::string&) override {}
    bool hasVideo(const app::AdvertiseZone&) override { return true; }

private:
    std::vector<int32_t>& mShown;
};

class LobbyRoutingTest : public LobbyClientTest {
protected:
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::vector<int32_t> videos;
    bool recordOffers = false;

    void TearDown() override {
        app::GoogleAnalytics::setId("");
        LobbyClientTest::TearDown();
    }

    // A dev server of its own: these fixture files in place of the built-in ones.
    void restartServer(const std::map<std::string, std::string>& files, bool developer = true) {
        // The client goes down before the server it talks to, and the old server is gone before
        // the new one is built on the same loop.
        shutDown();
        server.reset();
        const std::filesystem::path dir = storage / "fixtures";
        std::filesystem::create_directories(dir);
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the server starts. An existing file is truncated, which lets the help
        // button's test write a new main_menu.json for every case.
        for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
        devserver::DevServerOptions options;
        options.vendorSecret = servertest::kSecret;
        options.dataDir = dir.string();
        options.developer = developer;
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        // The base URLs are asked for once the new server has started, and must be set before the
        // next client starts, or it would still be pointed at the old server.
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
    }

    // The client logged in, with no window open and analytics on.
    void startLobby() {
        app::Velmorin::Options o = options();
        o.urlOpener = opener;
        if (recordOffers)
            o.makeOffersManager = [this](const std::string&, const rt::Value&, app::IDataChangedView&,
                                         const std::string&) { return std::make_unique<RecordingOffers>(videos); };
        startClientWith(o);
        ASSERT_TRUE(loggedIn());
        closeAllWindows();
        frames(2);
        // The tracker sends once an analytics id is known (the dev server's init names none).
        app::GoogleAnalytics::setId("UA-1-1");
        // Hits sent during the start are dropped, so clicks() lists only what comes after this
        // point.
        analytics->sent.clear();
    }
    // What the root view hears of a tap on the button: its trigger, bubbling up.
    void trigger(rt::DisplayObject* button) {
        ASSERT_NE(button, nullptr);
        // The true makes the event bubble: the root view listens above the button and would not
        // hear it otherwise.
        button->dispatchEventWith(rt::DisplayEvents::TRIGGERED, true);
        loop.advance(50);
    }
    std::vector<std::string> clicks() const {
        std::vector<std::string> out;
        // Other hit types and other categories are left out and the sending order is kept, so
        // comparing the result with a list also checks order and repeats.
        for (const auto& s : analytics->sent)
            if (s.hit.type == rt::AnalyticsHitType::Event && s.hit.category == "click") out.push_back(s.hit.action);
        return out;
    }
    app::TopPanel& top() { return *view().topPanel(); }
    app::MenuPanel& menu() { return *view().menuPanel(); }
    void enterSlot(int32_t id) {
        host()->setGameWithId(id);
        frames(2);
        ASSERT_TRUE(host()->getDisplayObject().visible());
    }
};

TEST_F(LobbyRoutingTest, EachRowActsOnceWithItsAnalyticsNames) {
    recordOffers = true;
    startLobby();
    struct Row {
        const char* what;
        int32_t slot;  // the machine running when the button is tapped, -1: the list
        std::function<rt::DisplayObject*()> button;
        std::vector<std::string> windows;  // opened by the tap, bottom up
        std::vector<std::string> clicks;
        std::function<void()> check = nullptr;
    };
    using GA = app::GoogleAnalytics;
    // The bonus row's check captures this by reference; it is set again before each trigger, so
    // the check compares with the count just before its own tap.
    size_t bonusRequests = 0;
    // The dev server runs a sale, which the shop button names besides.
    ASSERT_TRUE(controller().getShopData() && controller().getShopData()->saleTimeLeft > 0);
    const Row rows[] = {
        {"avatar: the log-out question", -1, [&] { return top().getFaceButton(); }, {"InfoWindow"}, {GA::MENU_LOGOUT}},
        {"game services from the list",
         -1,
         [&] { return top().getGameCenterButton(); },
         {"GameCenterWindow"},
         {GA::CLICK_GAME_CENTER_FROM_MENU}},
        {"game services in a machine",
         12,
         [&] { return top().getGameCenterButton(); },
         {"GameCenterWindow"},
         {GA::CLIK_GAME_CENTER_FROM_SLOT}},
        {"shop in a machine",
         12,
         [&] { return top().getShopButton(); },
         {"ShopWindow"},
         {GA::CLICK_SHOP_FROM_SLOT, GA::CLICK_SALE_SHOP}},
        {"wheel", -1, [&] { return menu().getWheelButton(); }, {"WheelWindow"}, {GA::CLICK_MENU_WHEEL_BTN}},
        {"tournament rules", -1, [&] { return menu().getTournamentRulesButton(); }, {"TournamentRulesWindows"}, {}},
        {"tournament history",
         -1,
         [&] { return menu().getTournamentHistoryButton(); },
         {"TournamentHistoryWindow"},
         {}},
        // The controller asks for the bonus; its reply names the collection.
        {"bonus",
         -1,
         [&] { return top().getBonusButton(); },
         {},
         {GA::BONUS_COLLECT},
         [&] { EXPECT_TRUE(pump([&] { return server->count("bonus_common_get") == bonusRequests + 1; })); }},
        {"offer",
         -1,
         [&] { return menu().getOfferButton(); },
         {},
         {},
         [&] { EXPECT_EQ(videos, (std::vector<int32_t>{app::AdvertiseZone::MENU.getId()})); }},
        {"console hotspot of a developer",
         -1,
         [&] { return top().getConsoleButton(); },
         {},
         {},
         [&] {
             EXPECT_TRUE(app::Log::getInstance().isViewConsole());
             app::Log::getInstance().hideConsole();
         }},
    };
    ASSERT_TRUE(controller().isServerDeveloper());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.slot >= 0) enterSlot(row.slot);
        // Cleared after enterSlot(), so that hits from starting the machine do not mix with the
        // row's own clicks.
        analytics->sent.clear();
        videos.clear();
        bonusRequests = server->count("bonus_common_get");
        trigger(row.button());
        // The check runs before windows and clicks are compared: the bonus row pumps the loop in
        // it, and without that its request and the click named by the reply would not be there
        // yet.
        if (row.check) row.check();
        EXPECT_EQ(openWindows(), row.windows);
        EXPECT_EQ(clicks(), row.clicks);
        closeAllWindows();
        if (row.slot >= 0) view().goToMainMenu();
        frames(2);
    }
}

TEST_F(LobbyRoutingTest, TheTopPanelsBackButtonLeavesTheMachineWithoutWritingTheStoredSlot) {
    startLobby();
    enterSlot(12);
    // The test writes the stored slot itself, so a back button that changed it, to -1 for example,
    // would show in the load below.
    app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(12));
    const size_t inits = server->count("mobile_init");
    trigger(top().getBackMenuButton());
    EXPECT_EQ(host()->getCurrentGameId(), app::IZantrovaApi::CHOOSE);
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_CURRENT_GAME_ID).asInt(), 12);
    // The lobby's data is asked for again.
    EXPECT_TRUE(pump([&] { return server->count("mobile_init") == inits + 1; }));
    frames(2);
    EXPECT_FALSE(top().isGameState()) << "the top panel follows the host's change";
    EXPECT_TRUE(menu().getVisible());
    EXPECT_TRUE(clicks().empty());
}

TEST_F(LobbyRoutingTest, NothingIsRoutedWhileAWindowIsOpenOrTheAppSocketIsDown) {
    startLobby();
    windows().createTournamentRulesWindows();
    trigger(top().getShopButton());
    trigger(menu().getWheelButton());
    // The list still holds only the first window: a routed shop or wheel would have added a second
    // entry.
    EXPECT_EQ(openWindows(), (std::vector<std::string>{"TournamentRulesWindows"}));
    EXPECT_TRUE(clicks().empty());
    closeAllWindows();
    // With the socket gone the error window comes, and a tap adds nothing to it.
    server->dropAppSockets();
    // The error window comes some time after the drop, so the clock moves 100 ms a turn until it
    // shows; the taps below need it open.
    ASSERT_TRUE(pump([&] {
        loop.advance(100);
        return isOpen("ErrorWindow");
    }));
    trigger(top().getShopButton());
    trigger(top().getSettingButton());
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(openWindows(), (std::vector<std::string>{"ErrorWindow"}));
}

// The rows with a condition: no wheel in the lobby, an account that is no developer's.
TEST_F(LobbyRoutingTest, TheWheelWithoutWheelDataAndTheConsoleOfAPlayerDoNothing) {
    // The wheel's data is complete but disabled, and the last argument makes the account an
    // ordinary player's, so one server sets up both conditions. The assertions after the login
    // confirm that the client took them over.
    restartServer({{"wheel.json", R"({"enabled": false, "wheel_data": [500, 1000, 1500, 2000, 2500, 3000, 5000,
                      7500, 10000, 25000], "wheel_pay_id": "tolvane.wheel_spin", "spins_per_run": 3,
                      "first_spin_free": true})"}},
                  false);
    startLobby();
    ASSERT_FALSE(controller().hasWheel());
    ASSERT_FALSE(controller().isServerDeveloper());
    trigger(menu().getWheelButton());
    trigger(top().getConsoleButton());
    EXPECT_TRUE(openWindows().empty());
    EXPECT_TRUE(clicks().empty());
    EXPECT_FALSE(app::Log::getInstance().isViewConsole());
}

// The menu's help button runs the tip's action and names it by the action.
TEST_F(LobbyRoutingTest, TheHelpButtonRunsTheTipsActionAndSendsTheActionsName) {
    struct Case {
        const char* action;
        std::vector<std::string> clicks;
        std::function<void()> check = nullptr;
    };
    using GA = app::GoogleAnalytics;
    const Case cases[] = {
        {"follow_link",
         {GA::CLICK_FOLLOW_US_BTN_FROM_TEXT_MENU},
         [&] { EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://tolvane.example/news"})); }},
        {"shop", {GA::CLICK_SHOP_BTN_FROM_TEXT_MENU}, [&] { EXPECT_TRUE(isOpen("ShopWindow")); }},
        // The tip's slot starts (Bramblo, server id "1"), then the tip is named.
        {"slot",
         {GA::START_SLOT, "click_menu_text_idm7_run_slot_btn"},
         [&] { EXPECT_EQ(host()->getCurrentGameId(), 0); }},
        {"game_center", {GA::CLICK_GAME_CENTER_BTN_MENU_TEXT}},
        {"app_store", {GA::CLICK_RATE_US_BTN_FROM_TEXT_MENU}},
        {"social_connect", {GA::CLICK_LOGIN_BTN_MENU_TEXT_BTN}, [&] { EXPECT_TRUE(isOpen("SocialChoiceWindow")); }},
        {"view_only_wheel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The tip's action comes from main_menu.json, so each case gets a server and a client of
        // its own. The time_left of 86400 seconds is one day, which keeps the tip from running out
        // during the test.
        restartServer({{"main_menu.json", std::string(R"({"message": {"id": "m7", "text": "A tip", "button": "Go",
                          "link": "https://tolvane.example/news", "slot_id": 1, "time_left": 86400, "action": ")") +
                                              c.action + "\"}}"}});
        // The opener belongs to the fixture and lives through all the cases, so links from the
        // case before are removed.
        opener->opened.clear();
        startLobby();
        ASSERT_TRUE(menu().getHelpTextData().has_value());
        ASSERT_EQ(menu().getHelpTextData()->getId(), "m7");
        trigger(menu().getHelpButton());
        // Equality includes the order: for the slot action the start must be reported before the
        // tip's own name, which carries the id m7 in its middle.
        EXPECT_EQ(clicks(), c.clicks);
        if (c.check) c.check();
    }
}

}  // namespace
}  // namespace lobbyclient

// The whole start of the headless client against the dev server over loopback: login, init,
// the app socket's client id and credit, the tick, the windows asked for, the next start with
// the stored record, and the way through the background and back.
#include <gtest/gtest.h>

#include "app/LocalDataManager.h"
#include "app/controller/DesktopAttributionTracker.h"
#include "app/log/Log.h"
#include "app/view/MenuPanel.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

TEST_F(LobbyClientTest, AFirstStartLogsInAsAGuestAndRunsTheLobby) {
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(server->count("login"), 1u);
    EXPECT_EQ(server->count("mobile_init"), 1u);
    const std::string user = controller().getUserId();
    auto account = server->user(user);
    ASSERT_TRUE(account);
    EXPECT_EQ(static_cast<int64_t>(*view().credit()), account->credit);
    EXPECT_TRUE(view().isLoadRemoved());
    // The dev server's init: a developer account, sixteen slots, the wheel asked for at start,
    // three news items shown once.
    EXPECT_TRUE(controller().isServerDeveloper());
    EXPECT_EQ(view().slotCount(), 16u);
    EXPECT_TRUE(isOpen("WheelWindow"));
    EXPECT_EQ(count("NewsWindow"), 3u);
    // The tick hands the view the bonus countdown and counts the menu message down.
    loop.advance(1000);
    EXPECT_TRUE(view().bonusTime().has_value());
    const json message = state()["lobby"]["menu_message"];
    ASSERT_TRUE(message.is_object());
    const int64_t before = message["time_left"].get<int64_t>();
    ASSERT_GT(before, 3);
    loop.advance(3000);
    EXPECT_EQ(state()["lobby"]["menu_message"]["time_left"].get<int64_t>(), before - 3);
    // The first credit signed in to the game services; the server hears the player's id.
    ASSERT_TRUE(pump([&] { return server->count("google_play_id_set") >= 1; }));
    EXPECT_EQ(server->httpArrivals("google_play_id_set").front().field("google_play_id"),
              server->gameServices().playerOf(servertest::kVendor));
    EXPECT_FALSE(server->gameServices().playerOf(servertest::kVendor).empty());

    // The next start logs in with the stored record.
    shutDown();
    server->clearArrivals();
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(server->count("login"), 0u);
    EXPECT_EQ(controller().getUserId(), user);
    // The news were shown on the first start.
    EXPECT_EQ(count("NewsWindow"), 0u);
}

TEST_F(LobbyClientTest, TheBackgroundStopsTheLobbyAndTheForegroundLogsInAgainAndReopensTheSlot) {
    startClient();
    ASSERT_TRUE(loggedIn());
    host()->setGameWithId(12);
    ASSERT_EQ(host()->getCurrentGameId(), 12);
    application.deactivate();
    EXPECT_FALSE(controller().isStarted());
    EXPECT_TRUE(isOpen("SynchronizationWindow"));
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_CURRENT_GAME_ID).asInt(), 12);
    ASSERT_TRUE(pump([&] { return !controller().isSocketConnected(); }));
    const int32_t firstClient = *view().clientId();
    server->clearArrivals();
    // Back while the GPU context is lost: the lobby waits for it.
    setContextValid(false);
    application.activate();
    loop.advance(1000);
    EXPECT_FALSE(controller().isStarted());
    setContextValid(true);
    loop.advance(500);
    ASSERT_TRUE(controller().isStarted());
    ASSERT_TRUE(pump([&] { return controller().isInitUser(); }));
    EXPECT_NE(*view().clientId(), firstClient);
    EXPECT_EQ(server->count("login"), 0u);
    EXPECT_FALSE(isOpen("SynchronizationWindow"));
    // The first client id after the activation reopened the slot stored at the deactivation.
    EXPECT_EQ(host()->getCurrentGameId(), 12);
}

TEST_F(LobbyClientTest, ALostAppSocketWhileLoggedInEndsInTheErrorWindow) {
    startClient();
    ASSERT_TRUE(loggedIn());
    server->dropAppSockets();
    ASSERT_TRUE(pump([&] {
        loop.advance(500);
        return isOpen("ErrorWindow");
    }));
    EXPECT_FALSE(controller().isInitUser());
    EXPECT_TRUE(view().isViewErrorWindow());
}

// The application object starts attribution tracking and writes each of the service's own
// events to the log; the login's conversion request is the same interface's. The desktop has
// no attribution service: both answer so, never at once.
TEST_F(LobbyClientTest, TheAttributionInterfaceAnswersAndEachOfItsEventsIsLogged) {
    app::Log::getInstance().enable(true);
    startClient();
    ASSERT_NE(client->getAppsFlyer(), nullptr);
    EXPECT_EQ(app::Log::getInstance().getLogText().find("-- Event:"), std::string::npos) << "never at once";
    ASSERT_TRUE(loggedIn());
    const std::string log = app::Log::getInstance().getLogText();
    const std::string why = app::DesktopAttributionTracker::NOT_AVAILABLE;
    EXPECT_NE(log.find("platform: -- Event: attributionFailure; Data: " + why), std::string::npos) << log;
    EXPECT_NE(log.find("platform: -- Event: installConversionFailure; Data: " + why), std::string::npos) << log;
    const auto logins = server->httpArrivals("login");
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.front().field("apps_flyer"), why);
    // The service's later events reach the log the same way.
    client->getAppsFlyer()->dispatchEventWith(app::IAttributionTracker::APP_OPEN_ATTRIBUTION, false,
                                              std::string("{\"link\":\"x\"}"));
    EXPECT_NE(app::Log::getInstance().getLogText().find("-- Event: appOpenAttribution; Data: {\"link\":\"x\"}"),
              std::string::npos);
}

}  // namespace
}  // namespace lobbyclient

namespace lobbyclient {

TEST_F(LobbyClientTest, TheBackKeyClosesTheTopWindowThenLeavesTheMachineThenIsTheDevices) {
    startClient();
    ASSERT_TRUE(loggedIn());
    loop.advance(100);
    // Each press while windows are shown goes to the top one, which closes.
    for (int i = 0; i < 10 && !windows().windows().empty(); ++i) {
        const size_t before = windows().windows().size();
        EXPECT_FALSE(stage.pressKey(rt::Stage::KEY_BACK)) << "the root view takes the key";
        loop.advance(100);
        ASSERT_LT(windows().windows().size(), before);
    }
    host()->setGameWithId(12);
    ASSERT_EQ(host()->getCurrentGameId(), 12);
    EXPECT_FALSE(stage.pressKey(rt::Stage::KEY_BACK));
    EXPECT_EQ(host()->getCurrentGameId(), app::IZantrovaApi::CHOOSE);
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_CURRENT_GAME_ID).asInt(), -1);
    loop.advance(1000.0 / 60.0);
    pulse.tick();
    ASSERT_NE(view().menuPanel(), nullptr);
    EXPECT_TRUE(view().menuPanel()->getVisible()) << "the list shows again";
    EXPECT_FALSE(host()->getDisplayObject().visible());
    // Nothing of the lobby's to go back from: the platform's own handling applies.
    EXPECT_TRUE(stage.pressKey(rt::Stage::KEY_BACK));
    EXPECT_TRUE(stage.pressKey(rt::Stage::KEY_ESCAPE)) << "only the back key is the root view's";
}

}  // namespace lobbyclient

// Local notifications, the rating prompt and the game services through the client and the dev
// server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/LocalDataManager.h"
#include "app/view/windows/native/AlertDialogHalf.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "runtime/device/LocalTime.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Runs the client against the dev server and checks what it hands to the services around the game:
// planned notifications, leaderboard scores and the answer to the rating dialog. The tests act
// through automation commands, the machine's panel or direct calls, then read the client's state,
// the server's game services or the local store. pump repeats a step until its condition holds,
// while loop.advance moves the clock and pulse.tick the frames. Login comes before these steps
// because they need a known player.
class NotificationsClientTest : public LobbyClientTest {
protected:
    // Returns a pointer into the list passed in, so the caller must keep that list alive while
    // using the result; null when no entry has the id.
    const json* byId(const json& list, const std::string& id) {
        for (const json& n : list)
            if (n["id"] == id) return &n;
        return nullptr;
    }
    // The ids start with the overall board, so slot -1 reads element 0 and slot 12 element 13;
    // at() throws if the list is shorter.
    std::string board(int slot) { return client->gameServicesIds().leaderBoards.at(static_cast<size_t>(slot + 1)); }
    std::string player() { return server->gameServices().playerOf(servertest::kVendor); }
    // START on the machine's panel, as the column presses it.
    void pressStart() {
        host()->getButtons()->press(app::QuibloButtons::START);
        pulse.tick();
        host()->getButtons()->release(app::QuibloButtons::START);
    }
};

TEST_F(NotificationsClientTest, GoingToTheBackgroundListsThePlannedNotificationsAndComingBackCancelsThem) {
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(state()["notifications"], json::array());
    const int32_t left = state()["lobby"]["bonuses"]["common"].get<int32_t>();
    // Taken before the deactivate command because the planned times are compared exactly, in whole
    // seconds. With 600 seconds left the reminders fall at now + 600 and now + 7800; with none
    // left, at now + 3600 and now + 10800.
    const int64_t now = loop.clock().wallMs() / 1000;
    ASSERT_EQ(command({{"cmd", "deactivate"}})["ok"], true);

    const json planned = state()["notifications"];
    // The fixture's common-bonus reminders at 0 and 7200 s after the bonus (3600 s when it is
    // ready now), by their place in the list.
    const int64_t base = now + (left > 0 ? left : 3600);
    struct Want {
        const char* id;
        int64_t time;
        const char* message;
    } wants[] = {{"bonus_common_0", base, "Your bonus is waiting!"},
                 {"bonus_common_1", base + 7200, "Don't forget your bonus credits."}};
    for (const auto& w : wants) {
        const json* n = byId(planned, w.id);
        ASSERT_NE(n, nullptr) << w.id << " in " << planned.dump();
        EXPECT_EQ((*n)["time"], w.time) << w.id;
        EXPECT_EQ((*n)["message"], w.message);
        EXPECT_EQ((*n)["title"], "");
        EXPECT_EQ((*n)["recurrence"], 0);
        const bool sound = (*n)["sound_on"].get<bool>();
        // Both ends count: a reminder at 19:59 local time sounds, one at 20:00 is silent. The hour
        // comes from the system time zone, so the expected value follows the zone the test runs
        // in.
        EXPECT_EQ(sound, rt::SystemTimeZone::instance().toLocal(w.time).hour >= 9 &&
                             rt::SystemTimeZone::instance().toLocal(w.time).hour <= 19);
        EXPECT_EQ((*n)["sound_name"], sound ? "push_sound.wav" : "empty_sound.wav");
        EXPECT_EQ(n->size(), 7u) << "the seven arguments of the scheduling call";
    }
    for (const json& n : planned) {
        // Tournament reminders may stand in the same list, so the bonus ones are looked up by id
        // and the list's length is not checked.
        const std::string id = n["id"];
        EXPECT_TRUE(id.rfind("bonus_", 0) == 0 || id.rfind("tournament_", 0) == 0) << id;
    }
    EXPECT_TRUE(std::filesystem::exists(storage / rt::DesktopPushHalf::FILE_NAME));

    ASSERT_EQ(command({{"cmd", "activate"}})["ok"], true);
    EXPECT_EQ(state()["notifications"], json::array()) << "every start cancels the reminders";
}

TEST_F(NotificationsClientTest, ASwitchedOffSettingPlansNoBonusReminder) {
    app::LocalDataManager::init();
    // Written before startClient, so the setting is already off when the client starts.
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_ENABLED, rt::Value(0));
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_EQ(command({{"cmd", "deactivate"}})["ok"], true);
    const json planned = state()["notifications"];  // a range over a temporary's member would dangle
    // An empty list passes too: the rule is only that whatever is planned is a tournament
    // reminder.
    for (const json& n : planned) EXPECT_EQ(n["id"].get<std::string>().rfind("tournament_", 0), 0u) << n.dump();
}

TEST_F(NotificationsClientTest, AWinSpinReachesTheSandboxesLeaderboards) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(pump([&] { return !player().empty(); })) << "signed in when the loading screen went";
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        const json s = state()["slot"];
        return !s.is_null() && host()->getButtons()->isEnabled(app::QuibloButtons::START);
    }));
    // Spin until a spin wins; the dev server sends its spin-win message after each spin.
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        // The score is read before each press, so the loop ends at the first win that reaches the
        // board. START is pressed only while enabled; the other passes just let 100 ms go by.
        if (server->gameServices().score(board(12), player()) > 0) return true;
        loop.advance(100);
        if (host()->getButtons()->isEnabled(app::QuibloButtons::START)) pressStart();
        return false;
    }));
    const int64_t slotScore = server->gameServices().score(board(12), player());
    // The overall board follows five seconds after the machine's.
    ASSERT_TRUE(pump([&] {
        loop.advance(500);
        pulse.tick();
        return server->gameServices().score(board(-1), player()) > 0;
    }));
    // The overall score may exceed the machine's, so only a lower bound is checked.
    EXPECT_GE(server->gameServices().score(board(-1), player()), slotScore);
    EXPECT_GE(server->gameServices().count("submit"), 2u);
}

TEST_F(NotificationsClientTest, TheLeaderboardOpensFromTheGameServicesWindow) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(pump([&] { return !player().empty(); }));
    closeAllWindows();
    // The score goes straight into the sandbox, with no spin, so the total is known: 52000 must
    // appear on screen as 52 000, grouped by a space.
    ASSERT_EQ(server->gameServices()
                  .handle("submit", json{{"player_id", player()}, {"leaderboard", board(-1)}, {"score", 52000}}.dump())
                  .status,
              200);
    windows().createGameCenterWindow(view().gameServices(), view().gameServices()->getGameLeaderBoardName(-1));
    frames(40);
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", "MainPanelView/WindowsManager/GameCenterWindow/leaderboard"}})["ok"],
              true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        return isOpen("LeaderBoardWindow");
    }));
    frames(40);
    json rows = command({{"cmd", "tree"}, {"layer", "gpu"}});
    const std::string text = rows.dump();
    EXPECT_NE(text.find("52 000"), std::string::npos) << "the player's total from the sandbox";
    EXPECT_NE(text.find("Marta K."), std::string::npos);
    if (std::getenv("TOLVANE_SNAPSHOT_DIR")) snapshotAs("leaderboard.png");
}

TEST_F(NotificationsClientTest, TheRateDialogIsDrawnInTheWindowAndAutomationAnswersIt) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeAllWindows();
    // "Rate us" in the settings forces the dialog.
    view().rateApp(true, false);
    const app::AlertDialogHalf* alert = client->alertHalf();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isShown());
    frames(2);
    if (std::getenv("TOLVANE_SNAPSHOT_DIR")) snapshotAs("rate_dialog.png");
    const json tree = command({{"cmd", "tree"}, {"layer", "gpu"}});
    EXPECT_NE(tree.dump().find("Remind me later"), std::string::npos);
    ASSERT_EQ(command({{"cmd", "tap"}, {"path", "nativeAlert/panel/button2"}})["ok"], true);
    ASSERT_TRUE(pump([&] {
        loop.poll();
        return !alert->isShown();
    }));
    // The key joins the user id and the version, so the answer belongs to this player on this
    // version: user 42 on 1.0 would pass key_rate_42_1.0 to createKey.
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::createKey(
        "key_rate_" + controller().getUserId() + "_" + app::GameController::getVersion()));
    EXPECT_EQ(stored, rt::Value(0.0)) << "\"Do not rate\" answers the prompt for good";
}

}  // namespace
}  // namespace lobbyclient

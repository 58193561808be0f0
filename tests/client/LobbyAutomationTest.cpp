// The client's automation commands against the headless lobby and the dev server.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/view/zantrova/QuibloButtons.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Sends commands through the automation channel and compares their JSON answers with the client's
// own objects and with the dev server's records. Most tests begin with startClient() and
// loggedIn(); one builds the channel and the loading object by hand to reach the time before the
// application exists. Logins, machine starts and spins finish some time after the command that
// caused them, so the tests wait for a condition inside pump() and only then compare values.
class LobbyAutomationTest : public LobbyClientTest {};

// Holds back the init reply to look at the state without a player, then lets it through and
// compares the same fields with the controller and the view.
TEST_F(LobbyAutomationTest, StateIsEmptyBeforeTheLoginAndFullAfterIt) {
    startClient();
    setContextValid(false);  // the init reply waits
    json s = state();
    EXPECT_EQ(s["ok"], true);
    // Unknown values are null and not 0, which could be a real credit. No running machine is -1,
    // because 0 is a machine's host id, and no windows is an empty array.
    EXPECT_TRUE(s["client_id"].is_null());
    EXPECT_TRUE(s["credit"].is_null());
    EXPECT_EQ(s["current_slot"], -1);
    EXPECT_TRUE(s["slot"].is_null());
    EXPECT_EQ(s["windows"], json::array());
    setContextValid(true);
    // The user and the credit are awaited together, as the checks below read both.
    ASSERT_TRUE(pump([&] {
        loop.advance(500);
        return controller().isInitUser() && view().credit().has_value();
    }));
    s = state();
    EXPECT_EQ(s["user_id"], controller().getUserId());
    EXPECT_EQ(s["client_id"], *view().clientId());
    EXPECT_EQ(s["credit"], *view().credit());
    // Windows are listed from the oldest to the topmost, so front() is the one opened first.
    EXPECT_EQ(s["windows"].front(), "WheelWindow");
    const json& lobby = s["lobby"];
    EXPECT_EQ(lobby["logged_in"], true);
    EXPECT_EQ(lobby["slots"].size(), 16u);
    EXPECT_EQ(lobby["slots"][0]["host_id"], 0);  // built-in machines first
    EXPECT_TRUE(lobby["bonuses"]["common"].is_number());
    EXPECT_TRUE(lobby["bonuses"]["wheel"].get<bool>());
    EXPECT_TRUE(lobby["tournaments"].is_array());
}

// Builds by hand what the other tests get from startClient(), to stop between registering the
// commands and the first frame. In that gap the display commands and start_slot must be refused,
// while state and the platform's commands still answer.
TEST_F(LobbyAutomationTest, BeforeTheApplicationIsMadeStateSaysSoAndItsCommandsAreRefused) {
    // As the client starts: the commands are on the channel before the loading object exists.
    automation = std::make_unique<client::LobbyAutomation>(
        application, [this] { quitAsked = true; }, snapshotDir());
    channel = std::make_unique<rt::AutomationChannel>(loop);
    automation->registerCommands(*channel);
    loadingObject = std::make_unique<app::Preloader>(headless(), settings(), options());
    ASSERT_EQ(loadingObject->application(), nullptr);

    // state succeeds even now, so whoever drives the client can ask it repeatedly until loading
    // turns false.
    json s = state();
    EXPECT_EQ(s["ok"], true);
    EXPECT_EQ(s["loading"], true);
    for (const char* unknown : {"user_id", "credit", "client_id", "slot", "notifications", "lobby"})
        EXPECT_TRUE(s[unknown].is_null()) << unknown;
    EXPECT_EQ(s["current_slot"], -1);
    EXPECT_EQ(s["windows"], json::array());
    // The exact error is compared below, not just ok: a release without a press, for instance,
    // would be refused later too, but for another reason.
    for (const json& request :
         {json{{"cmd", "tree"}}, json{{"cmd", "tree"}, {"layer", "classic"}},
          json{{"cmd", "tap"}, {"path", "MainPanelView"}}, json{{"cmd", "press"}, {"path", "MainPanelView"}},
          json{{"cmd", "release"}, {"path", "MainPanelView"}}, json{{"cmd", "type"}, {"path", "field"}, {"text", "x"}},
          json{{"cmd", "back"}}, json{{"cmd", "snapshot"}, {"path", "early.png"}},
          json{{"cmd", "start_slot"}, {"id", 12}}}) {
        const json a = command(request);
        EXPECT_EQ(a["ok"], false) << request.dump();
        EXPECT_EQ(a["error"], client::DisplayAutomation::STILL_LOADING) << request.dump();
    }
    // The refusal has to come before anything is written.
    EXPECT_FALSE(std::filesystem::exists(snapshotDir() / "early.png"));
    // The platform's commands act on the platform as they will later.
    EXPECT_EQ(command({{"cmd", "activate"}})["ok"], false);
    // The application is active already, which is why activate was refused; it is the same answer
    // a second activate gets in a running client.
    EXPECT_TRUE(application.active());

    // The first frame makes the application object; attached, the same commands reach the lobby.
    pulse.tick();
    client = loadingObject->application();
    ASSERT_NE(client, nullptr);
    // attach() takes a reference, so the application has to exist first, hence the fatal check
    // above.
    automation->attach(*client);
    s = state();
    EXPECT_EQ(s["loading"], false);
    EXPECT_TRUE(s["lobby"].is_object());
    EXPECT_TRUE(s["notifications"].is_array());
    EXPECT_EQ(command({{"cmd", "tree"}})["ok"], true);
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(state()["user_id"], controller().getUserId());
    EXPECT_EQ(command({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(quitAsked);
}

TEST_F(LobbyAutomationTest, StartSlotStartsAMachineAndStateShowsItsShell) {
    startClient();
    ASSERT_TRUE(loggedIn());
    // The id missing, one past the sixteen machines counted from 0, a negative one, and a number
    // given as text, which is not converted.
    for (const json& bad : {json{{"cmd", "start_slot"}}, json{{"cmd", "start_slot"}, {"id", 16}},
                            json{{"cmd", "start_slot"}, {"id", -1}}, json{{"cmd", "start_slot"}, {"id", "12"}}}) {
        const json a = command(bad);
        EXPECT_EQ(a["ok"], false) << bad.dump();
        EXPECT_TRUE(a["error"].is_string());
    }
    // None of the refused requests started a machine.
    EXPECT_EQ(host()->getCurrentGameId(), -1);
    const json a = command({{"cmd", "start_slot"}, {"id", 12}});
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["current_slot"], 12);
    // The command answers with the machine's id before its shell has a credit, so the shell's
    // values are read only after a positive credit shows.
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        const json s = state();
        return !s["slot"].is_null() && s["slot"]["credit"].get<int64_t>() > 0;
    }));
    const json s = state();
    EXPECT_EQ(s["current_slot"], 12);
    EXPECT_EQ(s["slot"]["lines"], 9);
    EXPECT_EQ(s["slot"]["screen"], 0);
    EXPECT_TRUE(s["slot"]["bet"].is_number());
    EXPECT_TRUE(s["slot"]["win"].is_number());
}

// Plays through the machine's own buttons and compares the shell's credit with the math session's,
// first after one stake and then after at least three spins.
TEST_F(LobbyAutomationTest, MachineOTSpinsAgainstTheDevServerAndStateFollowsItsShell) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    // Asks for a fresh state on each call; a kept copy would not follow the reels.
    auto slot = [&] { return state()["slot"]; };
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        const json s = slot();
        // Null is tested first, since reading a key of a null JSON value throws. START must be
        // enabled too, or the press below could come too early.
        return !s.is_null() && s["credit"].get<int64_t>() > 0 &&
               host()->getButtons()->isEnabled(app::QuibloButtons::START);
    }));
    const int64_t before = slot()["credit"].get<int64_t>();
    // Names this machine's session on the server for all the later lookups.
    const uint64_t connection = server->math().lastConnection();
    // START on the machine's panel, as the column presses it, for one frame.
    host()->getButtons()->press(app::QuibloButtons::START);
    pulse.tick();
    host()->getButtons()->release(app::QuibloButtons::START);
    // Nine lines at a bet of 1 cost 9, so a credit of 1000 would have to show 991. It is looked at
    // after each frame, and START is not pressed again in between.
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        return slot()["credit"].get<int64_t>() == before - 9;  // the total bet, shown as the reels start
    }));
    EXPECT_EQ(server->math().session(connection)->credit, before - 9);
    // Spin on, taking whatever is offered, until three spins have ended; the shell then shows the
    // credit as the server keeps it.
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        const auto commands = server->math().commandsOf(connection);
        const auto spins = std::count(commands.begin(), commands.end(), std::string("ROTA"));
        // Both conditions are needed: three spins counted, and CKHC as the latest command, so that
        // no round is under way. This branch returns whether or not the credits agree, so START is
        // not pressed again while the shown credit catches up.
        if (spins >= 3 && commands.back() == "CKHC")
            return slot()["credit"].get<int64_t>() == server->math().session(connection)->credit;
        // The same button starts a spin and takes an offered win, so one press whenever it is
        // enabled moves the game on from either state.
        if (host()->getButtons()->isEnabled(app::QuibloButtons::START)) {
            host()->getButtons()->press(app::QuibloButtons::START);
            pulse.tick();
            host()->getButtons()->release(app::QuibloButtons::START);
        }
        return false;
    }));
    const json s = slot();
    // Nothing is left untaken in the session, so the credit compared above was the full amount.
    EXPECT_EQ(server->math().session(connection)->win, 0);
    EXPECT_EQ(s["bet"], 1);
    EXPECT_EQ(s["lines"], 9);
    EXPECT_EQ(s["screen"], 0);
}

TEST_F(LobbyAutomationTest, StartingTheRunningMachineAgainLeavesOneMachineAndQuitsCleanly) {
    startClient();
    ASSERT_TRUE(loggedIn());
    // Waits until a machine's shell shows a positive credit; used after both starts.
    auto started = [&] {
        return pump([&] {
            pulse.tick();
            const json s = state();
            return !s["slot"].is_null() && s["slot"]["credit"].get<int64_t>() > 0;
        });
    };
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    ASSERT_TRUE(started());
    // Kept only to compare addresses. The second start ends this machine, so the pointer must not
    // be dereferenced after it.
    const app::IZantrovaGame* first = host()->game();
    const json again = command({{"cmd", "start_slot"}, {"id", 12}});
    EXPECT_EQ(again["ok"], true);
    EXPECT_EQ(again["current_slot"], 12);
    ASSERT_NE(host()->game(), nullptr);
    EXPECT_NE(host()->game(), first);
    ASSERT_TRUE(started());
    // The first machine's session is over: one connection open on the math side.
    ASSERT_TRUE(pump([&] { return server->math().openConnections() == 1; }));
    // Counts the connections made so far, one for each start, while openConnections() above counts
    // those still open.
    EXPECT_EQ(server->math().connectionCount(), 2u);
    EXPECT_EQ(command({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(quitAsked);
    // The client's end (the fixture's) runs with the second machine up: the sanitizer build
    // finds any machine left behind.
}

// Each command answers ok only when it changes something, so the second of the same kind in a row
// is refused.
TEST_F(LobbyAutomationTest, DeactivateAndActivateMoveTheApplicationOnceEach) {
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(command({{"cmd", "deactivate"}})["ok"], true);
    EXPECT_EQ(command({{"cmd", "deactivate"}})["ok"], false);
    json s = state();
    EXPECT_EQ(s["lobby"]["started"], false);
    EXPECT_EQ(s["windows"].back(), "SynchronizationWindow");
    EXPECT_EQ(command({{"cmd", "activate"}})["ok"], true);
    EXPECT_EQ(command({{"cmd", "activate"}})["ok"], false);
    // The player has to be initialized again after the activation before the lobby is checked.
    ASSERT_TRUE(pump([&] { return controller().isInitUser(); }));
    EXPECT_EQ(state()["lobby"]["started"], true);
}

TEST_F(LobbyAutomationTest, QuitAsksTheClientToStopAndEveryCommandOfTheTableExists) {
    startClient();
    EXPECT_EQ(command({{"cmd", "quit"}})["ok"], true);
    EXPECT_TRUE(quitAsked);
    EXPECT_EQ(command({{"cmd", "fly"}})["ok"], false);
    // Sorted, so the order of registration does not matter. The whole list is compared: a command
    // added or removed has to be changed here as well.
    auto names = channel->commands();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"activate", "back", "deactivate", "press", "quit", "release", "snapshot",
                                               "start_slot", "state", "tap", "tree", "type"}));
}

}  // namespace
}  // namespace lobbyclient

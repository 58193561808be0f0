// A reminded tournament's start window opens when the dev server's tournament starts, not
// before, and leads into the tournament's first slot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/view/windows/TournamentStartWindow.h"
#include "devserver/DevServer.h"
#include "runtime/display/Image.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Replaces the server while no client is running yet, so there is nothing to shut down first; the
// test starts the client itself.
class TournamentStartClientTest : public LobbyClientTest {
protected:
    // Must leave enough time to log in, run the first frames and set the reminder while the
    // tournament is still waiting, which the test asserts.
    static constexpr int kStartsIn = 40;

    // The dev server again, over fixtures whose tournament starts kStartsIn seconds after its start.
    void SetUp() override {
        LobbyClientTest::SetUp();
        // The process id keeps test processes that run side by side from writing into the same
        // directory.
        const std::filesystem::path data = storage / ("fixtures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        // In nlohmann's brace syntax a list made up entirely of pairs that start with a string
        // becomes an object, and other lists become arrays. The extra pair of braces around the
        // tournament and around the rating entry therefore makes each an array with one object;
        // dropping it would change the shape.
        const json tournaments = {
            {"cycle_pause", 600},
            {"data",
             {{{"id", "801"},
               {"name", "Quick cup"},
               {"time_start", kStartsIn},
               {"duration", 600},
               {"users_total", 3},
               {"coins_total", 9000},
               {"coins_win", {5000, 3000, 1000}},
               {"slots", {1, 14}}}}},
            {"rating", {{{"user_id", "900001"}, {"rank", 1}, {"money", "100"}, {"img", ""}, {"name", "Arvid"}}}}};
        std::ofstream(data / "tournaments.json") << tournaments.dump();
        server.reset();
        devserver::DevServerOptions options;
        options.vendorSecret = servertest::kSecret;
        options.dataDir = data.string();
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), servertest::kSecret);
    }
};

TEST_F(TournamentStartClientTest, TheStartWindowOfARemindedTournamentOpensWhenItStartsAndLeadsToItsFirstSlot) {
    const double started = clock.monotonicMs();
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(30);
    closeAllWindows();
    const app::Tournament* tournament = controller().getTournamentById("801");
    ASSERT_NE(tournament, nullptr);
    ASSERT_GT(tournament->getTimeToStart(), 0) << "still waiting";
    // The time to finish is above 0 even during the wait, so it cannot tell whether the tournament
    // is running; the time to start does.
    ASSERT_GT(tournament->getTimeToFinish(), 0);
    // The player asks to be reminded, as the tile's remind button does.
    controller().setTournamentNotification("801");
    const std::string user = controller().getUserId();

    ASSERT_TRUE(pump([&] {
        frames(30);
        return isOpen("TournamentStartWindow");
    }));
    // The server was started in SetUp, before this clock reading was taken, so the measured wait
    // may fall a little short of 40 seconds. Two seconds are allowed for that, and 38000 ms is the
    // least accepted.
    EXPECT_GE(clock.monotonicMs() - started, (kStartsIn - 2) * 1000.0) << "not before the start";
    // The tournament is looked up again instead of using the earlier pointer, since its data may
    // have been replaced during the wait.
    EXPECT_EQ(controller().getTournamentById("801")->getTimeToStart(), 0);
    EXPECT_EQ(openWindows(), std::vector<std::string>{"TournamentStartWindow"});
    auto* window = dynamic_cast<app::TournamentStartWindow*>(windows().getTopWindow());
    ASSERT_NE(window, nullptr);
    const int32_t bramblo = app::SlotsPanelController::convertSlotIdToZantrogaSlotId("1");
    // The fixture lists slots 1 and 14, so the window must carry the host's number for server id
    // 1.
    EXPECT_EQ(window->getSlotId(), bramblo);
    auto banner = std::dynamic_pointer_cast<rt::Image>(window->getWindowClip()->getChildByPath("slot/banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->texture(), app::Assets::getInstance().getSlotTexture(bramblo));
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT).get(user).toJsonText(),
              "[]");

    frames(40);
    const auto tapped =
        command({{"cmd", "tap"}, {"path", "MainPanelView/WindowsManager/TournamentStartWindow/tournament"}});
    ASSERT_TRUE(tapped["ok"].get<bool>()) << tapped.dump();
    ASSERT_TRUE(pump([&] {
        frames(5);
        // The slot is not expected at once after the tap, so the state is polled with a few frames
        // between the looks.
        return state()["current_slot"] == bramblo;
    }));
    EXPECT_FALSE(isOpen("TournamentStartWindow"));
    // Later calls open nothing more: the reminder is gone.
    frames(120);
    EXPECT_FALSE(isOpen("TournamentStartWindow"));
}

}  // namespace
}  // namespace lobbyclient

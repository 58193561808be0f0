// A player in a running tournament's slot: spins move their points and place on the panel.
#include <gtest/gtest.h>

#include <string>

#include "app/view/MainPanelView.h"
#include "app/view/Velmorin.h"
#include "app/view/tournament/MyRatingPage.h"
#include "app/view/tournament/TournamentPanel.h"
#include "app/view/tournament/UserInfoText.h"
#include "devserver/DevTournaments.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

class TournamentPanelClientTest : public LobbyClientTest {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(17);
            pulse.tick();
        }
    }
    app::TournamentPanel* panel() { return client->rootView().tournamentPanel(); }
    // The rating text of the player's own row on the rating page, "" while it is not shown.
    std::string myRow() {
        auto* page = dynamic_cast<app::MyRatingPage*>(panel()->getPage(app::TournamentPanel::MY_RATING));
        if (!page || !page->isActive()) return "";
        for (auto* renderer : page->getList().activeRenderers()) {
            const auto* row = renderer->data() ? renderer->data()->dataAs<app::RatingRowData>() : nullptr;
            if (row && row->highlight) return row->text;
        }
        return "";
    }
};

TEST_F(TournamentPanelClientTest, SpinsInATournamentSlotMoveThePlayersPointsOnThePanel) {
    startClient();
    ASSERT_TRUE(loggedIn());
    frames(60);
    for (size_t i = 0, n = state()["windows"].size(); i < n; ++i) command({{"cmd", "back"}});
    const std::string user = state()["user_id"].get<std::string>();
    // Ostravin (12) counts for the dev server's first tournament, which runs from the start.
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["current_slot"], 12);
    ASSERT_TRUE(pump([&] {
        frames(1);
        return panel()->getActivePage() == app::TournamentPanel::MY_RATING && !myRow().empty();
    }));
    EXPECT_TRUE(panel()->getVisible());
    const std::string roundId = panel()->getCurrentTournament()->getId();
    EXPECT_EQ(myRow().substr(0, 8), "0 point\n");

    devserver::DevTournaments* tournaments = server->application().tournaments();
    ASSERT_NE(tournaments, nullptr);
    const auto slot = [&]() -> json { return state()["slot"]; };
    // Spins until one wins: its win is the player's points in the tournament.
    for (int spin = 0; spin < 60 && tournaments->points(roundId, user) == 0; ++spin) {
        ASSERT_TRUE(pump([&] {
            frames(1);
            return slot().is_object() && slot()["screen"] == 0;
        }));
        frames(20);
        command({{"cmd", "tap"}, {"path", "MainPanelView/mainSprite/gameButtonsPanel/start"}});
        frames(240);
    }
    const int64_t points = tournaments->points(roundId, user);
    ASSERT_GT(points, 0);
    // Within the panel's ten seconds the player's row shows the points.
    ASSERT_TRUE(pump([&] {
        frames(10);
        return myRow().rfind(std::to_string(points) + " ", 0) == 0 || myRow().find("pt.") != std::string::npos;
    })) << myRow();
    EXPECT_NE(myRow().substr(0, 8), "0 point\n");
}

}  // namespace
}  // namespace lobbyclient

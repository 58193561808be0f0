// The tournament panel's controller: the tournament of a slot, countdowns, rating lines, the
// rating lists of a reply and the requests it sends through the lobby controller.
#include "app/controller/TournamentPanelController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controller/ShopController.h"
#include "app/localisation/LanguageManager.h"
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using app::Tournament;
using app::TournamentPanelController;
using app::UserInRating;
using devserver::ScriptStep;
using nlohmann::json;

// Only the times and slots vary. In these tests 0 to start with time left to finish is running, a
// positive start is waiting, and 0 for both is ended.
std::shared_ptr<Tournament> tournament(const std::string& id, int32_t toStart, int32_t toFinish,
                                       std::vector<int32_t> serverSlots) {
    return std::make_shared<Tournament>(id, "T" + id, toStart, toFinish, 3600, 10, 1000, std::move(serverSlots),
                                        std::nullopt);
}

rt::Value parse(const json& j) { return *rt::Value::fromJsonText(j.dump()); }

// The search walks the list once, stops at the first running tournament that lists the slot, and
// otherwise keeps the latest match it met, even an ended one.
TEST(TournamentPanelControllerChoice, ARunningTournamentWinsElseTheLastThatListsTheSlot) {
    // Server slot 1 is brand index 0 (Bramblo), 6 is 2 (Tazzeli), 14 is 12 (Ostravin); 999 is
    // no slot at all.
    const auto waiting = tournament("waiting", 90, 3690, {6, 1});
    const auto running = tournament("running", 0, 600, {1});
    const auto laterRunning = tournament("later", 0, 900, {1, 14});
    const auto ended = tournament("ended", 0, 0, {1});
    const auto unknownSlot = tournament("unknown", 0, 600, {999});
    struct Case {
        const char* what;
        TournamentPanelController::Tournaments list;
        int32_t slot;
        std::shared_ptr<Tournament> expected;
    };
    // The two orders of waiting and ended show that position decides when nothing runs, not the
    // state. The waiting tournament lists server slot 1 second, so finding it for slot 0 needs its
    // whole slot list searched. The -1 case guards against an unknown server slot being converted
    // to -1 and then taken as equal to the lobby's -1.
    const std::vector<Case> cases = {
        {"waiting first, running second", {waiting, running}, 0, running},
        {"the first running one ends the walk", {running, laterRunning}, 0, running},
        {"none runs: the later one", {waiting, ended}, 0, ended},
        {"none runs: the later one, in the other order", {ended, waiting}, 0, waiting},
        {"a slot that is not the first of its tournament", {waiting}, 2, waiting},
        {"a slot no tournament lists", {waiting, running}, 12, nullptr},
        {"an unknown server slot never matches the lobby", {unknownSlot}, -1, nullptr},
        {"an unknown server slot never matches a real slot", {unknownSlot}, 0, nullptr},
        {"an empty list", {}, 0, nullptr},
    };
    // Shared pointers compare by address, so the result must be the very object from the list, not
    // an equal copy.
    for (const auto& c : cases)
        EXPECT_EQ(TournamentPanelController::findTournament(c.list, c.slot), c.expected) << c.what;
}

// The two functions look interchangeable but are not: at zero and below the panel pads its zeros
// and the shop does not. Merging them would change one of the two displays.
TEST(TournamentPanelControllerTexts, BothCountdownTwinsAgreeAboveZeroAndDifferAtOrBelowIt) {
    struct Case {
        int32_t seconds;
        const char* panel;
        const char* shop;
    };
    // Hours do not roll over into days: 86400 + 7200 + 180 + 4 seconds is 26 hours, 3 minutes and
    // 4 seconds. They may also grow past two digits, as 100 hours does.
    const std::vector<Case> cases = {
        {0, "00:00:00", "0:0:0"},
        {-5, "00:00:00", "0:0:0"},
        {1, "00:00:01", "00:00:01"},
        {59, "00:00:59", "00:00:59"},
        {89, "00:01:29", "00:01:29"},
        {3600 + 120 + 5, "01:02:05", "01:02:05"},
        {86400 + 2 * 3600 + 3 * 60 + 4, "26:03:04", "26:03:04"},
        {100 * 3600, "100:00:00", "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TournamentPanelController::timeToString(c.seconds), c.panel) << c.seconds;
        EXPECT_EQ(app::ShopController::timeToString(c.seconds), c.shop) << c.seconds;
    }
}

TEST(TournamentPanelControllerTexts, RatingLinesShowShortPointsAUnitWordAndThePlace) {
    // The expected words are English and the language manager is a shared instance, so the
    // language is set here rather than left to whatever ran before.
    app::LanguageManager::getInstance().init(std::string("en"));
    struct Case {
        json entry;
        const char* line;
    };
    // The unit word follows the length of the points text before the value. Four or more
    // characters give "pt.", so "1000" and even "lots" get it; shorter text gives "points" above 1
    // and "point" otherwise. Shortening starts above 1000: 1500 becomes 1.5K, while 1000 stays as
    // it is.
    const std::vector<Case> cases = {
        {{{"money", "1500"}, {"rank", 2}}, "1.5K pt.\n2place"},
        {{{"money", "950"}, {"rank", 12}}, "950 points\n12place"},
        {{{"money", "1000"}, {"rank", 1}}, "1000 pt.\n1place"},  // four characters, not above 1000
        {{{"money", "1"}, {"rank", 3}}, "1 point\n3place"},
        {{{"money", "0"}, {"rank", 7}}, "0 point\n7place"},
        {{{"money", "2500000"}, {"rank", 1}}, "2.5M pt.\n1place"},
        {{{"money", 950}, {"rank", "4"}}, "950 points\n4place"},  // numbers as written
        {{{"money", "lots"}, {"rank", 5}}, "0 pt.\n5place"},      // no number: 0, but four characters
        {{{"rank", 5}}, "0 point\n5place"},                       // no points at all
        {{{"money", "12"}}, "12 points\n0place"},                 // no place
    };
    for (const auto& c : cases)
        EXPECT_EQ(TournamentPanelController::getUserRatingText(UserInRating(parse(c.entry))), c.line) << c.entry.dump();
    EXPECT_EQ(TournamentPanelController::getUserRatingText(nullptr), "");
}

TEST(TournamentPanelControllerLists, EntriesBecomePlayersAndBrokenListsBecomeEmpty) {
    // Both collaborators are null, so the list parsing is shown to need neither a view nor a
    // lobby.
    TournamentPanelController controller(nullptr, nullptr);
    // Numbers and text are mixed on purpose. A numeric id becomes text, a rank that is no number
    // becomes 0, and false is treated differently by field: an empty photo address, but the name
    // "false".
    const json entries = json::array({
        {{"user_id", 900001}, {"rank", 1}, {"money", "912000"}, {"img", "http://a/1.png"}, {"name", "Arvid"}},
        nullptr,
        {{"user_id", "900002"}, {"rank", "x"}, {"money", "5"}, {"img", false}, {"name", false}},
        {{"user_id", "900003"}, {"img", nullptr}},
    });
    const auto top = controller.getTopRating(parse({{"tournament_flash", {{"rating", {{"top", entries}}}}}}));
    // Asserted rather than expected because the lines below index into the list. After the skip,
    // top[1] is the third entry of the JSON.
    ASSERT_EQ(top.size(), 3u);  // the null entry is skipped
    EXPECT_EQ(top[0].getUserId(), "900001");
    EXPECT_EQ(top[0].getRank(), 1);
    EXPECT_EQ(top[0].getMoney(), "912000");
    EXPECT_EQ(top[0].getPhotoUrl(), "http://a/1.png");
    EXPECT_EQ(top[0].getName(), "Arvid");
    EXPECT_EQ(top[1].getRank(), 0);
    EXPECT_EQ(top[1].getPhotoUrl(), "");
    EXPECT_EQ(top[1].getName(), "false");
    EXPECT_EQ(top[2].getPhotoUrl(), "");
    EXPECT_EQ(top[2].getName(), "");

    // Each reply breaks off one level deeper, down to lists of the wrong type. Every one must give
    // empty lists and an index of -1 instead of an error.
    const std::vector<json> broken = {
        json(nullptr),
        json::object(),
        {{"tournament_flash", json::object()}},
        {{"tournament_flash", {{"rating", json::object()}}}},
        {{"tournament_flash", {{"rating", {{"users", json::object()}, {"top", "no list"}}}}}},
    };
    for (const auto& reply : broken) {
        EXPECT_TRUE(controller.getMyRating(parse(reply)).empty()) << reply.dump();
        EXPECT_TRUE(controller.getTopRating(parse(reply)).empty()) << reply.dump();
        EXPECT_EQ(controller.getMyIndexInRating(), -1);
    }
    // Without a lobby there is nothing to ask and no tournament.
    EXPECT_FALSE(controller.hasTournaments());
    EXPECT_EQ(controller.getTournament(0), nullptr);
    EXPECT_EQ(controller.getMyId(), "");
    // The callback fails the test if it runs, since no request can be made. The two calls after it
    // have no result to check; they pass by returning normally.
    controller.getTournamentInfo(true, true, "1", [](const rt::Value&) { FAIL(); });
    controller.onTournamentButtonClick();
    controller.goToSlot(3);
}

// Runs the panel against the logged-in lobby controller and the recording view, so the player has
// an id and requests reach the test server.
class TournamentPanelControllerLobby : public LobbyTest {
protected:
    std::unique_ptr<TournamentPanelController> panel;
    void SetUp() override {
        LobbyTest::SetUp();
        loggedIn();
        panel = std::make_unique<TournamentPanelController>(&view, controller.get());
    }
    void TearDown() override {
        // The panel was given plain pointers to the view and the lobby controller, so it goes
        // before the base class takes the lobby down.
        panel.reset();
        LobbyTest::TearDown();
    }
    // Puts the same players under both "users" and "top", ranked from 1 in the given order, so one
    // reply can feed either list function.
    json users(std::vector<std::string> ids) const {
        json list = json::array();
        int rank = 1;
        for (const auto& id : ids) list.push_back({{"user_id", id}, {"rank", rank++}, {"money", "10"}});
        return {{"tournament_flash", {{"rating", {{"users", list}, {"top", list}}}}}};
    }
};

// getMyRating sets the index as a side effect of reading "users"; getTopRating must not touch it,
// or showing the top list would lose the player's position.
TEST_F(TournamentPanelControllerLobby, ThePlayersIndexIsTheirLastPositionInUsersAndTopLeavesIt) {
    const std::string me = panel->getMyId();
    ASSERT_FALSE(me.empty());
    EXPECT_EQ(panel->getUserId(), me);
    struct Case {
        std::vector<std::string> ids;
        int32_t index;
    };
    // Positions count from 1: third in the list gives 3. The case without the player comes right
    // after one that set 1, so it also shows that an old index is cleared.
    const std::vector<Case> cases = {
        {{"a", "b", me, "c"}, 3},
        {{me}, 1},
        {{"a", "b"}, -1},
        {{me, "a", me}, 3},  // the last occurrence counts
        {{}, -1},
    };
    for (const auto& c : cases) {
        const auto list = panel->getMyRating(parse(users(c.ids)));
        EXPECT_EQ(list.size(), c.ids.size());
        EXPECT_EQ(panel->getMyIndexInRating(), c.index) << c.ids.size();
        // This reply lacks the player, so if the top list updated the index, the 3 or 1 found
        // before would turn into -1.
        panel->getTopRating(parse(users({"x"})));
        EXPECT_EQ(panel->getMyIndexInRating(), c.index);
    }
}

TEST_F(TournamentPanelControllerLobby, RatingRequestsCarryTheAskedListsAndTheNextReplyComes) {
    std::vector<rt::Value> replies;
    panel->getTournamentInfo(true, true, "501", [&](const rt::Value& r) { replies.push_back(r); });
    // Waiting for each reply before the next request fixes the order of arrivals that the
    // comparison below relies on.
    ASSERT_TRUE(pump([&] { return replies.size() == 1; }));
    panel->getTournamentInfo(false, true, "501", [&](const rt::Value& r) { replies.push_back(r); });
    ASSERT_TRUE(pump([&] { return replies.size() == 2; }));
    panel->getTournamentInfo(false, false, "502", [&](const rt::Value& r) { replies.push_back(r); });
    ASSERT_TRUE(pump([&] { return replies.size() == 3; }));
    const auto sent = server->httpArrivals("tournament_flash_get");
    // Also keeps the unsigned subtraction below from wrapping around.
    ASSERT_GE(sent.size(), 3u);
    struct Fields {
        const char* id;
        const char* top;
        const char* users;
    };
    // The first flag asks for the top list, the second for the users list. A false flag gives an
    // empty field, not the text "false".
    const std::vector<Fields> expected = {{"501", "true", "true"}, {"501", "", "true"}, {"502", "", ""}};
    for (size_t i = 0; i < expected.size(); ++i) {
        // Compares the last three arrivals, because the lobby may have sent requests of the same
        // kind earlier. With five arrivals, the indexes are 2, 3 and 4.
        const auto& s = sent[sent.size() - expected.size() + i];
        EXPECT_EQ(s.field("rating_id"), expected[i].id) << i;
        EXPECT_EQ(s.field("rating_top"), expected[i].top) << i;
        EXPECT_EQ(s.field("rating_users"), expected[i].users) << i;
        EXPECT_EQ(s.field("history_get"), "") << i;
    }
    EXPECT_TRUE(panel->hasTournaments());
}

TEST_F(TournamentPanelControllerLobby, TheButtonsGoToTheListToASlotAndStoreTheReminder) {
    // Drops what setting up the lobby recorded, so the filtered list holds just the effects of the
    // two calls below.
    view.calls.clear();
    panel->onTournamentButtonClick();
    panel->goToSlot(4);
    EXPECT_EQ(view.only({"goToMainMenu", "goToFirstTournamentMenuPage", "goToSlot"}),
              (std::vector<std::string>{"goToMainMenu", "goToFirstTournamentMenuPage", "goToSlot 4"}));
    panel->setTournamentStartNotification("502");
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    // Reminders are kept per user as a list, so the stored value is looked up under the user's id
    // first and checked to be a list before its first element is read.
    ASSERT_TRUE(stored.get(panel->getUserId()).isList());
    EXPECT_EQ(stored.get(panel->getUserId()).at(0).asString(), "502");
}

}  // namespace
}  // namespace lobbytest

/*
 * Checks how wins, sign-in and achievements turn into calls on the game services client. A win
 * queues one task per leaderboard; a task loads the board, adds the win to the player's own score,
 * submits the sum and holds the queue for 5 seconds. The client only records calls, so each test
 * plays the service's answers by hand and compares what was sent since the last take(). The timers
 * run on a manual clock through the event loop, which makes the 5-second limit testable to the
 * millisecond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/view/windows/native/rating/Achievement.h"
#include "app/view/windows/native/rating/GooglePlayGameServices.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/device/Settings.h"
#include "tests/support/RecordingGameServices.h"

namespace {

using app::Achievement;
using app::GooglePlayGameServices;

// Holds one services object over a recording client. Members are destroyed in reverse order, so
// services goes first, while the client, the loop and the clock it was built on still exist.
class GameServicesTest : public ::testing::Test {
protected:
    GameServicesTest()
        : loop(clock),
          client(std::make_shared<testsupport::RecordingGameServices>()),
          ids(app::GameServicesIds::fromSettings(rt::Settings())) {}
    GooglePlayGameServices& make() {
        // Replaces the previous services object, so references from an earlier make() are dead
        // afterwards and the task queue starts empty.
        services = std::make_unique<GooglePlayGameServices>(client, loop, ids);
        return *services;
    }
    // Needs make() to have run, because the name comes from the services object itself.
    std::string board(int32_t slot) const { return services->getGameLeaderBoardName(slot).value_or("<none>"); }
    std::vector<std::string> take() {
        // Hands over the recorded calls and empties the record, so each expectation sees just the
        // calls made since the previous take().
        auto out = client->calls;
        client->calls.clear();
        return out;
    }
    rt::LeaderboardScores scores(const std::string& id, std::vector<rt::LeaderboardScore> s) { return {id, s}; }

    rt::ManualClock clock;
    rt::EventLoop loop;
    std::shared_ptr<testsupport::RecordingGameServices> client;
    app::GameServicesIds ids;
    std::unique_ptr<GooglePlayGameServices> services;
};

TEST_F(GameServicesTest, LeaderboardEntriesByGameId) {
    auto& s = make();
    // One overall board and sixteen games, 0 to 15, make 17 entries.
    ASSERT_EQ(ids.leaderBoards.size(), 17u);
    for (const auto& id : ids.leaderBoards) {
        // With 18 characters and a shared prefix of 16, the ids differ only in their last two
        // characters.
        EXPECT_EQ(id.size(), 18u) << id;
        EXPECT_EQ(id.substr(0, 16), ids.leaderBoards[0].substr(0, 16)) << "one product prefix";
    }
    struct Case {
        int32_t game;
        // The entry is the game id plus one: -1, the lobby, gives entry 0 and game 15 gives entry
        // 16. INT32_MAX is in the table because adding one to it would overflow before a range
        // check done on the sum.
        std::optional<size_t> entry;
    } cases[] = {{-1, 0}, {0, 1}, {3, 4}, {15, 16}, {16, std::nullopt}, {-2, std::nullopt}, {INT32_MAX, std::nullopt}};
    for (const auto& c : cases) {
        const auto got = s.getGameLeaderBoardName(c.game);
        if (c.entry) {
            EXPECT_EQ(got, ids.leaderBoards[*c.entry]) << c.game;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.game;
        }
    }
}

TEST_F(GameServicesTest, AWinGoesToTheGameThenTheOverallBoardFiveSecondsApart) {
    client->signedIn = true;
    auto& s = make();
    s.addScore(3, 500);
    // One task for board 3 and one for the overall board, but only the first has started, so a
    // single load is sent.
    ASSERT_EQ(s.getTasks().size(), 2u);
    EXPECT_EQ(take(), (std::vector<std::string>{"load " + board(3)}));
    client->answerScores(scores(board(-1), {{"p1", "Me", 9000, 1}}));  // another board: ignored
    // The sum uses the entry of player p1, not the leading one: 1200 + 500 = 1700.
    client->answerScores(scores(board(3), {{"p2", "You", 7000, 1}, {"p1", "Me", 1200, 2}}));
    EXPECT_EQ(take(), (std::vector<std::string>{"submit " + board(3) + " 1700"}));

    // The first addition holds the queue for its 5 seconds, submitted or not.
    loop.advance(4999);
    EXPECT_TRUE(take().empty());
    loop.advance(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"load " + board(-1)}));
    client->answerScores(scores(board(-1), {{"p2", "You", 10, 1}}));  // no own entry: the win itself
    EXPECT_EQ(take(), (std::vector<std::string>{"submit " + board(-1) + " 500"}));
    loop.advance(5000);
    // A further poll runs work still waiting in the loop, so the last task is gone before the
    // queue is checked.
    loop.poll();
    EXPECT_TRUE(s.getTasks().empty());
    EXPECT_TRUE(take().empty());
}

TEST_F(GameServicesTest, ALobbyWinCountsOnTheOverallBoardOnce) {
    client->signedIn = true;
    auto& s = make();
    s.addScore(-1, 300);
    // For game -1 the game's board and the overall board are the same, and a second task would add
    // the 300 twice.
    ASSERT_EQ(s.getTasks().size(), 1u);
    EXPECT_EQ(s.getTasks().front()->getLeaderBoardName(), board(-1));
}

TEST_F(GameServicesTest, NothingIsQueuedWithoutAWinASignInOrABoard) {
    struct Case {
        const char* label;
        bool supported, signedIn;
        int32_t game;
        uint32_t win;
        size_t queued;
    } cases[] = {
        {"a win of 0", true, true, 2, 0, 0},
        {"not signed in", true, false, 2, 100, 0},
        {"no game services", false, true, 2, 100, 0},
        {"no board for the game", true, true, 16, 100, 1},  // the overall one still counts
    };
    for (const auto& c : cases) {
        // Each row gets its own client and, through make(), its own services, so no tasks carry
        // over from the row before.
        client = std::make_shared<testsupport::RecordingGameServices>();
        client->supported = c.supported;
        client->signedIn = c.signedIn;
        make().addScore(c.game, c.win);
        EXPECT_EQ(services->getTasks().size(), c.queued) << c.label;
    }
}

TEST_F(GameServicesTest, AFailedLoadEndsItsTaskEarlyAndAFailedSignInDoesNot) {
    client->signedIn = true;
    auto& s = make();
    s.addScore(0, 50);
    // Discards the load of board(0), so the later comparison shows only what the next task sends.
    take();
    client->failScores(board(5));  // names another board
    EXPECT_EQ(s.getTasks().size(), 2u);
    client->failScores(board(0));
    // The clock has not moved here: the failure alone ends the first task, and the poll lets the
    // second one start its 5 seconds.
    loop.poll();
    EXPECT_EQ(s.getTasks().size(), 1u);
    EXPECT_EQ(take(), (std::vector<std::string>{"load " + board(-1)}));

    // A failed sign-in names no board: the task ends at its timer.
    client->failSignIn();
    loop.poll();
    EXPECT_EQ(s.getTasks().size(), 1u);
    loop.advance(4999);
    EXPECT_EQ(s.getTasks().size(), 1u);
    loop.advance(1);
    loop.poll();
    EXPECT_TRUE(s.getTasks().empty());
}

TEST_F(GameServicesTest, AQueuedTaskLoadsOnceTheSignInSucceeds) {
    client->signedIn = true;
    auto& s = make();
    s.addScore(1, 20);
    client->signedIn = false;  // signed out while the first runs
    loop.advance(5000);
    // Only the load is ruled out at this point; the take() below drops whatever else was recorded
    // while signed out.
    EXPECT_TRUE(std::find(client->calls.begin(), client->calls.end(), "load " + board(-1)) == client->calls.end());
    take();
    client->succeedSignIn();
    EXPECT_EQ(take(), (std::vector<std::string>{"load " + board(-1)}));
    (void)s;
}

TEST_F(GameServicesTest, SignInStates) {
    auto& s = make();
    std::vector<std::string> heard;
    auto complete = [&](const std::optional<std::string>& id) { heard.push_back("complete " + id.value_or("-")); };
    auto error = [&] { heard.push_back("error"); };

    s.signIn(complete, error);
    EXPECT_EQ(take(), (std::vector<std::string>{"signIn"}));
    // Callbacks of a call made during a running sign-in are not kept: the failure below is heard
    // once, not twice.
    s.signIn(complete, error);  // under way: nothing
    EXPECT_TRUE(take().empty());
    client->failSignIn();
    EXPECT_EQ(heard, (std::vector<std::string>{"error"}));

    // After a failure every call fails at once without asking the service.
    heard.clear();
    s.signIn(complete, error);
    s.signIn(complete, error);
    EXPECT_EQ(heard, (std::vector<std::string>{"error", "error"}));
    EXPECT_TRUE(take().empty());

    // A screen starts a new sign-in all the same; the screen itself waits for the next tap.
    s.showLeaderBoard(board(2));
    EXPECT_EQ(take(), (std::vector<std::string>{"signIn"}));
    heard.clear();
    client->succeedSignIn();
    // The callback comes from an earlier signIn() call, as showLeaderBoard() takes none. It
    // survives the failures and is called once.
    EXPECT_EQ(heard, (std::vector<std::string>{"complete p1"}));
    s.showLeaderBoard(board(2));
    s.showAchievements();
    EXPECT_EQ(take(), (std::vector<std::string>{"showLeaderboard " + board(2), "showAchievements"}));

    // Signed in: no new sign-in and no second completion.
    heard.clear();
    s.signIn(complete, error);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(take().empty());
}

TEST_F(GameServicesTest, ScreensWithoutIdsOrServices) {
    auto& s = make();
    // Without a board id not even a sign-in is started, although the player is signed out.
    s.showLeaderBoard(std::nullopt);
    EXPECT_TRUE(take().empty());
    client->signedIn = true;
    s.showLeaderBoard(std::string());
    EXPECT_EQ(take(), (std::vector<std::string>{"showLeaderboard "})) << "the empty id is the general view";

    client = std::make_shared<testsupport::RecordingGameServices>();
    client->supported = false;
    // This destroys the object behind s, so only none may be used from here on.
    auto& none = make();
    bool failed = false;
    none.signIn([](const std::optional<std::string>&) {}, [&] { failed = true; });
    none.showLeaderBoard(std::string("x"));
    none.showAchievements();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(take().empty());
}

TEST_F(GameServicesTest, AchievementProgressByKind) {
    client->signedIn = true;
    auto& s = make();
    auto idsOf = [&](const char* name) { return ids.achievements.at(name); };
    struct Case {
        const Achievement* kind;
        // How many ids of each sort a kind has. Every row adds up to 4, and six rows give the
        // total of 24 checked at the end.
        size_t incremental, oneShot;
    } table[] = {
        {&Achievement::SLOT_PLAY, 3, 1},        {&Achievement::TOURNAMENT_PLAY, 3, 1},
        {&Achievement::TOURNAMENT_WIN, 3, 1},   {&Achievement::WHEEL_PLAY, 4, 0},
        {&Achievement::COMMON_BONUS_GET, 4, 0}, {&Achievement::FRIEND_BONUS_GET, 4, 0},
    };
    size_t total = 0;
    for (const auto& c : table) {
        const auto kind = idsOf(c.kind->getServerName().c_str());
        EXPECT_EQ(kind.incremental.size(), c.incremental) << c.kind->getServerName();
        EXPECT_EQ(kind.oneShot.size(), c.oneShot) << c.kind->getServerName();
        total += kind.incremental.size() + kind.oneShot.size();

        std::vector<std::string> want;
        for (const auto& id : kind.incremental) want.push_back("increment " + id + " 2");
        // A one-shot achievement has no steps, so any value above 0 unlocks it. The expected order
        // is incremental ids first, then one-shot ids.
        for (const auto& id : kind.oneShot) want.push_back("unlock " + id);
        s.incrementalAchievement(c.kind, 2);
        EXPECT_EQ(take(), want);

        want.clear();
        // The history call sets the absolute number of steps, 40, where the call above adds 2 to
        // what is there.
        for (const auto& id : kind.incremental) want.push_back("setSteps " + id + " 40");
        for (const auto& id : kind.oneShot) want.push_back("unlock " + id);
        s.setSetAchievementHistory(c.kind, 40);
        EXPECT_EQ(take(), want);
    }
    EXPECT_EQ(total, 24u);

    // No kind, a value not above 0, or a signed-out player: nothing, not even an unlock.
    s.incrementalAchievement(nullptr, 3);
    s.incrementalAchievement(&Achievement::SLOT_PLAY, 0);
    s.setSetAchievementHistory(&Achievement::SLOT_PLAY, 0);
    s.setSetAchievementHistory(&Achievement::SLOT_PLAY, -4);
    client->signedIn = false;
    s.incrementalAchievement(&Achievement::SLOT_PLAY, 1);
    EXPECT_TRUE(take().empty());
}

}  // namespace

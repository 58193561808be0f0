// App-socket events into view calls, after a real login against the dev server.
#include <gtest/gtest.h>

#include "app/domain/LimitCoinsData.h"
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using app::GameEvent;

// Feeds app-socket events to a logged-in controller and checks which view calls, flags and
// reconnects follow. The fixture logs in for real and then clears the recorded view calls and
// server arrivals, so a test sees the effects of its own events alone. Most events are dispatched
// directly. The back-off test instead lets the server push its answers over the socket and moves
// the loop's clock by hand, because there the timing is what counts.
class GameControllerSocketEvents : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        loggedIn();
        view.calls.clear();
        server->clearArrivals();
    }
    // The stored exit time is in seconds while the clock counts milliseconds.
    double nowSeconds() const { return static_cast<double>(clock.wallMs()) / 1000.0; }
};

// The view is told the balance alone, but the flag is set by either amount: a balance of 0 with 5
// in the game shows "changeMoney 0" and still counts as having money.
TEST_F(GameControllerSocketEvents, CoinsGoToTheViewAndSetTheCoinFlag) {
    struct Case {
        uint32_t balance, inGame;
        bool hasMoney;
    };
    for (const Case c : {Case{10, 0, true}, Case{0, 5, true}, Case{0, 0, false}}) {
        app::AddCoinsData d;
        d.couinsInBalance = c.balance;
        d.couinsInGame = c.inGame;
        dispatch(GameEvent::CHANGE_COINS, d);
        EXPECT_EQ(view.calls.back(), "changeMoney " + std::to_string(c.balance));
        EXPECT_EQ(controller->hasMoney(), c.hasMoney);
    }
    dispatch(GameEvent::CHANGE_COINS);  // no data
    EXPECT_EQ(view.calls.back(), "changeMoney none");
    EXPECT_FALSE(controller->hasMoney());
}

TEST_F(GameControllerSocketEvents, ACoinLimitOpensItsWindowOnlyInASlotAndUnlessSilenced) {
    // Returns the view calls of this one event, since the list is cleared before each dispatch.
    auto limit = [&](int32_t delta) {
        app::LimitCoinsData d;
        d.delta = delta;
        view.calls.clear();
        dispatch(GameEvent::LIMIT_COINS, d);
        return view.calls;
    };
    EXPECT_TRUE(limit(0).empty());  // the slot list is shown
    view.slotId = 12;
    // The stored 1 silences the window for a delta of -5 and no other: 0 and 9 still open theirs,
    // each with its own text.
    app::LocalDataManager::save(app::LocalDataManager::createKey("key_show_pop_up_money_limit_2"), rt::Value(1));
    EXPECT_TRUE(limit(-5).empty());
    EXPECT_EQ(limit(0), (std::vector<std::string>{"showGameInfoWindow DIVIDE_500000"}));
    EXPECT_EQ(limit(9), (std::vector<std::string>{"showGameInfoWindow DIVIDE_800000"}));
}

TEST_F(GameControllerSocketEvents, ABigWinAsksForTheRatingPrompt) {
    struct Case {
        uint32_t win, bet;
        bool rate;
    };
    // The prompt comes from a win of three times the bet: 30 on 10 reaches it, 29 does not, and 0
    // on 0 does because 0 is not less than 3 times 0.
    for (const Case c : {Case{30, 10, true}, Case{29, 10, false}, Case{0, 0, true}}) {
        app::WinSpin w;
        w.win = c.win;
        w.bet = c.bet;
        view.calls.clear();
        dispatch(GameEvent::WIN_SPIN, w);
        // The win itself has to be the first call, ahead of a rating prompt.
        EXPECT_EQ(view.calls.front(), "onWinSpin " + std::to_string(c.win));
        EXPECT_EQ(view.has("rateApp 00"), c.rate) << c.win << " " << c.bet;
    }
}

// The flag lasts for one session answer. A kept session uses it up silently, so the loss after it
// shows nothing; a lost one opens the window, and a second loss finds the flag already cleared.
TEST_F(GameControllerSocketEvents, ALostSessionAfterAReopenIsShownOnceAndTheFlagClears) {
    view.slotId = 4;
    controller->setStatusReconnectMessage(true);
    dispatch(GameEvent::SET_SESSION, true);  // kept: only clears
    dispatch(GameEvent::SET_SESSION, false);
    EXPECT_TRUE(view.calls.empty());
    controller->setStatusReconnectMessage(true);
    dispatch(GameEvent::SET_SESSION, false);
    dispatch(GameEvent::SET_SESSION, false);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showInfoWindow GAME_RECONNECT_ERROR_TYPE"}));
}

// The second item is the step and the third the kind, which the view gets in reverse order. A step
// that is no number becomes 0, an unknown kind "none", and a list of two items is ignored.
TEST_F(GameControllerSocketEvents, AnAchievementOfThreeItemsStepsItsKind) {
    dispatch(GameEvent::SET_ACHIEVEMENT, std::vector<std::string>{"a1", "4", "achive_wheel_spin"});
    dispatch(GameEvent::SET_ACHIEVEMENT, std::vector<std::string>{"a2", "x", "no_such"});
    dispatch(GameEvent::SET_ACHIEVEMENT, std::vector<std::string>{"a3", "4"});
    EXPECT_EQ(view.calls, (std::vector<std::string>{"incrementalAchievement achive_wheel_spin 4",
                                                    "incrementalAchievement none 0"}));
}

TEST_F(GameControllerSocketEvents, ADuplicateSessionReconnectsAtOnceOnlyWithin60SecondsOrForAGuest) {
    // A player with a social login.
    app::UserAuth social(std::string(kVendor), std::string("5"), std::string("k"), std::string("ios"),
                         std::string("fb"));
    // The network name "fb" makes this a social player. As a guest it would reconnect in all four
    // cases below.
    controller->getNetworkController()->setUserAuth(social);
    struct Case {
        const char* name;
        const char* type;
        std::optional<double> secondsAgo;
        bool reconnects;
    };
    const std::vector<Case> cases = {
        {"open 60 s after", GameEvent::ERROR_SERVER_DUPLICATE_OPEN, 60, true},
        {"open 61 s after", GameEvent::ERROR_SERVER_DUPLICATE_OPEN, 61, false},
        {"open without a stored time", GameEvent::ERROR_SERVER_DUPLICATE_OPEN, std::nullopt, false},
        {"close 1 s after", GameEvent::ERROR_SERVER_DUPLICATE_CLOSE, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps an earlier exit time from leaking into the one
        // that must have none.
        app::LocalDataManager::resetForTests();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage / c.name));
        if (c.secondsAgo)
            app::LocalDataManager::save(app::LocalDataManager::LAST_EXIT_TIME, rt::Value(nowSeconds() - *c.secondsAgo));
        view.calls.clear();
        dispatch(c.type);
        // The session ends either way. After that exactly one of the two calls is expected: the
        // synchronization window for a reconnect, or "duplicateOpen" when the player is left to
        // decide.
        EXPECT_FALSE(controller->isInitUser());
        EXPECT_EQ(view.has("showSynchronizationWindow START_GAME"), c.reconnects);
        EXPECT_EQ(view.has("duplicateOpen"), !c.reconnects);
    }
    // A guest always reconnects, as a reconnection of the app socket.
    app::UserAuth guest(std::string(kVendor), std::string("6"), std::string("k"));
    controller->getNetworkController()->setUserAuth(guest);
    view.calls.clear();
    // The close event did not reconnect the social player even 1 s after the exit, so the
    // reconnect here comes from being a guest.
    dispatch(GameEvent::ERROR_SERVER_DUPLICATE_CLOSE);
    EXPECT_TRUE(view.has("showSynchronizationWindow START_GAME"));
    EXPECT_FALSE(view.has("duplicateOpen"));
}

// A server that answered every new session with "AD" used to get some thirty full logins a
// second. The first reconnect is at once, the next ones within a minute wait longer each time.
TEST_F(GameControllerSocketEvents, RepeatedDuplicateSessionsBackOffFromOneToThirtySeconds) {
    // Counts the socket lines that start with 'a' or 'c' and contain a '|', which is how this test
    // recognizes an authentication.
    auto authentications = [&] {
        size_t n = 0;
        for (const auto& a : server->socketLines()) {
            if (!a.line.empty() && (a.line[0] == 'a' || a.line[0] == 'c') && a.line.find('|') != std::string::npos) ++n;
        }
        return n;
    };
    // Eight refusals, for the first authentication and the seven delayed ones in the loop below.
    // The ninth finds the script empty.
    for (int i = 0; i < 8; ++i) server->scriptAuth(devserver::ScriptStep::reply("AD"));
    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    server->clearArrivals();
    view.calls.clear();
    // A guest reconnects on every duplicate answer.
    ASSERT_TRUE(server->pushLine(clients[0].clientId, "AD"));
    ASSERT_TRUE(pump([&] { return authentications() == 1; }));  // the first at once
    size_t expected = 1;
    // The wait doubles from 1000 to 16000 ms. The next step would be 32000, so it is held at 30000
    // and stays there.
    for (const double delay : {1000.0, 2000.0, 4000.0, 8000.0, 16000.0, 30000.0, 30000.0}) {
        SCOPED_TRACE(delay);
        // The duplicate answer to this authentication has been handled.
        ASSERT_TRUE(pump([&] { return view.count("showSynchronizationWindow START_GAME") == expected + 1; }));
        // Stops one millisecond short to show that nothing goes early; the last millisecond then
        // releases it. The answer must have been handled before this, or the wait would not have
        // begun yet.
        loop.advance(delay - 1);
        settle();
        EXPECT_EQ(authentications(), expected);
        loop.advance(1);
        ++expected;
        ASSERT_TRUE(pump([&] { return authentications() == expected; }));
    }
    // The script has run out: the next session is accepted.
    ASSERT_TRUE(pump([&] { return view.count("showSynchronizationWindow START_GAME") == 9; }));
    // The eighth refusal has started one more wait at the longest delay. Letting it pass sends the
    // ninth authentication, which is accepted.
    loop.advance(app::GameController::DUPLICATE_MAX_DELAY_MS);
    ASSERT_TRUE(pump([&] { return authentications() == 9 && controller->isInitUser(); }));
    // After a quiet minute the first reconnect is at once again.
    loop.advance(app::GameController::DUPLICATE_QUIET_MS + 1);
    // Starts the count from zero again. The clients are listed anew because the reconnects have
    // replaced the connection known at the start.
    server->clearArrivals();
    for (const auto& c : server->appClients()) server->pushLine(c.clientId, "AD");
    // The loop is not advanced by a delay here, so an authentication can arrive only if the
    // back-off has been reset.
    ASSERT_TRUE(pump([&] { return authentications() == 1; }));
}

// A client id that arrives once the user is initialized is not passed on. The reconnect makes the
// next init a first one again, and that hands the view exactly one id.
TEST_F(GameControllerSocketEvents, TheClientIdIsTakenOncePerFirstInit) {
    dispatch(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER, int32_t{77});
    EXPECT_EQ(view.count("setClientId"), 0u);
    controller->reconnect();
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
    EXPECT_EQ(view.count("setClientId"), 1u);
}

// The failure ends the initialized state, and the server error window is the sole view call: no
// synchronization window, so no reconnect is shown.
TEST_F(GameControllerSocketEvents, AnAuthenticationFailureIsANetworkError) {
    dispatch(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER);
    EXPECT_FALSE(controller->isInitUser());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showErrorWindow server"}));
}

}  // namespace
}  // namespace lobbytest

// The app socket against the dev server's socket service over loopback: authentication and its
// one re-send, pings, acknowledgements, the server's messages, time-outs, closes and reconnects.
#include "app/server/SocketServer.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameEvent.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/LimitCoinsData.h"
#include "app/domain/WinSpin.h"
#include "devserver/ScriptStep.h"
#include "tests/app/server/ServerTestHarness.h"
#include "tests/support/LoopbackTcpServer.h"

namespace servertest {
namespace {

using app::GameEvent;
using app::SocketServer;
using devserver::ScriptStep;

// makeSocket listens for these types, so an event missing from this list would go unnoticed by the
// checks that seen is empty.
const char* const kAllTypes[] = {GameEvent::CONNECTED_TO_SOCKET_SERVER,
                                 GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER,
                                 GameEvent::CHANGE_COINS,
                                 GameEvent::LIMIT_COINS,
                                 GameEvent::SET_ACHIEVEMENT,
                                 GameEvent::ERROR_AUTH_ON_SOCKET_SERVER,
                                 GameEvent::ERROR_SERVER_DUPLICATE_OPEN,
                                 GameEvent::ERROR_SERVER_DUPLICATE_CLOSE,
                                 GameEvent::SOCKET_ERROR,
                                 GameEvent::WIN_SPIN,
                                 GameEvent::TOURNAMENT_CHANGE,
                                 GameEvent::SET_SESSION};

// One raised event, copied so that it can be examined after the dispatch is over.
struct Seen {
    std::string type;
    std::any data;
    bool connected = false;  // the socket's state when the event was raised
};

// Adds a client socket and a known guest user to the running dev server. Events from each socket
// made here land in seen in the order they were raised, while the server keeps the lines it
// received; most tests compare the two sides.
class SocketServerTest : public ServerTest {
protected:
    std::unique_ptr<SocketServer> socket;
    std::vector<Seen> seen;
    devserver::User* user = nullptr;

    // The base comes first because it creates the server used here. Credit on authentication is
    // off, so that the coin events counted in the tests come just from lines they push themselves.
    void SetUp() override {
        ServerTest::SetUp();
        user = &server->addGuest(kVendor);
        server->setCreditOnAuth(false);
        socket = makeSocket(server->appSocketPort());
    }
    // The client is destroyed while the server and the loop it was given still exist.
    void TearDown() override {
        socket.reset();
        ServerTest::TearDown();
    }

    // Also used for extra sockets on other ports. They record into the same seen, so a test with
    // two sockets cannot tell their events apart by the record.
    std::unique_ptr<SocketServer> makeSocket(uint16_t port) {
        auto s = std::make_unique<SocketServer>(&loop);
        s->setParams("127.0.0.1", port, port);
        // The listeners ask the socket that raised the event, which need not be the member socket:
        // some tests keep theirs in a local variable.
        SocketServer* raw = s.get();
        for (const char* type : kAllTypes) {
            s->addEventListener(type, [this, raw](rt::Event& e) {
                seen.push_back({e.type, e.data, raw->connected()});
            });
        }
        return s;
    }

    size_t count(const std::string& type) const {
        size_t n = 0;
        for (const auto& s : seen)
            if (s.type == type) ++n;
        return n;
    }
    // The cast throws if an event carries another type than T, so reading the payloads also checks
    // their type. T must match exactly, as with int32_t for the client id.
    template <class T>
    std::vector<T> payloads(const std::string& type) const {
        std::vector<T> out;
        for (const auto& s : seen) {
            if (s.type == type) out.push_back(std::any_cast<T>(s.data));
        }
        return out;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& a : server->socketLines()) out.push_back(a.line);
        return out;
    }
    // The line is the letter followed directly by the first field, as in "atolvane|gp|", then the
    // user id and the key. "a" opens a first connection and "c" a reconnect.
    std::string authLine(char letter = 'a') const {
        return std::string(1, letter) + "tolvane|gp|" + user->userId + "|" + user->authKey;
    }
    // Connects, authenticates and waits for the client id; the id.
    int authenticate(bool reconnect = false) {
        // A test may authenticate twice, so the wait below is for one id more than there were, not
        // for one left from the earlier connection.
        const size_t before = count(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER);
        socket->connectToServer(reconnect);
        EXPECT_TRUE(pump([&] { return socket->connected(); }));
        socket->auth("tolvane", "gp", user->userId, user->authKey);
        EXPECT_TRUE(pump([&] { return count(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER) > before; }));
        const auto ids = payloads<int32_t>(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER);
        // The expectations above do not end the helper when they fail, so an empty list must be
        // handled; 0 then stands for no id.
        return ids.empty() ? 0 : ids.back();
    }
    // The lengths the server's acknowledgements add up to: every byte of a burst, however the
    // reads cut it.
    int64_t acknowledgedUnits() const {
        // Lengths are in UTF-16 units. The bursts in these tests are plain ASCII, where a unit is
        // a byte, so the sum can be compared with burst.size().
        int64_t units = 0;
        for (const auto& a : server->acknowledgements()) units += a.length;
        return units;
    }
    // Counts from the last clearArrivals(), so a test that clears starts again at 1.
    bool waitAcks(size_t n) {
        return pump([&] { return server->acknowledgements().size() >= n; });
    }
};

TEST_F(SocketServerTest, AuthenticatesThenPingsAndAcknowledgesTheClientId) {
    socket->connectToServer(false);
    ASSERT_TRUE(pump([&] { return count(GameEvent::CONNECTED_TO_SOCKET_SERVER) == 1; }));
    socket->auth("tolvane", "gp", user->userId, user->authKey);
    // The acknowledgement is the last of the three lines the client sends here, so once it has
    // arrived the other two can be checked as well.
    ASSERT_TRUE(waitAcks(1));
    const int id = payloads<int32_t>(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER).at(0);
    EXPECT_GT(id, 0);
    ASSERT_GE(lines().size(), 3u);
    EXPECT_EQ(lines()[0], authLine());
    EXPECT_EQ(lines()[1], "p");
    // The line end counts: for an id of 7 the server's line is "AO7\n", and the acknowledgement is
    // "pA4".
    EXPECT_EQ(lines()[2], "pA" + std::to_string(("AO" + std::to_string(id) + "\n").size()));
    EXPECT_TRUE(socket->isPinging());

    // A ping every 15 s; the pong is not acknowledged.
    server->clearArrivals();
    // One millisecond short of the interval and then the last one, so that a ping sent too early
    // fails as well as one sent too late.
    loop.advance(14999);
    EXPECT_TRUE(lines().empty());
    loop.advance(1);
    ASSERT_TRUE(pump([&] { return lines().size() == 1; }));
    EXPECT_EQ(lines()[0], "p");
    loop.advance(15000);
    ASSERT_TRUE(pump([&] { return lines().size() == 2; }));
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{"p", "p"}));
    EXPECT_TRUE(server->acknowledgements().empty());
}

TEST_F(SocketServerTest, TheAuthenticationGoesOnceMoreAfterFiveSecondsWithoutAnAnswer) {
    // Two silences are scripted, one for the first line and one for its re-send. With just one,
    // the re-send would be answered and the round would end there.
    server->scriptAuth(ScriptStep::silence());
    server->scriptAuth(ScriptStep::silence());
    socket->connectToServer(false);
    ASSERT_TRUE(pump([&] { return socket->connected(); }));
    socket->auth("tolvane", "gp", user->userId, user->authKey);
    ASSERT_TRUE(pump([&] { return lines().size() == 1; }));
    loop.advance(4999);
    settle();
    EXPECT_EQ(lines().size(), 1u);
    loop.advance(1);
    ASSERT_TRUE(pump([&] { return lines().size() == 2; }));
    EXPECT_EQ(lines()[1], authLine());
    // Long enough for several more re-sends and for a ping. Neither comes: there is one re-send in
    // a round, and pinging waits for the client id.
    loop.advance(20000);
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{authLine(), authLine()}));

    // A new call makes a new round: its answer stops the re-send.
    server->clearArrivals();
    // Both scripted silences are used up, so the server answers this call normally.
    socket->auth("tolvane", "gp", user->userId, user->authKey);
    ASSERT_TRUE(pump([&] { return count(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER) == 1; }));
    loop.advance(5000);
    settle();
    // The authentication lines are counted on their own, because after the answer the client also
    // sends a ping and an acknowledgement.
    size_t authLines = 0;
    for (const auto& l : lines())
        if (l == authLine()) ++authLines;
    EXPECT_EQ(authLines, 1u);
}

TEST_F(SocketServerTest, AReconnectAuthenticatesWithC) {
    // The flag passed on connecting picks the letter; the call to auth() is the same in both
    // cases.
    authenticate(true);
    EXPECT_EQ(lines().at(0), authLine('c'));
    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_TRUE(clients[0].reconnect);
}

TEST_F(SocketServerTest, ServerMessagesBecomeEventsAndAreAcknowledgedWithTheirUtf16Length) {
    const int id = authenticate();
    ASSERT_TRUE(waitAcks(1));
    // Removes the lines and the acknowledgement of the authentication, so that the counts below
    // start from zero.
    server->clearArrivals();
    struct Push {
        std::string line;
        char ackLetter;  // 0: none
        size_t units;    // the acknowledged length, its line end included
    };
    // The server adds the line end: "C100|50" is 7 characters and is acknowledged as 8. In the "T"
    // line the three Cyrillic letters are one unit each and the emoji two, so 1 + 3 + 1 + 2 + 1 =
    // 8. Acknowledging does not depend on an event: the repeated win, the achievements with four
    // fields and the unknown "Z" raise nothing but are still answered.
    const std::vector<Push> pushes = {
        {"C100|50", 'C', 8},
        {"C-5|-7|T|T", 'C', 11},
        {"C1|2|F|T", 'C', 9},
        {"F-20|1000", 'F', 10},
        {"W10|2|10|0|0|1.5|3", 'W', 19},
        {"W10|2|10|0|0|1.5|3", 'W', 19},
        {"W7|1", 'W', 5},
        {"RT", 'R', 3},
        {"R", 'R', 2},
        {"RTT", 'R', 4},
        {"H1|5|a|2|6|b", 'H', 13},
        {"H1|5|a|3|1|c", 'H', 13},
        {"H1|2|3|4", 'H', 9},
        {"P", 0, 0},
        {"T\xD0\x9F\xD1\x80\xD0\xB8|\xF0\x9F\x98\x80", 'T', 8},
        {"Zsomething", 'Z', 11},
    };
    size_t acks = 0;
    for (const auto& p : pushes) {
        ASSERT_TRUE(server->pushLine(id, p.line));
        if (p.ackLetter != 0) {
            ++acks;
            // Waiting after each push keeps the pairs in step, so back() is the acknowledgement of
            // this very line.
            ASSERT_TRUE(waitAcks(acks)) << p.line;
            EXPECT_EQ(server->acknowledgements().back().letter, p.ackLetter) << p.line;
            EXPECT_EQ(server->acknowledgements().back().length, static_cast<int64_t>(p.units)) << p.line;
        } else {
            // There is nothing to wait for when no answer is expected, so the loop runs for a
            // while and the count must not have moved.
            settle();
            EXPECT_EQ(server->acknowledgements().size(), acks) << p.line;
        }
    }

    const auto coins = payloads<app::AddCoinsData>(GameEvent::CHANGE_COINS);
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(coins[0].couinsInBalance, 100u);
    EXPECT_EQ(coins[0].couinsInGame, 50u);
    EXPECT_FALSE(coins[0].isBonus);
    EXPECT_FALSE(coins[0].isOffer);
    EXPECT_TRUE(coins[0].isQuickAdd);  // the first since "AO"
    // The line was "C-5|-7|T|T"; a negative amount is read as 0 and does not wrap to a huge
    // unsigned one.
    EXPECT_EQ(coins[1].couinsInBalance, 0u);
    EXPECT_EQ(coins[1].couinsInGame, 0u);
    EXPECT_TRUE(coins[1].isBonus);
    EXPECT_TRUE(coins[1].isOffer);
    EXPECT_FALSE(coins[1].isQuickAdd);
    EXPECT_FALSE(coins[2].isBonus);
    EXPECT_TRUE(coins[2].isOffer);

    const auto limits = payloads<app::LimitCoinsData>(GameEvent::LIMIT_COINS);
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].delta, -20);
    EXPECT_EQ(limits[0].gameCredit, 1000u);

    const auto wins = payloads<app::WinSpin>(GameEvent::WIN_SPIN);
    ASSERT_EQ(wins.size(), 2u);  // the repeated one raised nothing
    EXPECT_EQ(wins[0].win, 10u);
    EXPECT_EQ(wins[0].bet, 2u);
    EXPECT_EQ(wins[0].mainWin, 10u);
    EXPECT_DOUBLE_EQ(wins[0].risk, 1.5);
    EXPECT_EQ(wins[0].freeSpinsCount, 3u);
    EXPECT_EQ(wins[1].win, 7u);
    // "W7|1" ends before the risk field, and the missing value reaches the listener as NaN.
    EXPECT_TRUE(std::isnan(wins[1].risk));

    // Just "RT" means true. "R" and "RTT" both give false, and each still raises its event.
    EXPECT_EQ(payloads<bool>(GameEvent::SET_SESSION), (std::vector<bool>{true, false, false}));

    const auto achievements = payloads<std::vector<std::string>>(GameEvent::SET_ACHIEVEMENT);
    // An event is raised for each new achievement, not for each line. The first line brings 1 and
    // 2, the second repeats 1 and adds 3, and the third is malformed, which makes three events.
    ASSERT_EQ(achievements.size(), 3u);
    EXPECT_EQ(achievements[0], (std::vector<std::string>{"1", "5", "a"}));
    EXPECT_EQ(achievements[1], (std::vector<std::string>{"2", "6", "b"}));
    EXPECT_EQ(achievements[2], (std::vector<std::string>{"3", "1", "c"}));

    const auto news = payloads<std::vector<std::string>>(GameEvent::TOURNAMENT_CHANGE);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0], (std::vector<std::string>{"\xD0\x9F\xD1\x80\xD0\xB8", "\xF0\x9F\x98\x80"}));

    // The set of raised achievements and the last win survive a reconnect.
    socket->closeConnection();
    const int again = authenticate(true);
    // Achievement 3 was raised on the earlier connection and 4 is new, so this line adds a single
    // event. The win on the next line equals the last one from before the reconnect.
    ASSERT_TRUE(server->pushLine(again, "H3|2|c|4|1|d"));
    ASSERT_TRUE(server->pushLine(again, "W7|1"));
    ASSERT_TRUE(pump([&] { return count(GameEvent::SET_ACHIEVEMENT) == 4; }));
    // The wait above ends with the achievement. The win was sent after it and needs time to arrive
    // before its absence means anything.
    settle();
    EXPECT_EQ(payloads<std::vector<std::string>>(GameEvent::SET_ACHIEVEMENT).back(),
              (std::vector<std::string>{"4", "1", "d"}));
    EXPECT_EQ(count(GameEvent::WIN_SPIN), 2u);
}

TEST_F(SocketServerTest, SeveralMessagesInOneArrivalAreHandledOneByOne) {
    const int id = authenticate();
    ASSERT_TRUE(waitAcks(1));
    server->clearArrivals();
    // Sent as written, with no line end added, so the test decides where the lines end.
    ASSERT_TRUE(server->pushRaw(id, "C1|0\nC22|0\n\nRT\n"));
    ASSERT_TRUE(waitAcks(3));
    settle();
    const auto& acks = server->acknowledgements();
    ASSERT_EQ(acks.size(), 3u);  // the empty line is no message
    EXPECT_EQ(acks[0].letter, 'C');
    // Each line is acknowledged with its own length: "C1|0\n" is 5, "C22|0\n" is 6 and "RT\n" is
    // 3.
    EXPECT_EQ(acks[0].length, 5);
    EXPECT_EQ(acks[1].letter, 'C');
    EXPECT_EQ(acks[1].length, 6);
    EXPECT_EQ(acks[2].letter, 'R');
    EXPECT_EQ(acks[2].length, 3);
    const auto coins = payloads<app::AddCoinsData>(GameEvent::CHANGE_COINS);
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0].couinsInBalance, 1u);
    EXPECT_EQ(coins[1].couinsInBalance, 22u);
    EXPECT_EQ(payloads<bool>(GameEvent::SET_SESSION), (std::vector<bool>{true}));

    // Without a line end an arrival is one message.
    ASSERT_TRUE(server->pushRaw(id, "Tend"));
    ASSERT_TRUE(waitAcks(4));
    EXPECT_EQ(server->acknowledgements()[3].letter, 'T');
    // No line end was sent, so none is counted: "Tend" is 4.
    EXPECT_EQ(server->acknowledgements()[3].length, 4);
}

// A burst of a megabyte used to be handled in one go: the loop served nothing else for a minute.
TEST_F(SocketServerTest, ABurstIsHandledABoundedNumberOfMessagesPerTurn) {
    const int id = authenticate();
    ASSERT_TRUE(waitAcks(1));
    server->clearArrivals();
    seen.clear();
    const size_t messages = 5000;
    std::string burst;
    for (size_t i = 1; i <= messages; ++i) burst += "C" + std::to_string(i) + "|0\n";
    // Each turn that handles messages leaves room for others: a call posted at the first one
    // runs after at most one turn's worth.
    std::optional<size_t> handledWhenOthersRan;
    socket->addEventListener(GameEvent::CHANGE_COINS, [&](rt::Event&) {
        // The call is posted once, at the first credit. When it runs, it notes how many credits
        // were handled before the loop got to it.
        if (count(GameEvent::CHANGE_COINS) != 1) return;
        loop.post([&] { handledWhenOthersRan = count(GameEvent::CHANGE_COINS); });
    });
    ASSERT_TRUE(server->pushRaw(id, burst));
    // Every byte is acknowledged, however the reads cut the burst.
    ASSERT_TRUE(pump([&] { return acknowledgedUnits() == static_cast<int64_t>(burst.size()); }));
    ASSERT_TRUE(handledWhenOthersRan.has_value());
    // The bound leaves room for the turn that was under way and one more, so the test does not
    // depend on where in a turn the first credit fell.
    EXPECT_LE(*handledWhenOthersRan, 2 * SocketServer::MESSAGES_PER_TURN);
    EXPECT_GE(count(GameEvent::CHANGE_COINS), messages - 20);  // a line cut by a read is two messages
    EXPECT_TRUE(socket->connected());
}

// A burst that piles up while earlier messages are handled was taken from the socket, logged and
// split in one turn as a whole (a megabyte held the loop for a quarter of a second): each turn
// now takes a bounded part, cut after a whole line, so no line breaks where the bound falls.
TEST_F(SocketServerTest, ABurstThatPiledUpIsReadABoundedPartPerTurnCutAfterWholeLines) {
    const int id = authenticate();
    ASSERT_TRUE(waitAcks(1));
    server->clearArrivals();
    seen.clear();
    // The log must hold the whole burst. If older text were dropped to make room, the offset in
    // start would no longer point at the beginning of this test's entries.
    app::Log::getInstance().setMaxTextBytes(64u << 20);
    const size_t start = logText().size();
    std::string burst;
    size_t messages = 0;
    while (burst.size() < (1u << 20)) burst += "C" + std::to_string(100000 + ++messages) + "|0\n";
    // Each line is 10 bytes, such as "C100001|0\n", so a little over a mebibyte takes 104858 of
    // them, far more than one turn may read.
    ASSERT_TRUE(server->pushRaw(id, burst));
    ASSERT_TRUE(pump([&] { return acknowledgedUnits() == static_cast<int64_t>(burst.size()); }));
    // Each read is logged as one response: none is larger than the bound and the line it finished.
    const std::string text = logText().substr(start);
    // The limit goes back to its default after the text has been copied, so the entries measured
    // below do not depend on it.
    app::Log::getInstance().setMaxTextBytes(app::Log::DEFAULT_MAX_TEXT_BYTES);
    const std::string marker = "socket_server: response: ";
    size_t reads = 0, largest = 0;
    // Walks through the logged responses and measures each from the end of its marker, keeping the
    // largest.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t body = at + marker.size();
        // Up to the read's own last line break and the log's, or (a line the connection cut) up to
        // the next entry, its time stamp included.
        const size_t end = std::min({text.find("\n\n", body), text.find("socket_server: ", body), text.size()});
        largest = std::max(largest, end - body);
        ++reads;
    }
    // If no read exceeds the bound, there must be at least this many. A smaller number would mean
    // that some turn took more than its part.
    EXPECT_GE(reads, burst.size() / SocketServer::READ_BYTES_PER_TURN);
    // A read may run past the bound to finish its line. With lines of 10 bytes, 64 is ample for
    // that.
    EXPECT_LE(largest, SocketServer::READ_BYTES_PER_TURN + 64);
    // Every credit whole: only the connection's own cuts may split a line.
    EXPECT_GE(count(GameEvent::CHANGE_COINS), messages - 20);
    EXPECT_TRUE(socket->connected());
}

// Messages read on a connection that then closes are not handled on the next one.
TEST_F(SocketServerTest, MessagesOfAClosedConnectionAreDropped) {
    const int id = authenticate();
    ASSERT_TRUE(waitAcks(1));
    seen.clear();
    std::string burst;
    // Ten turns' worth, so plenty of messages are still waiting when the first one closes the
    // connection.
    for (size_t i = 0; i < 10 * SocketServer::MESSAGES_PER_TURN; ++i) burst += "C7|0\n";
    // The connection is closed from inside the handling of a message, while the rest of the same
    // turn's messages are already split.
    socket->addEventListener(GameEvent::CHANGE_COINS, [&](rt::Event&) {
        if (count(GameEvent::CHANGE_COINS) == 1) socket->closeConnection();
    });
    ASSERT_TRUE(server->pushRaw(id, burst));
    ASSERT_TRUE(pump([&] { return count(GameEvent::CHANGE_COINS) >= 1; }));
    settle();
    EXPECT_EQ(count(GameEvent::CHANGE_COINS), 1u);
    // A new connection would bring out any message that was kept, so the count is checked again
    // after it.
    authenticate(true);
    settle();
    EXPECT_EQ(count(GameEvent::CHANGE_COINS), 1u);
}

TEST_F(SocketServerTest, SilenceAfterTheLastLineClosesWithoutAnEventOnEveryConnection) {
    // Without pongs the server's "AO" line stays the last one received, and the 60 seconds run
    // from there. The client's own pings do not extend them.
    server->setAnswerPings(false);
    authenticate();
    ASSERT_TRUE(waitAcks(1));
    server->clearArrivals();
    seen.clear();
    // Checked on both sides of the limit: still connected at 59999 ms, closed at 60000.
    loop.advance(59999);
    settle();
    EXPECT_TRUE(socket->connected());
    loop.advance(1);
    ASSERT_TRUE(pump([&] { return !lines().empty() && lines().back() == "x"; }));
    EXPECT_FALSE(socket->connected());
    EXPECT_FALSE(socket->isPinging());
    ASSERT_TRUE(pump([&] { return server->appClients().empty(); }));
    settle();
    // Closing after silence is the client's own doing, so no listener hears of it, not even as
    // SOCKET_ERROR.
    EXPECT_TRUE(seen.empty());

    // The next connection has its own time-out, even when the server never says a word on it.
    for (int i = 0; i < 2; ++i) server->scriptAuth(ScriptStep::silence());
    socket->connectToServer(true);
    ASSERT_TRUE(pump([&] { return socket->connected(); }));
    socket->auth("tolvane", "gp", user->userId, user->authKey);
    // This passes the five-second re-send as well, which is why two silent answers were scripted.
    // Sending the line again does not extend the time-out.
    loop.advance(59999);
    settle();
    EXPECT_TRUE(socket->connected());
    loop.advance(1);
    ASSERT_TRUE(pump([&] { return !socket->connected() && server->appClients().empty(); }));
    EXPECT_EQ(lines().back(), "x");
    EXPECT_EQ(count(GameEvent::SOCKET_ERROR), 0u);
}

TEST_F(SocketServerTest, AnsweredPingsKeepTheConnection) {
    authenticate();
    loop.advance(15000);
    // With the first step this makes 135 seconds, more than twice the 60 that silence is allowed,
    // so the connection lasts only if the pongs count as signs of life.
    for (int i = 0; i < 8; ++i) {
        const size_t pongs = server->socketLines().size();
        ASSERT_TRUE(pump([&] { return server->socketLines().size() > pongs || socket->connected(); }));
        settle();  // the pong arrives and stops the time-out
        loop.advance(15000);
    }
    EXPECT_TRUE(socket->connected());
}

TEST_F(SocketServerTest, ClosingSaysXAndRaisesNothing) {
    authenticate();
    server->clearArrivals();
    seen.clear();
    socket->closeConnection();
    EXPECT_FALSE(socket->connected());
    EXPECT_FALSE(socket->isStartConnect());
    // The "x" needs the loop to reach the server, although the client counts as closed at once.
    ASSERT_TRUE(pump([&] { return server->appClients().empty(); }));
    EXPECT_EQ(lines(), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(seen.empty());

    // A line while down sends nothing.
    socket->enabledTournament();
    // Four seconds cover the further sends a second apart that the call makes on a live
    // connection.
    loop.advance(4000);
    settle();
    EXPECT_EQ(lines(), (std::vector<std::string>{"x"}));
}

TEST_F(SocketServerTest, TheServerClosingIsASocketError) {
    const int id = authenticate();
    // The server ends the connection here. Unlike closeConnection(), this raises an event, and the
    // client is down and no longer pinging afterwards.
    ASSERT_TRUE(server->dropAppSocket(id));
    ASSERT_TRUE(pump([&] { return count(GameEvent::SOCKET_ERROR) == 1; }));
    EXPECT_FALSE(socket->connected());
    EXPECT_FALSE(socket->isPinging());
}

TEST_F(SocketServerTest, RefusalsAndDuplicatesCloseBeforeTheirEvents) {
    struct Case {
        const char* answer;
        const char* event;
    };
    for (const Case& k :
         {Case{"AD", GameEvent::ERROR_SERVER_DUPLICATE_OPEN}, Case{"AX", GameEvent::ERROR_SERVER_DUPLICATE_CLOSE},
          Case{"AE", GameEvent::ERROR_AUTH_ON_SOCKET_SERVER}}) {
        // The same socket and server serve the three cases, so both records are emptied before
        // each.
        seen.clear();
        server->clearArrivals();
        // The answer is scripted before connecting, so it is in place when the authentication line
        // arrives.
        server->scriptAuth(ScriptStep::reply(k.answer));
        socket->connectToServer(false);
        ASSERT_TRUE(pump([&] { return socket->connected(); })) << k.answer;
        socket->auth("tolvane", "gp", user->userId, user->authKey);
        ASSERT_TRUE(pump([&] { return count(k.event) == 1; })) << k.answer;
        // The state was noted while the event was raised, so false here shows that the socket was
        // closed first. A listener may therefore connect again at once.
        EXPECT_FALSE(seen.back().connected) << k.answer;
        ASSERT_TRUE(pump([&] { return !lines().empty() && lines().back() == "x"; })) << k.answer;
        settle();
        // A refusal starts no pings and is not acknowledged: after the authentication line comes
        // just the "x".
        EXPECT_EQ(lines(), (std::vector<std::string>{authLine(), "x"})) << k.answer;
        EXPECT_TRUE(server->acknowledgements().empty()) << k.answer;
        EXPECT_EQ(seen.size(), 2u) << k.answer;  // connected, then the answer's own event
    }
}

TEST_F(SocketServerTest, UnsafeSessionTextsNeverGoIntoTheLine) {
    // A bar would shift the fields and a line end would begin a second message. Blanks, control
    // characters and empty texts are refused too, in the user id or the key.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {user->userId + "|x", user->authKey}, {user->userId, "key with blank"}, {"", user->authKey}, {user->userId, ""},
        {user->userId, "key\nline"},          {"id\x01", user->authKey},
    };
    for (const auto& [uid, key] : cases) {
        seen.clear();
        server->clearArrivals();
        socket->connectToServer(false);
        ASSERT_TRUE(pump([&] { return socket->connected(); }));
        socket->auth("tolvane", "gp", uid, key);
        // No pumping is needed, as the event is raised within auth() itself.
        EXPECT_EQ(count(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER), 1u) << uid << " / " << key;
        EXPECT_FALSE(socket->connected());
        ASSERT_TRUE(pump([&] { return server->appClients().empty(); }));
        // The closing "x" may be all that was sent; no part of the refused texts is in it.
        for (const auto& l : lines()) EXPECT_EQ(l, "x");
    }
}

TEST_F(SocketServerTest, ConnectingRetriesEveryTwoSecondsThenReports) {
    const uint16_t nowhere = testsupport::LoopbackTcpServer::unusedPort(loop.io());
    auto lost = makeSocket(nowhere);
    lost->connectToServer(false);
    // Four steps of two seconds pass without a report. settle() before each step lets the refused
    // connection be noticed before the clock moves on.
    for (int step = 1; step <= 4; ++step) {
        settle();
        loop.advance(2000);
    }
    settle();
    EXPECT_EQ(count(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER), 0u);
    EXPECT_EQ(count(GameEvent::SOCKET_ERROR), 0u);  // refusals while connecting are ignored
    // The fifth step, ten seconds after the start, ends the attempts and reports. The check
    // follows without pumping because the timer itself raises the event.
    loop.advance(2000);
    EXPECT_EQ(count(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER), 1u);
    // The report is final: another ten seconds bring neither a second one nor a connection.
    loop.advance(10000);
    settle();
    EXPECT_EQ(count(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER), 1u);
    EXPECT_FALSE(lost->connected());
}

TEST_F(SocketServerTest, AServerThatComesUpDuringTheRetriesIsReached) {
    // Bound but not yet listening: connections are refused until listen().
    boost::asio::ip::tcp::acceptor acceptor(loop.io());
    // Port 0 lets the system choose a free port, and binding it keeps others from taking it while
    // the client is being refused.
    acceptor.open(boost::asio::ip::tcp::v4());
    acceptor.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    auto late = makeSocket(acceptor.local_endpoint().port());
    late->connectToServer(false);
    settle();
    loop.advance(2000);
    settle();
    EXPECT_FALSE(late->connected());

    acceptor.listen();
    boost::asio::ip::tcp::socket peer(loop.io());
    bool accepted = false;
    acceptor.async_accept(peer, [&](const boost::system::error_code& ec) { accepted = !ec; });
    // The retry at four seconds finds the port listening. The client's side and the accepted one
    // are both awaited, since they complete separately.
    loop.advance(2000);
    ASSERT_TRUE(pump([&] { return late->connected() && accepted; }));
    EXPECT_EQ(count(GameEvent::CONNECTED_TO_SOCKET_SERVER), 1u);
    // Goes past the ten-second point where failed attempts would be reported, to show that
    // connecting has ended the retries.
    loop.advance(10000);
    settle();
    EXPECT_EQ(count(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER), 0u);
    EXPECT_EQ(count(GameEvent::CONNECTED_TO_SOCKET_SERVER), 1u);
    // Locals are destroyed in reverse order, which would take peer away before the client; this
    // closes the client first.
    late.reset();
}

TEST_F(SocketServerTest, TournamentNewsIsSwitchedOnFourTimesASecondApart) {
    authenticate();
    ASSERT_TRUE(waitAcks(1));
    server->clearArrivals();
    socket->enabledTournament();
    ASSERT_TRUE(pump([&] { return lines().size() == 1; }));
    // The first "s" goes out with the call and the others after 1, 2 and 3 seconds. Before each of
    // them the count is still n - 1 at 999 ms.
    for (size_t n = 2; n <= 4; ++n) {
        loop.advance(999);
        settle();
        EXPECT_EQ(lines().size(), n - 1);
        loop.advance(1);
        ASSERT_TRUE(pump([&] { return lines().size() == n; }));
    }
    // Just over three seconds have not passed yet, well before the first ping at 15, so no "p" is
    // mixed in.
    EXPECT_EQ(lines(), (std::vector<std::string>{"s", "s", "s", "s"}));
    EXPECT_TRUE(server->appClients().at(0).tournamentNews);
}

TEST_F(SocketServerTest, TheLogShowsTheLinesWithoutTheAuthKey) {
    authenticate();
    ASSERT_TRUE(waitAcks(1));
    const std::string& text = logText();
    // The request is logged up to the bar before the key, so a log still shows which user was
    // authenticated.
    EXPECT_NE(text.find("socket_server: request =atolvane|gp|" + user->userId + "|"), std::string::npos);
    EXPECT_NE(text.find("socket_server: response: AO"), std::string::npos);
    // The search covers the whole log, not just the request line, so the key may not turn up in
    // another entry either.
    EXPECT_EQ(text.find(user->authKey), std::string::npos);
}

}  // namespace
}  // namespace servertest

/*
 * Runs a game shell through whole sessions against the math server on a loopback port and checks
 * both ends: the lines the server received, and the shell's call log, displays and socket state. A
 * test sets its parameters and calls start, or open when it needs the handshake finished first.
 * From there pump runs the event loop until a condition holds, and loop.advance moves the manual
 * clock that the timers follow. Server connections are numbered from 1 in the order they are made,
 * so a test that reconnects or starts again keeps its own count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "runtime/clip/ClipText.h"
#include "tests/app/slots_frame/SpyShell.h"
#include "tests/support/LoopbackTcpServer.h"

namespace {

using app::GameShell;
using app::QuibloButtons;
using slottest::ShellWorld;

using ShellSession = ShellWorld;

TEST_F(ShellSession, OpensWithTheHandshakeInOrderAndShowsTheMainScreen) {
    auto& s = open(params());
    const auto cmds = math.commandsOf(1);
    // Ends the test when fewer than five commands came, because begin() + 5 below would then run
    // past the end of the vector.
    ASSERT_GE(cmds.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(cmds.begin(), cmds.begin() + 5),
              (std::vector<std::string>{"OPEN", "CONF", "HELP", "GTRE", "GETF"}));
    EXPECT_EQ(received(1).front(), "OPEN OSTRAVIN 2.11 gp|user1 5");
    // The pay data went to the help pages, the strip and the main game; the still window to the
    // reels, after they were put back to rest; no "FING", since the machine came from MSG.
    const std::string help = math.linesOf(1, false)[2].substr(5);
    // help comes from index 2, the server's third line; substr(5) cuts the four-letter command and
    // its blank, which leaves the bare arguments the shell hands on.
    EXPECT_EQ(s.count("help.setData " + help), 1u);
    EXPECT_EQ(s.count("msg.setData " + help), 1u);
    EXPECT_EQ(s.count("main.onMath HELP " + help), 1u);
    const auto rails = s.entries("main.resetRails");
    ASSERT_EQ(rails.size(), 1u);
    const std::string gtre = math.linesOf(1, false)[3];
    EXPECT_EQ(s.count("main.setRails " + gtre.substr(5)), 1u);
    EXPECT_EQ(s.subgame(), GameShell::MAIN);
    EXPECT_FALSE(receivedCommand(1, "FING"));
    EXPECT_TRUE(s.infoText().empty());
    // "GTRE" also reached the main game as the active screen, after the switch.
    EXPECT_EQ(s.count("main.onMath GTRE " + gtre.substr(5)), 1u);
    // Bet 1 of 9 lines on the board, which shows the lines.
    EXPECT_EQ(s.tabloLabel(), "line");
    EXPECT_EQ(s.shown("totalBetText"), "     9");
    EXPECT_EQ(s.shown("winText"), "     9  ");
    EXPECT_EQ(s.shown("bplLText"), "1");
    // Every line sent and read went past the lobby's observer.
    EXPECT_EQ(observer.out.front(), "OPEN OSTRAVIN 2.11 gp|user1 5\n");
}

TEST_F(ShellSession, OpeningLineHasTwoBlanksBeforeTheTerminalOnlyForTheListedLengths) {
    // Length of the one-blank line "OPEN OSTRAVIN 2.11 <id> 0" is 21 + the id's length.
    struct Case {
        size_t oneBlankLength;
        bool twoBlanks;
    };
    // 34 lies between two listed lengths (26 and 42).
    const Case cases[] = {{25, false}, {26, true},   {34, false},  {42, true},
                          {250, true}, {266, false}, {267, false}, {268, true}};
    uint64_t connection = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneBlankLength);
        // For 26 the id is 26 - 21 = 5 letters; with the second blank the expected line is then 27
        // characters long.
        const std::string id(c.oneBlankLength - 21, 'x');
        auto p = params();
        p["client-id"] = id;
        p["terminal"] = "0";
        start(p);
        ++connection;
        ASSERT_TRUE(pump([&] { return !received(connection).empty(); }));
        const std::string expected = "OPEN OSTRAVIN 2.11 " + id + (c.twoBlanks ? "  " : " ") + "0";
        EXPECT_EQ(received(connection).front(), expected);
        leave();
        // Waits until the server has seen the close, so the next case does not start while this
        // session is still open.
        ASSERT_TRUE(pump([&] { return !math.session(connection)->open; }));
    }
}

TEST_F(ShellSession, AClientIdThatIsNoSingleWordNeverGoesOnTheWire) {
    // A blank, a tab, an empty id, the DEL control character and U+0085 in UTF-8. The x after \x85
    // also ends the escape: a hex digit in its place would be read as part of it.
    const char* bad[] = {"gp|a b", "gp|a\tb", "", "gp|\x7f", "gp|\xc2\x85x"};
    uint64_t connection = 0;
    for (const char* id : bad) {
        SCOPED_TRACE(id);
        auto p = params();
        p["client-id"] = id;
        start(p);
        ++connection;
        ASSERT_TRUE(pump([&] { return shell->infoText() == GameShell::TEXT_AUTH_FAILED; }));
        // The refusal happens on the client's side: the message screen reports a failed login
        // although the server was sent no line at all.
        EXPECT_TRUE(received(connection).empty());
        leave();
    }
    // The terminal is held to the same rule as the id, since "5 6" would add a further word to the
    // opening line.
    auto p = params();
    p["terminal"] = "5 6";
    start(p);
    ASSERT_TRUE(pump([&] { return shell->infoText() == GameShell::TEXT_AUTH_FAILED; }));
    EXPECT_EQ(shell->subgame(), GameShell::MSG);
    EXPECT_TRUE(received(++connection).empty());
}

TEST_F(ShellSession, EverySessionDrawsAFreshConfLine) {
    auto p = params();
    open(p);
    // The server ends the session and asks for a reconnect.
    math.pushTerm(1, "2");
    // The clock is moved only after the close has been seen, because the 5 s wait for the next
    // attempt starts with it.
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    loop.advance(5000);
    ASSERT_TRUE(pump([&] { return receivedCommand(2, "GETF"); }));
    // Sixty-four pairs, each a decimal digit followed by a letter from A to F, so " 3B" fits and "
    // B3" does not.
    const std::regex conf("CONF( [0-9][A-F]){64}");
    // Index 1 is the second line the client sent, right after "OPEN". Both sessions are compared
    // at the same place.
    const std::string first = received(1)[1];
    const std::string second = received(2)[1];
    EXPECT_TRUE(std::regex_match(first, conf)) << first;
    EXPECT_TRUE(std::regex_match(second, conf)) << second;
    // Four letters of "CONF" and 64 groups of three characters: 4 + 64 * 3 = 196.
    EXPECT_EQ(first.size(), 196u);
    EXPECT_NE(first, second);
}

TEST_F(ShellSession, ErrorLinesTestTheCodeFirstThenARefusedOpeningThenReset) {
    auto& s = open(params());
    // Code 8 is the credit limit, also for "OPEN"; the line then reaches the active screen.
    math.pushLine(1, "ERRO OPEN 8");
    ASSERT_TRUE(pump([&] { return s.count("main.onMath ERRO OPEN 8") == 1; }));
    EXPECT_EQ(s.count("main.creditLimit"), 1u);
    EXPECT_EQ(s.subgame(), GameShell::MAIN);
    EXPECT_NE(s.infoText(), GameShell::TEXT_AUTH_FAILED);

    // Any other error: win 0, buttons off, the message screen, then "RESE" and "GTRE"; the
    // replies bring the main screen back without "FING".
    s.setWin(300);
    // Enabled beforehand so that the check for a disabled button further down can tell a change
    // from the starting state.
    panel->enable(QuibloButtons::START);
    s.log.clear();
    // The server's record grows for the whole connection, so the count taken here marks where the
    // lines caused by the error begin.
    const size_t sentBefore = received(1).size();
    math.pushLine(1, "ERRO ROTA 5");
    ASSERT_TRUE(pump([&] { return s.count("main.reset") == 1; }));
    // received returns a new vector on each call; begin and end must come from this one copy, or
    // the range would span two different vectors.
    const auto all = received(1);
    const auto after = std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(sentBefore), all.end());
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[0], "RESE");
    EXPECT_EQ(after[1], "GTRE");
    EXPECT_EQ(after[2], "GETF");
    EXPECT_FALSE(receivedCommand(1, "FING"));
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::START));
    EXPECT_EQ(s.getWin(), 0);
    EXPECT_EQ(s.subgame(), GameShell::MAIN);
    EXPECT_EQ(s.count("main.onMath ERRO ROTA 5"), 0u);  // it reached no screen
}

TEST_F(ShellSession, ARefusedOpeningLeavesTheMachineOnTheMessageScreenWithTheLinkOpen) {
    // The script has to be in place before start, since "OPEN" is the first line the client sends.
    math.script("OPEN", devserver::ScriptStep::reply("ERRO OPEN 1"));
    auto& s = start(params());
    ASSERT_TRUE(pump([&] { return s.infoText() == GameShell::TEXT_AUTH_FAILED; }));
    EXPECT_EQ(s.subgame(), GameShell::MSG);
    // Comparing the whole list also proves that "CONF" and the later handshake lines were held
    // back after the refusal.
    EXPECT_EQ(received(1), (std::vector<std::string>{"OPEN OSTRAVIN 2.11 gp|user1 5"}));
    // Keep-alive answers still go out; nothing else does.
    math.pushPing(1, "7b");
    ASSERT_TRUE(pump([&] { return receivedLine(1, "PONG 7b"); }));
    // The two are the opening line and the "PONG".
    EXPECT_EQ(received(1).size(), 2u);
    EXPECT_TRUE(math.session(1)->open);
    EXPECT_TRUE(socket->connected());
}

TEST_F(ShellSession, ACreditPushShowsTheCreditPlaysAsksAndTellsTheHost) {
    auto& s = open(params());
    s.log.clear();
    math.pushAddCredit(1, 500);
    // Waits for both effects because they show up on different sides: the screen call inside the
    // client, the "CKHC" at the server. Seeing one does not mean the other has happened yet.
    ASSERT_TRUE(pump([&] { return s.count("main.onMath addc 500") == 1 && receivedCommand(1, "CKHC"); }));
    EXPECT_EQ(s.getCredit(), 500);
    EXPECT_EQ(s.shown("creditText"), "     500");
    EXPECT_EQ(sounds->playCount("add_credit"), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"creditAddedEvent"}));

    // With sound off no sound plays; the rest is the same.
    panel->enable(QuibloButtons::SOUND);
    panel->press(QuibloButtons::SOUND);
    panel->release(QuibloButtons::SOUND);
    ASSERT_TRUE(panel->triggered(QuibloButtons::SOUND));
    math.pushAddCredit(1, 750);
    // The pushed number is the new credit and not an amount to add: after 500 a push of 750 gives
    // 750, not 1250.
    ASSERT_TRUE(pump([&] { return s.getCredit() == 750; }));
    // The play count runs on from the first push, so 1 means that the second push was silent. The
    // events also run on, and there the second push does add one.
    EXPECT_EQ(sounds->playCount("add_credit"), 1u);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ShellSession, ResetAndOpeningRepliesTurnAutoplayOff) {
    auto& s = open(params());
    for (const char* reply : {"RESE", "OPEN 1"}) {
        SCOPED_TRACE(reply);
        // Switched on again in each round, because the reply of the round before turned it off.
        panel->enable(QuibloButtons::AUTOPLAY);
        panel->press(QuibloButtons::AUTOPLAY);
        panel->release(QuibloButtons::AUTOPLAY);
        ASSERT_TRUE(panel->triggered(QuibloButtons::AUTOPLAY));
        math.pushLine(1, reply);
        ASSERT_TRUE(pump([&] { return !panel->triggered(QuibloButtons::AUTOPLAY); }));
    }
    // A reset with autoplay off leaves it off.
    math.pushLine(1, "RESE");
    // Nothing visible changes when autoplay is already off, so there is no state to wait for. The
    // ping follows on the same connection, and its "PONG" shows that the reset ahead of it has
    // been handled.
    math.pushPing(1, "2");
    ASSERT_TRUE(pump([&] { return receivedLine(1, "PONG 2"); }));
    EXPECT_FALSE(panel->triggered(QuibloButtons::AUTOPLAY));
    (void)s;
}

TEST_F(ShellSession, AServerPingIsAnsweredWithItsOwnToken) {
    open(params());
    math.pushPing(1, "c0ffee12");
    ASSERT_TRUE(pump([&] { return receivedLine(1, "PONG c0ffee12"); }));
}

TEST_F(ShellSession, ALineSplitAcrossTwoReadsIsHandledOnceWhole) {
    auto& s = open(params());
    s.log.clear();
    math.pushRaw(1, "GET");
    // Makes sure the first piece was read on its own. Pushed straight after each other, the two
    // pieces could arrive in a single read and the split would not be tested.
    ASSERT_TRUE(pump([&] { return !observer.in.empty() && observer.in.back() == "GET"; }));
    EXPECT_TRUE(s.log.empty());  // nothing handled yet
    math.pushRaw(1, "C 777\nGETB 4\n");
    // The bet comes from the second line, so once it is 4 the credit line joined from both pieces
    // has been handled too.
    ASSERT_TRUE(pump([&] { return s.getBet() == 4; }));
    EXPECT_EQ(s.getCredit(), 777);
    EXPECT_EQ(s.entries("main.onMath"), (std::vector<std::string>{"main.onMath GETC 777", "main.onMath GETB 4"}));
}

TEST_F(ShellSession, ChangedIdSwitchesReconnectingOnAndGoesIntoTheNextOpening) {
    auto p = params();
    // Starts with reconnecting off, so that the 1 seen after the id change can come from the
    // change alone.
    p["reconnect"] = "0";
    open(p);
    EXPECT_EQ(shell->autoReconnect(), 0u);
    math.pushChangeId(1, "gp|user2");
    ASSERT_TRUE(pump([&] { return shell->clientId() == "gp|user2"; }));
    EXPECT_EQ(shell->autoReconnect(), 1u);
    math.pushTerm(1, "2");
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    EXPECT_EQ(shell->infoText(), GameShell::TEXT_CLOSED);
    loop.advance(5000);
    ASSERT_TRUE(pump([&] { return !received(2).empty(); }));
    EXPECT_EQ(received(2).front(), "OPEN OSTRAVIN 2.11 gp|user2 5");
    // An id that would break the line is not taken.
    math.pushChangeId(2, "gp|user3 9");
    // A refused id leaves no trace to wait for; the "PONG" to this later ping shows that the line
    // before it was handled.
    math.pushPing(2, "1");
    ASSERT_TRUE(pump([&] { return receivedLine(2, "PONG 1"); }));
    EXPECT_EQ(shell->clientId(), "gp|user2");
}

TEST_F(ShellSession, TermReconnectsOnlyForTwoWithReconnectingOn) {
    struct Case {
        const char* reconnect;
        const char* argument;
        bool reconnects;
    };
    const Case cases[] = {{"1", "2", true}, {"0", "2", false}, {"1", "1", false}, {"1", "", false}};
    uint64_t connection = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reconnect) + "/" + c.argument);
        auto p = params();
        p["reconnect"] = c.reconnect;
        start(p);
        // Kept apart from connection, which moves on by one more when the case reconnects. The
        // first case thus uses connections 1 and 2, and the second case starts at 3.
        const uint64_t first = ++connection;
        ASSERT_TRUE(pump([&] { return receivedCommand(first, "GETF"); }));
        math.pushTerm(first, c.argument);
        ASSERT_TRUE(pump([&] { return !math.session(first)->open; }));
        EXPECT_EQ(shell->infoText(), GameShell::TEXT_CLOSED);
        EXPECT_EQ(shell->subgame(), GameShell::MSG);
        EXPECT_EQ(socket->connectTimerRunning(), c.reconnects);
        if (c.reconnects) {
            loop.advance(5000);
            ++connection;
            ASSERT_TRUE(pump([&] { return receivedCommand(connection, "OPEN"); }));
        } else {
            // Four times the 5 s retry delay, so a reconnect that was wrongly scheduled would show
            // up in the connection count.
            loop.advance(20000);
            EXPECT_EQ(math.connectionCount(), connection);
        }
        leave();
        ASSERT_TRUE(pump([&] { return math.openConnections() == 0; }));
    }
}

TEST_F(ShellSession, AResetConnectionReachesTheShellAsAClose) {
    // A plain TCP peer stands in for the math server, since this test needs to break the
    // connection abruptly. It counts its connections from 0, not from 1.
    testsupport::LoopbackTcpServer peer(loop.io());
    auto p = params();
    p["port"] = std::to_string(peer.port());
    auto& s = start(p);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with "OPEN ".
    ASSERT_TRUE(pump([&] { return peer.connectionCount() == 1 && peer.received(0).rfind("OPEN ", 0) == 0; }));
    ASSERT_TRUE(socket->connected());
    ASSERT_TRUE(socket->pingTimerRunning());
    peer.reset(0);
    // An I/O error, not an end of stream: the shell still hears the close.
    ASSERT_TRUE(pump([&] { return !socket->connected(); }));
    EXPECT_EQ(s.infoText(), GameShell::TEXT_CLOSED);
    EXPECT_EQ(s.subgame(), GameShell::MSG);
    EXPECT_FALSE(socket->pingTimerRunning());
    // Reconnecting is on by default: the next attempt comes 5 s later.
    EXPECT_TRUE(socket->connectTimerRunning());
    loop.advance(5000);
    ASSERT_TRUE(pump([&] { return peer.connectionCount() == 2; }));
}

TEST_F(ShellSession, RetriesEveryFiveSecondsAndShowsTheAttempt) {
    auto p = params();
    // Nothing listens on this port, so each attempt is refused and the retry timer keeps going.
    p["port"] = std::to_string(testsupport::LoopbackTcpServer::unusedPort(loop.io()));
    auto& s = start(p);
    const std::string end = GameShell::TEXT_CONNECTING_END;
    EXPECT_EQ(s.infoText(), std::string(GameShell::TEXT_CONNECTING_BEGIN) + end);
    EXPECT_EQ(s.subgame(), GameShell::MSG);
    // The text stands centred on the message screen.
    const rt::ClipText* info = s.childText("info");
    EXPECT_TRUE(info->visible());
    // With a text height of 40, y would be 240 - 20 = 220, which puts the middle of the text at
    // 240.
    EXPECT_DOUBLE_EQ(info->y(), 240 - info->textHeight() / 2);
    EXPECT_TRUE(s.childClip("blue_screen")->visible());
    for (int n = 2; n <= 6; ++n) {
        // Stops 1 ms short of the delay to pin its exact length: for n = 2 the attempt is still 1
        // at 4999 ms and becomes 2 at 5000 ms. The first attempt shows no number, the second shows
        // "(2)".
        loop.advance(4999);
        EXPECT_EQ(socket->attempt(), static_cast<uint32_t>(n - 1));
        loop.advance(1);
        EXPECT_EQ(s.infoText(), std::string(GameShell::TEXT_CONNECTING_BEGIN) + "(" + std::to_string(n) + ")" + end);
        // Let the refusal come back before the next attempt.
        ASSERT_TRUE(pump([&] { return !socket->connecting(); }));
    }
}

TEST_F(ShellSession, ASilentServerIsLeftAtTheThirdUnansweredPing) {
    // Set before the session opens, so that no ping of this connection gets an answer.
    math.setAnswerPings(false);
    auto& s = open(params());
    const auto pings = [&] {
        size_t n = 0;
        for (const auto& l : received(1))
            if (l.rfind("PING ", 0) == 0) ++n;
        return n;
    };
    // The first tick after an arrival sends nothing; then one PING per tick.
    loop.advance(30000);
    EXPECT_EQ(pings(), 0u);
    loop.advance(30000);
    ASSERT_TRUE(pump([&] { return pings() == 1; }));
    // The newest line is the "PING" just counted; cutting its first five characters leaves the
    // token.
    const std::string token = received(1).back().substr(5);
    EXPECT_EQ(token, socket->lastPingToken());
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]+")));
    loop.advance(30000);
    ASSERT_TRUE(pump([&] { return pings() == 2; }));
    // Two unanswered pings are still tolerated. With ticks every 30 s, the pings go out at 60, 90
    // and 120 s, and the link is dropped at the third.
    EXPECT_TRUE(socket->connected());
    loop.advance(30000);
    ASSERT_TRUE(pump([&] { return pings() == 3 && !math.session(1)->open; }));
    EXPECT_FALSE(socket->connected());
    EXPECT_EQ(s.infoText(), GameShell::TEXT_CLOSED);
    // Reconnecting is on by default: the next attempt 5 s later is the second.
    loop.advance(5000);
    EXPECT_EQ(socket->attempt(), 2u);
    ASSERT_TRUE(pump([&] { return receivedCommand(2, "OPEN"); }));
}

TEST_F(ShellSession, AServerThatAnswersEveryPingKeepsTheLink) {
    open(params());
    // Twelve ticks make six minutes, three times the 120 s after which a silent server is dropped.
    for (int i = 0; i < 12; ++i) {
        loop.advance(30000);
        const size_t pongs = math.linesOf(1, false).size();
        ASSERT_TRUE(pump([&] { return socket->pingLoss() <= 0 || math.linesOf(1, false).size() > pongs; }));
        // The loss count has to be back at zero or below before the next tick, or pings whose
        // answers are merely still on their way would add up.
        ASSERT_TRUE(pump([&] { return socket->pingLoss() <= 0; }));
    }
    EXPECT_TRUE(socket->connected());
    // A single connection rules out a drop followed by a quiet reconnect.
    EXPECT_EQ(math.connectionCount(), 1u);
}

TEST_F(ShellSession, LeavingDuringASessionClosesItOnceWithoutReconnecting) {
    auto& s = open(params());
    (void)s;
    leave();
    EXPECT_FALSE(socket->connected());
    EXPECT_FALSE(socket->connectTimerRunning());
    EXPECT_FALSE(socket->pingTimerRunning());
    // The socket outlives the shell's visit, so leaving must also detach the shell from it.
    EXPECT_EQ(socket->shell(), nullptr);
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    EXPECT_TRUE(math.session(1)->closedByClient);
    // Long enough for twelve retry delays of 5 s, none of which may bring a new connection.
    loop.advance(60000);
    EXPECT_EQ(math.connectionCount(), 1u);
}

TEST_F(ShellSession, LinesReachTheRegisteredHandlersAndThenTheActiveScreen) {
    auto& s = open(params());
    std::vector<std::string> seen;
    // The handler gets the command and its argument as separate strings; joined without a blank,
    // "GETB 3" is recorded as "a GETB3".
    const auto a = s.addListener([&](const std::string& c, const std::string& t) { seen.push_back("a " + c + t); },
                                 {"GETB", "GETC"});
    s.addListener([&](const std::string& c, const std::string&) { seen.push_back("b " + c); }, {"GETB"});
    s.log.clear();
    math.pushRaw(1, "GETB 3\nGETC 9\n");
    // Waits for the second of the two lines, by which time the first has passed through as well.
    ASSERT_TRUE(pump([&] { return s.getCredit() == 9; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a GETB3", "b GETB", "a GETC9"}));
    EXPECT_EQ(s.entries("main.onMath"), (std::vector<std::string>{"main.onMath GETB 3", "main.onMath GETC 9"}));
    s.removeListener(a);
    seen.clear();
    math.pushLine(1, "GETB 2");
    ASSERT_TRUE(pump([&] { return s.getBet() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"b GETB"}));
}

TEST_F(ShellSession, RepliesAskForTheFuseAndTheBetAsTheShellOwns) {
    auto& s = open(params());
    // Changes the fuse at the server only; the shell learns of it when it asks with "GETF", so a
    // fuse of 3 shows that an answer was read.
    math.setFuse(1, 3);
    s.setWin(300);
    const size_t before = received(1).size();
    // Counts what the server has sent so far. The wait below adds 1 for the raw push, taken as one
    // entry although it holds five lines, and 4 for the answers.
    const size_t answers = math.linesOf(1, false).size();
    math.pushRaw(1, "NBET 4\nSETL 5\nSMXB 1\nROTA 1:2 3:4\nTAKE\n");
    // Four requests, and their four answers back.
    ASSERT_TRUE(pump([&] { return math.linesOf(1, false).size() >= answers + 1 + 4 && s.getFuse() == 3; }));
    const auto all = received(1);
    const auto sent = std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"GETF", "GETF", "GETB", "GETF"}));
    EXPECT_EQ(s.count("main.startRails 1:2 3:4"), 1u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "betPlayedEvent"), 1);
    // "TAKE" takes the win without touching its display.
    EXPECT_EQ(s.getWin(), 0);
    EXPECT_EQ(s.shown("winText"), "     300");
}

}  // namespace

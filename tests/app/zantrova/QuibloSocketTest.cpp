/*
 * Runs the socket against a real TCP server on the loopback address while time stands still until
 * a test moves it. Network events are waited for with pump(), and the five-second retry and
 * thirty-second keep-alive timers fire through loop.advance, so a test usually needs both, in that
 * order. FakeShell records the callbacks and takes the arriving data, and the observer sees what
 * is sent and received. The last tests cover the holder, which passes on closes and handles
 * uncaught errors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/view/zantrova/QuibloCrypt.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "runtime/core/Application.h"
#include "tests/app/slots_frame/SlotWorld.h"
#include "tests/support/LoopbackTcpServer.h"
#include "tests/support/Pump.h"

namespace {

using Calls = std::vector<std::string>;

// A shell as the socket sees it: records the callbacks and reads what arrives.
struct FakeShell : app::ISocketShell {
    // Must be set before data can arrive, as onSocketDataIn reads through it without a check.
    app::QuibloSocket* socket = nullptr;
    Calls calls;
    std::string read;
    // The answer given when a connection is lost. The value 1 asks for a new attempt; tests set 0
    // to keep the socket down.
    uint32_t reconnect = 1;
    void onReconnect(const std::string& text) override { calls.push_back("reconnect " + text); }
    void onConnect(int state) override { calls.push_back("connect " + std::to_string(state)); }
    void onDisconnect() override { calls.push_back("disconnect"); }
    void onSocketDataIn() override {
        calls.push_back("data");
        read += socket->read();
    }
    uint32_t autoReconnect() override { return reconnect; }
    size_t count(const std::string& call) const {
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
};

struct MathSocket : ::testing::Test {
    // Members are built in this order and each needs earlier ones: the loop takes the clock, the
    // server the loop's io, and the socket the loop and the observer.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    testsupport::LoopbackTcpServer server{loop.io()};
    slottest::RecordingObserver observer;
    app::QuibloSocket socket{loop, &observer};
    FakeShell shell;

    MathSocket() {
        shell.socket = &socket;
        socket.seedRandom(3);
    }
    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
    void openSession() {
        socket.connectToServer(&shell, "127.0.0.1", server.port());
        // Waits for both ends, because the shell may hear of the connection before the server has
        // accepted it. The counts are exact, so this helper suits the first session of a test. A
        // failed ASSERT here leaves the helper alone, not the calling test.
        ASSERT_TRUE(pump([&] { return shell.count("connect 1") == 1 && server.connectionCount() == 1; }));
    }
};

TEST_F(MathSocket, RetriesEveryFiveSecondsWithoutLimitAndNumbersTheAttempts) {
    const uint16_t closed = testsupport::LoopbackTcpServer::unusedPort(loop.io());
    socket.connectToServer(&shell, "127.0.0.1", closed);
    EXPECT_EQ(shell.calls, (Calls{"reconnect "}));
    Calls expected{"reconnect "};
    for (int n = 2; n <= 12; ++n) {
        // The refusal comes from the real network, so it has to be pumped in before the clock
        // moves. The first attempt has an empty text, and the second, five seconds later, is
        // reported as (2).
        ASSERT_TRUE(pump([&] { return !socket.connecting(); }));  // the refusal
        loop.advance(5000);
        expected.push_back("reconnect (" + std::to_string(n) + ")");
        EXPECT_EQ(shell.calls, expected);
    }
    EXPECT_TRUE(socket.connectTimerRunning());
    EXPECT_FALSE(socket.pingTimerRunning());
}

TEST_F(MathSocket, AConnectionReportsZeroThenOneAndStartsTheKeepAlive) {
    openSession();
    EXPECT_EQ(shell.calls, (Calls{"reconnect ", "connect 0", "connect 1"}));
    EXPECT_EQ(observer.connects, 1);  // the lobby's observer forgets the old connection's piece
    EXPECT_TRUE(socket.connected());
    EXPECT_FALSE(socket.connectTimerRunning());
    EXPECT_TRUE(socket.pingTimerRunning());
    EXPECT_EQ(socket.pingLoss(), 0);
    loop.advance(30000);  // no attempt is made any more
    EXPECT_EQ(shell.count("reconnect (2)"), 0u);
}

TEST_F(MathSocket, AfterTheServerClosesItReconnectsWithTheNextNumberOnlyWhenTheShellSaysOne) {
    struct Case {
        uint32_t answer;
        bool reconnects;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.answer);
        shell.calls.clear();
        shell.reconnect = c.answer;
        // Connections are numbered from 0 in the order they were accepted, so the count before
        // connecting is the index of the new one, which is closed below.
        const size_t before = server.connectionCount();
        socket.connectToServer(&shell, "127.0.0.1", server.port());
        ASSERT_TRUE(pump([&] { return shell.count("connect 1") == 1 && server.connectionCount() == before + 1; }));
        server.close(before);
        ASSERT_TRUE(pump([&] { return shell.count("disconnect") == 1; }));
        EXPECT_FALSE(socket.pingTimerRunning());
        // The retry is due at exactly 5000. It carries the number 2 in each case, as
        // connectToServer starts the numbering afresh, and the answers 2 and 7 count as a refusal
        // just like 0.
        loop.advance(4999);
        EXPECT_EQ(shell.count("reconnect (2)"), 0u);
        loop.advance(1);
        EXPECT_EQ(shell.count("reconnect (2)"), c.reconnects ? 1u : 0u);
        if (c.reconnects) {
            ASSERT_TRUE(pump([&] { return shell.count("connect 1") == 2; }));
        }
        socket.destroy();
    }
}

TEST_F(MathSocket, DestroyWhileConnectingStopsEverythingAndNoLateConnectionArrives) {
    socket.connectToServer(&shell, "127.0.0.1", server.port());
    socket.destroy();
    EXPECT_FALSE(socket.connectTimerRunning());
    EXPECT_FALSE(socket.pingTimerRunning());
    // An attempt started after it has connected: by then the abandoned one would have too.
    rt::TcpSocket later(loop);
    later.connect("127.0.0.1", server.port());
    ASSERT_TRUE(pump([&] { return later.connected(); }));
    ASSERT_TRUE(pump([&] { return server.connectionCount() >= 1; }));
    loop.advance(60000);
    // The shell heard of the attempt and nothing else: a connection that never opened gives no
    // disconnect either.
    EXPECT_EQ(shell.calls, (Calls{"reconnect "}));
    EXPECT_FALSE(socket.connected());
}

TEST_F(MathSocket, DestroyOnAnOpenSessionRunsTheCloseHandlingOnce) {
    openSession();
    // Set before destroy(), since closing an open session runs the same handling as a lost one,
    // including the question whether to reconnect.
    shell.reconnect = 0;  // as a shell's teardown does
    socket.destroy();
    EXPECT_EQ(shell.count("disconnect"), 1u);
    socket.destroy();
    EXPECT_EQ(shell.count("disconnect"), 1u);
    ASSERT_TRUE(pump([&] { return server.clientClosed(0); }));
    loop.advance(60000);
    EXPECT_EQ(server.connectionCount(), 1u);
    // The next machine connects the same socket again.
    FakeShell next;
    next.socket = &socket;
    socket.connectToServer(&next, "127.0.0.1", server.port());
    ASSERT_TRUE(pump([&] { return next.count("connect 1") == 1; }));
    // The earlier shell gets no callback from the new session; they go to the shell given in the
    // latest connectToServer.
    EXPECT_EQ(shell.count("connect 1"), 1u);
}

TEST_F(MathSocket, SendingGoesPastTheObserverOnlyWhileConnected) {
    // Text sent without a connection is dropped, not queued: the observer does not see it, and the
    // server later receives just the two lines sent while connected.
    socket.send("GETF\n");
    EXPECT_TRUE(observer.out.empty());
    openSession();
    socket.send("");
    EXPECT_TRUE(observer.out.empty());
    socket.send("GETF\n");
    socket.send("GETB\n");
    EXPECT_EQ(observer.out, (Calls{"GETF\n", "GETB\n"}));
    ASSERT_TRUE(pump([&] { return server.received(0) == "GETF\nGETB\n"; }));
    server.send(0, "GETF 0\nGETB 2\nGET");
    ASSERT_TRUE(pump([&] { return shell.read == "GETF 0\nGETB 2\nGET"; }));
    // What arrived together is shown as one text, unfinished piece included.
    EXPECT_EQ(observer.in, (Calls{"GETF 0\nGETB 2\nGET"}));
}

// Each tick adds one to pingLoss and sends a ping when the result is above 0. From 0 the first
// tick gives 1 and sends. Arriving data sets -1, so the next tick gives 0 and stays silent. The
// following ticks give 1, 2 and 3, each with a ping, and at 3 the socket closes, which makes four
// pings in all.
TEST_F(MathSocket, KeepAliveSendsAPingOnlyAfterAQuietPeriodAndClosesAtTheThird) {
    openSession();
    // Nothing has arrived since the session began: the first tick already sends.
    loop.advance(30000);
    ASSERT_EQ(observer.out.size(), 1u);
    EXPECT_EQ(observer.out[0], "PING " + socket.lastPingToken() + "\n");
    EXPECT_EQ(socket.pingLoss(), 1);
    // Data arriving within a period: the next tick sends nothing.
    server.send(0, "GETF 0\n");
    ASSERT_TRUE(pump([&] { return socket.pingLoss() == -1; }));
    loop.advance(30000);
    EXPECT_EQ(observer.out.size(), 1u);
    EXPECT_EQ(socket.pingLoss(), 0);
    loop.advance(30000);
    loop.advance(30000);
    EXPECT_EQ(observer.out.size(), 3u);
    EXPECT_TRUE(socket.connected());
    shell.reconnect = 0;
    loop.advance(30000);
    EXPECT_EQ(observer.out.size(), 4u);
    EXPECT_FALSE(socket.connected());
    EXPECT_EQ(shell.count("disconnect"), 1u);
    ASSERT_TRUE(pump([&] { return server.clientClosed(0); }));
    EXPECT_EQ(server.received(0).substr(0, 5), "PING ");
}

TEST_F(MathSocket, OnlyAPongWithTheLastTokenOrAServerPingMarksTheLinkAlive) {
    openSession();
    loop.advance(30000);
    ASSERT_EQ(socket.pingLoss(), 1);
    const std::string token = socket.lastPingToken();
    // One character too many makes it a different token, so the loss count must stay at 1.
    socket.pong(token + "0");
    EXPECT_EQ(socket.pingLoss(), 1);
    socket.pong(token);
    EXPECT_EQ(socket.pingLoss(), -1);
    // Two ticks are needed to get back to 1, as the accepted pong left the count at -1.
    loop.advance(30000);
    loop.advance(30000);
    ASSERT_EQ(socket.pingLoss(), 1);
    socket.ping();
    EXPECT_EQ(socket.pingLoss(), -1);
}

TEST_F(MathSocket, PingTokensAreLowerCaseHexOfTheWholePart) {
    EXPECT_EQ(app::mySocketOpen::pingToken(0), "0");
    EXPECT_EQ(app::mySocketOpen::pingToken(255.9), "ff");
    // This value is 2^32 - 2, above what a signed 32-bit integer holds, so a conversion through
    // one would spoil the token.
    EXPECT_EQ(app::mySocketOpen::pingToken(4294967294.0), "fffffffe");
}

TEST_F(MathSocket, TheHolderPassesOnOnlyTheServersCloseAndSilencesUncaughtErrors) {
    rt::Application application(loop);
    int closes = 0;
    app::QuibloCrypt holder([&] { ++closes; }, &socket);
    EXPECT_EQ(holder.getCrypt(), &socket);
    holder.setStage(&application);
    EXPECT_TRUE(application.reportUncaught("boom"));
    openSession();
    server.close(0);
    ASSERT_TRUE(pump([&] { return shell.count("disconnect") == 1; }));
    EXPECT_EQ(closes, 1);
    // The shell's answer is still 1, so the retry opens a second session. destroy() then ends that
    // one from this side: the shell hears a second disconnect, but the holder's callback stays at
    // one call.
    loop.advance(5000);
    ASSERT_TRUE(pump([&] { return shell.count("connect 1") == 2; }));  // reconnected: a new session
    socket.destroy();
    EXPECT_EQ(shell.count("disconnect"), 2u);
    EXPECT_EQ(closes, 1);  // a close from this side calls nothing
}

TEST_F(MathSocket, AnEarlierApplicationHandlerStopsTheErrorBeforeTheHolder) {
    rt::Application application(loop);
    int reported = 0;
    // Added before setStage, so this listener runs ahead of the holder's, and stopping the event
    // here keeps it from going further.
    application.addEventListener(rt::Application::UNCAUGHT_ERROR, [&](rt::Event& e) {
        ++reported;
        e.stopImmediatePropagation();
    });
    app::QuibloCrypt holder([] {}, &socket);
    holder.setStage(&application);
    EXPECT_TRUE(application.reportUncaught("boom"));
    EXPECT_EQ(reported, 1);
}

}  // namespace

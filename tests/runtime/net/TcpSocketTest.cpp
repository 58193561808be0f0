/*
 * Drives a TCP socket against a loopback server and checks which events it raises, in what order,
 * and which bytes arrive. Socket and server share one event loop, so nothing moves until a test
 * polls or pumps it. Tests therefore start an action, pump until a condition holds, then compare
 * the recorded event texts and the bytes on either side. Where silence is expected, they serve the
 * loop for a fixed while before checking.
 */
#include "runtime/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/LoopbackTcpServer.h"
#include "tests/support/Pump.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackTcpServer;
using testsupport::pumpUntil;

// Every event the socket raised, in order, with its payload as text.
struct Recorder {
    // An entry is the event type, followed by a space and the payload when there is one, as in
    // "connect" or "socketData 5".
    std::vector<std::string> events;

    void attach(rt::TcpSocket& s) {
        for (const char* type : {rt::TcpSocket::CONNECT, rt::TcpSocket::CLOSE, rt::TcpSocket::SOCKET_DATA,
                                 rt::TcpSocket::IO_ERROR, rt::TcpSocket::SECURITY_ERROR}) {
            // The listener keeps a plain pointer to this recorder, so the recorder must stay at
            // the same address while the socket can still raise events.
            s.addEventListener(type, [this](rt::Event& e) {
                std::string line = e.type;
                // dataAs yields null for a payload of another type, so an event carrying neither a
                // count nor a text is recorded as its bare type.
                if (const auto* n = e.dataAs<size_t>()) line += " " + std::to_string(*n);
                if (const auto* m = e.dataAs<std::string>()) line += " " + *m;
                events.push_back(line);
            });
        }
    }
    // Matches the bare type or the type followed by a space, so "socketData" counts "socketData 2"
    // but not a longer type name that merely starts the same way.
    size_t count(const std::string& type) const {
        size_t n = 0;
        for (const auto& e : events)
            if (e == type || e.rfind(type + " ", 0) == 0) ++n;
        return n;
    }
};

// Member order matters: the loop is built on the clock, the server and the socket on the loop.
// Destruction runs in reverse, so both are gone before the loop they use.
class TcpSocketTest : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    testsupport::TraceCapture traces;
    LoopbackTcpServer server{loop.io()};
    rt::TcpSocket socket{loop};
    Recorder rec;

    void SetUp() override { rec.attach(socket); }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void connectToServer() {
        ASSERT_TRUE(socket.connect("127.0.0.1", server.port()));
        EXPECT_TRUE(socket.connecting());
        EXPECT_FALSE(socket.connected());
        // Waits for both ends, because the client may be connected before the server has taken the
        // connection, and the tests then address it as connection 0.
        ASSERT_TRUE(pumpUntil(loop, [&] { return socket.connected() && server.connectionCount() == 1; }));
    }
    // Serves the loop for a while when nothing is expected to happen.
    void settle() {
        // The condition is never true, so the pump runs for its full 150 ms.
        pumpUntil(
            loop, [] { return false; }, 150ms);
    }
};

TEST_F(TcpSocketTest, ExchangesTextBothWaysAndSendsOnlyOnFlush) {
    connectToServer();
    EXPECT_EQ(rec.events, std::vector<std::string>{"connect"});

    socket.writeUTFBytes("héllo ");
    socket.writeUTFBytes("wörld\n");
    // Gives unflushed text a chance to leave by mistake; without this wait the check below would
    // prove nothing.
    settle();
    EXPECT_EQ(server.received(0), "") << "nothing goes out before flush";
    socket.flush();
    ASSERT_TRUE(pumpUntil(loop, [&] { return server.received(0) == "héllo wörld\n"; }));

    server.send(0, "pong\n");
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 5; }));
    // The payload is the number of bytes that arrived, here the five of "pong\n".
    EXPECT_EQ(rec.events.back(), "socketData 5");
    EXPECT_EQ(socket.readUTFBytes(), "pong\n");
    EXPECT_EQ(socket.bytesAvailable(), 0u);
}

TEST_F(TcpSocketTest, DataOfSeveralArrivalsAccumulatesUntilRead) {
    connectToServer();
    server.send(0, "ab");
    // Waiting for the first two bytes before sending more keeps the arrivals apart. Sent back to
    // back, TCP could deliver them as one piece and raise one event.
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 2; }));
    server.send(0, "cd\n");
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 5; }));
    EXPECT_EQ(rec.count("socketData"), 2u);
    // Each event reports only its own arrival: 2, then 3, while bytesAvailable has grown to 5.
    EXPECT_EQ(rec.events[1], "socketData 2");
    EXPECT_EQ(rec.events[2], "socketData 3");

    EXPECT_EQ(socket.readUTFBytes(3), "abc");
    EXPECT_EQ(socket.bytesAvailable(), 2u);
    // Asking for more than is held returns what is there, and reading an empty buffer gives an
    // empty string rather than an error.
    EXPECT_EQ(socket.readUTFBytes(100), "d\n");
    EXPECT_EQ(socket.readUTFBytes(4), "");
}

// A read by byte count may end inside a multi-byte character; the pieces join again unchanged.
TEST_F(TcpSocketTest, ReadsRawBytesSoSplitCharactersJoinAgain) {
    connectToServer();
    const std::string text = "é€!";     // 2 + 3 + 1 bytes
    server.send(0, text.substr(0, 1));  // the first byte of "é" arrives alone
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 1; }));
    std::string joined = socket.readBytes(1);
    EXPECT_EQ(joined, "\xC3");
    server.send(0, text.substr(1));
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == text.size() - 1; }));
    // Five bytes are left: A9, E2 82 AC, 21. The reads take A9 E2, then 82, then AC 21, the last
    // one asking for more than remains.
    for (size_t n : {2u, 1u, 10u}) joined += socket.readUTFBytes(n);  // cuts inside "€"
    EXPECT_EQ(joined, text);
}

TEST_F(TcpSocketTest, PeerCloseRaisesCloseAfterTheLastDataWhichStaysReadable) {
    connectToServer();
    server.send(0, "bye\n");
    // Closing right after sending puts data and end of stream close together, which tests that the
    // data event still comes first.
    server.close(0);
    ASSERT_TRUE(pumpUntil(loop, [&] { return rec.count("close") == 1; }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "socketData 4", "close"}));
    EXPECT_FALSE(socket.connected());
    // The buffer outlives the connection: the bytes can be read although connected() is already
    // false.
    EXPECT_EQ(socket.readUTFBytes(), "bye\n");
}

TEST_F(TcpSocketTest, CloseFromThisSideRaisesNothingAndStillSendsWhatWasFlushed) {
    connectToServer();
    socket.writeUTFBytes("x\n");
    socket.flush();
    // Written but not flushed, so close drops it; the server must end up with exactly "x\n".
    socket.writeUTFBytes("never flushed");
    socket.close();
    EXPECT_FALSE(socket.connected());
    ASSERT_TRUE(pumpUntil(loop, [&] { return server.clientClosed(0); }));
    EXPECT_EQ(server.received(0), "x\n");
    // Data sent after the client has gone must neither raise an event nor reach the buffer.
    server.send(0, "late");
    settle();
    EXPECT_EQ(rec.events, std::vector<std::string>{"connect"});
    EXPECT_EQ(socket.bytesAvailable(), 0u);
}

TEST_F(TcpSocketTest, RefusedConnectionRaisesIoError) {
    const uint16_t closedPort = LoopbackTcpServer::unusedPort(loop.io());
    // connect still returns true, since the attempt was started; the refusal comes later as an
    // event.
    ASSERT_TRUE(socket.connect("127.0.0.1", closedPort));
    ASSERT_TRUE(pumpUntil(loop, [&] { return rec.count("ioError") == 1; }));
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_NE(rec.events[0].find("refused"), std::string::npos) << rec.events[0];
    EXPECT_FALSE(socket.connected());
    EXPECT_FALSE(socket.connecting());
}

TEST_F(TcpSocketTest, ConnectAgainClosesThePreviousConnectionSilently) {
    LoopbackTcpServer second(loop.io());
    connectToServer();
    // Connecting while connected replaces the old connection, with no close() needed in between.
    ASSERT_TRUE(socket.connect("localhost", second.port()));
    // The new connection must be up and the old one seen closed by the server before either side
    // sends, so that the text sent next belongs to a replaced connection.
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.connected() && server.clientClosed(0); }));
    server.send(0, "from the old connection");
    second.send(0, "new\n");
    // The exact count matters: bytes leaking in from the old connection would push it past the 4
    // of "new\n".
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 4; }));
    settle();
    EXPECT_EQ(socket.readUTFBytes(), "new\n");
    // There is no "close" between the two connects, as the replacement was the caller's own doing.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "connect", "socketData 4"}));

    socket.writeUTFBytes("hi\n");
    socket.flush();
    ASSERT_TRUE(pumpUntil(loop, [&] { return second.received(0) == "hi\n"; }));
    EXPECT_EQ(server.received(0), "");
}

TEST_F(TcpSocketTest, ReconnectAfterPeerClose) {
    connectToServer();
    server.close(0);
    ASSERT_TRUE(pumpUntil(loop, [&] { return rec.count("close") == 1; }));
    ASSERT_TRUE(socket.connect("127.0.0.1", server.port()));
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.connected() && server.connectionCount() == 2; }));
    // The server numbers its connections in order of arrival, so the second one is index 1.
    server.send(1, "again");
    ASSERT_TRUE(pumpUntil(loop, [&] { return socket.bytesAvailable() == 5; }));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"connect", "close", "connect", "socketData 5"}));
}

// Closing or destroying while the resolve or connect is under way: nothing calls back, even
// though the server may accept the connection meanwhile.
TEST_F(TcpSocketTest, NoEventAfterCloseOrDestructionDuringConnect) {
    struct Case {
        const char* host;
        bool destroy;
    };
    // Both ways of giving up are tried with a numeric address and with a name that has to be
    // resolved.
    for (const Case& c :
         {Case{"127.0.0.1", false}, Case{"localhost", false}, Case{"127.0.0.1", true}, Case{"localhost", true}}) {
        SCOPED_TRACE(std::string(c.host) + (c.destroy ? " destroyed" : " closed"));
        auto s = std::make_unique<rt::TcpSocket>(loop);
        Recorder r;
        r.attach(*s);
        // The count is shared with the listener, so it stays valid for the check after the socket
        // and its listeners are destroyed.
        auto heard = std::make_shared<int>(0);
        s->addEventListener(rt::TcpSocket::CONNECT, [heard](rt::Event&) { ++*heard; });
        ASSERT_TRUE(s->connect(c.host, server.port()));
        if (c.destroy) {
            // The loop has not run since connect, so the attempt is still pending at this point.
            s.reset();
        } else {
            s->close();
        }
        settle();
        EXPECT_EQ(*heard, 0);
        EXPECT_TRUE(r.events.empty());
        if (s) {
            EXPECT_FALSE(s->connected());
        }
    }
}

TEST_F(TcpSocketTest, RefusedAddressesRaiseSecurityErrorOnTheNextTurn) {
    struct Case {
        std::string host;
        int64_t port;
    };
    // The ports lie just outside 1 to 65535 or below zero, which is why the field is wider than a
    // port. The hosts are empty or contain a space or a line break.
    for (const Case& c : {Case{"127.0.0.1", 0}, Case{"127.0.0.1", 65536}, Case{"127.0.0.1", -1}, Case{"", 80},
                          Case{"bad host", 80}, Case{"evil\nhost", 80}}) {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        // One recorder serves all the cases, so the previous case's event has to go first.
        rec.events.clear();
        EXPECT_FALSE(socket.connect(c.host, c.port));
        EXPECT_TRUE(rec.events.empty()) << "raised inside the call";
        // The error is queued by connect and delivered by this single turn, so a caller never has
        // its listener run inside its own call.
        loop.poll();
        ASSERT_EQ(rec.events.size(), 1u);
        EXPECT_EQ(rec.count("securityError"), 1u);
        EXPECT_FALSE(socket.connecting());
    }
}

TEST_F(TcpSocketTest, ConnectPolicyDecidesEachAttempt) {
    std::vector<std::string> asked;
    socket.setConnectPolicy([&](const std::string& host, int port) {
        asked.push_back(host + ":" + std::to_string(port));
        // Only the literal address passes; "localhost" is refused by its text, although it names
        // the same machine.
        return host == "127.0.0.1";
    });
    EXPECT_FALSE(socket.connect("localhost", server.port()));
    loop.poll();
    EXPECT_EQ(rec.count("securityError"), 1u);
    connectToServer();
    // Both the refused and the allowed attempt asked the policy exactly once, with host and port
    // as given to connect.
    EXPECT_EQ(asked, (std::vector<std::string>{"localhost:" + std::to_string(server.port()),
                                               "127.0.0.1:" + std::to_string(server.port())}));
}

TEST_F(TcpSocketTest, WritingWhileNotConnectedRaisesOneIoError) {
    socket.writeUTFBytes("lost");
    // Write and flush both happen without a connection, yet together they raise a single error.
    socket.flush();
    EXPECT_TRUE(rec.events.empty());
    loop.poll();
    EXPECT_EQ(rec.events, std::vector<std::string>{"ioError write on a socket that is not connected"});

    connectToServer();
    server.close(0);
    ASSERT_TRUE(pumpUntil(loop, [&] { return rec.count("close") == 1; }));
    socket.writeUTFBytes("after close");
    socket.flush();
    loop.poll();
    // The total is one error from before the connection and one from after the peer closed it.
    EXPECT_EQ(rec.count("ioError"), 2u);
}

TEST_F(TcpSocketTest, ListenerMayDestroyTheSocket) {
    auto s = std::make_unique<rt::TcpSocket>(loop);
    int afterDestroy = 0;
    // Destroys the socket in the middle of its own dispatch; the listener registered after this
    // one must then not be called.
    s->addEventListener(rt::TcpSocket::SOCKET_DATA, [&](rt::Event&) { s.reset(); });
    s->addEventListener(rt::TcpSocket::SOCKET_DATA, [&](rt::Event&) { ++afterDestroy; });
    ASSERT_TRUE(s->connect("127.0.0.1", server.port()));
    ASSERT_TRUE(pumpUntil(loop, [&] { return s->connected() && server.connectionCount() == 1; }));
    server.send(0, "data");
    // Leaves an end of stream due as well, so the socket has more to report at the time it
    // disappears.
    server.close(0);
    ASSERT_TRUE(pumpUntil(loop, [&] { return s == nullptr; }));
    settle();
    EXPECT_EQ(afterDestroy, 0);
}

// Bytes beyond the read limit wait in the kernel until the caller reads; none is lost.
TEST_F(TcpSocketTest, ReadLimitHoldsBackWithoutLosingData) {
    socket.setReadLimit(8);
    connectToServer();
    std::string sent;
    // Makes 8890 bytes of text in which any gap or swap would show: 6890 digits and 2000 commas.
    for (int i = 0; i < 2000; ++i) sent += std::to_string(i) + ",";
    server.send(0, sent);
    std::string got;
    ASSERT_TRUE(pumpUntil(loop, [&] {
        EXPECT_LE(socket.bytesAvailable(), 8u + 16384u);
        // Reading inside the condition makes room for more. With at most 64 bytes a turn, the text
        // needs at least 139 turns.
        got += socket.readUTFBytes(64);
        return got.size() == sent.size();
    }));
    EXPECT_EQ(got, sent);
}

}  // namespace

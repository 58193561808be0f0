/*
 * Exercises rt::AutomationChannel in two ways: by handing request lines straight to handleLine,
 * and over real loopback TCP connections. The client sockets run on the same event loop as the
 * channel, so neither accepting nor answering happens until a test pumps that loop. A socket test
 * therefore listens on port 0, connects to channel.port(), writes requests or arms reads, and then
 * calls pumpUntil with the condition it waits for. Tests on the fixture use the system clock,
 * while the AutomationChannelLimits tests use a ManualClock and step idle and retry times
 * themselves. LineReader is the client end that collects answer lines for the later tests.
 */
#include "runtime/automation/AutomationChannel.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Pump.h"
#include "tests/support/TraceCapture.h"

namespace {

using nlohmann::json;

// The order of the members matters: the loop is built on the clock and the channel on the loop,
// and since members are destroyed in reverse, the channel goes while both still exist.
struct ChannelFixture : ::testing::Test {
    rt::SystemClock clock;
    rt::EventLoop loop{clock};
    rt::AutomationChannel channel{loop};

    void SetUp() override {
        channel.addCommand("echo", [](const rt::Value& req, const rt::Value& answer) {
            answer.set("echo", req.get("text").asString());
        });
        // The text of a CommandError reaches the peer unchanged as "error". Any other exception,
        // as thrown by "fail" below, is answered with "command failed: " in front of its text.
        channel.addCommand(
            "refuse", [](const rt::Value&, const rt::Value&) { throw rt::AutomationChannel::CommandError("not now"); });
        // Adds nothing to the answer, so the reply must still carry "ok" by itself. The table
        // marks this with an empty expected echo, which skips the echo check.
        channel.addCommand("quiet", [](const rt::Value&, const rt::Value&) {});
        // An answer nested deeper than any JSON this system writes.
        channel.addCommand("deep", [](const rt::Value&, const rt::Value& answer) {
            // Setting through this copy also changes the answer, as both refer to the same map.
            // Each round hangs a new map into the last one and steps down to it; with <= the loop
            // makes kMaxDepth + 1 maps below the answer, enough to pass the limit.
            rt::Value at = answer;
            for (int i = 0; i <= rt::Value::kMaxDepth; ++i) {
                const rt::Value inner = rt::Value::makeMap();
                at.set("in", inner);
                at = inner;
            }
        });
        // The byte 0xFF occurs in no UTF-8 text. The answer must carry U+FFFD (EF BF BD) in its
        // place, or json::parse on the receiving side would throw.
        channel.addCommand("fail", [](const rt::Value&, const rt::Value&) { throw std::runtime_error("\xff gone"); });
    }
};

// Calls handleLine directly, so these cases need no socket and no pumping. Parsing each answer is
// a check as well: json::parse throws on anything that is not valid JSON, which fails the test.
TEST_F(ChannelFixture, AnswersTable) {
    struct Case {
        const char* line;
        bool ok;
        // The expected "echo" when ok is true, the expected "error" when it is false.
        const char* errorOrEcho;
    };
    const Case cases[] = {
        {R"({"cmd":"echo","text":"hi"})", true, "hi"},
        {R"({"cmd":"quiet"})", true, ""},
        {R"({"cmd":"refuse"})", false, "not now"},
        {R"({"cmd":"nope"})", false, "unknown command \"nope\""},
        {R"({"text":"no command"})", false, "request has no \"cmd\""},
        {R"({"cmd":7})", false, "request has no \"cmd\""},
        {R"([1,2])", false, "request is not a JSON object"},
        {R"({"cmd":"echo")", false, "request is not a JSON object"},
        {R"({"cmd":"echo","text":"\u00e9 \ud83c\udfb0"})", true, "\xC3\xA9 \xF0\x9F\x8E\xB0"},
        {R"({"cmd":"deep"})", false, "the answer cannot be written (nested too deeply)"},
        // Bytes that are no UTF-8 in a failure still give valid JSON.
        {R"({"cmd":"fail"})", false, "command failed: \xEF\xBF\xBD gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const json answer = json::parse(channel.handleLine(c.line));
        EXPECT_EQ(answer.at("ok").get<bool>(), c.ok);
        if (c.ok) {
            if (*c.errorOrEcho != '\0') {
                EXPECT_EQ(answer.at("echo"), c.errorOrEcho);
            }
        } else {
            EXPECT_EQ(answer.at("error"), c.errorOrEcho);
        }
    }
}

TEST_F(ChannelFixture, ListensOnLoopbackOnly) {
    std::string error;
    // In order: every interface, an address that is not loopback, a host name other than
    // localhost, no port, a port above 65535, and no host.
    for (const char* where : {"0.0.0.0:0", "192.0.2.1:0", "example.com:1", "127.0.0.1", "127.0.0.1:99999", ":5"}) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(channel.listen(where, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(channel.listen("localhost:0", &error)) << error;
    // Port 0 lets the system choose a free port. port() has to report the chosen one, because the
    // other tests connect to it.
    EXPECT_NE(channel.port(), 0);
}

TEST_F(ChannelFixture, LinesOverTheSocketEachGetTheirAnswerInOrder) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    boost::asio::ip::tcp::socket client(loop.io());
    // The blocking connect returns although the loop is not running: the kernel completes the
    // handshake for a listening socket, and the channel accepts the connection later, when pumped.
    client.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()});
    // Two requests in one write, and one split across two writes.
    const std::string first = "{\"cmd\":\"echo\",\"text\":\"a\"}\n{\"cmd\":\"nope\"}\n{\"cmd\":\"ec";
    boost::asio::write(client, boost::asio::buffer(first));
    boost::asio::streambuf in;
    std::vector<json> answers;
    bool reading = false;
    // Reads one line and arms itself again until an error ends the chain. A read may bring more
    // than one line into the streambuf; getline takes just the first, and the next
    // async_read_until finds the rest there without waiting for the socket.
    std::function<void()> readNext = [&] {
        reading = true;
        boost::asio::async_read_until(client, in, '\n', [&](const boost::system::error_code& ec, size_t) {
            reading = false;
            if (ec) return;
            std::istream is(&in);
            std::string line;
            std::getline(is, line);
            answers.push_back(json::parse(line));
            readNext();
        });
    };
    readNext();
    // Two answers, not three: the third request has arrived only as {"cmd":"ec with no newline, so
    // the channel has to keep that piece until the next write completes the line.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return answers.size() == 2; }));
    boost::asio::write(client, boost::asio::buffer(std::string("ho\",\"text\":\"b\"}\n")));
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0].at("echo"), "a");
    EXPECT_EQ(answers[1].at("ok"), false);
    EXPECT_EQ(answers[2].at("echo"), "b");
    // Closing cancels the read still pending, and the poll runs its handler with an error now,
    // while the locals it refers to are alive.
    client.close();
    loop.poll();
}

TEST_F(ChannelFixture, OverlongLineIsRefusedAndTheConnectionClosed) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    boost::asio::ip::tcp::socket client(loop.io());
    client.connect({boost::asio::ip::make_address("127.0.0.1"), channel.port()});
    // There is no newline in it, so the channel has to refuse by length alone and cannot wait for
    // the end of the line.
    const std::string huge(rt::AutomationChannel::kMaxLineBytes + 10, 'x');
    // Written asynchronously because a blocking write could wait forever for a channel that reads
    // only when the loop runs. The buffer does not own its bytes, so huge has to outlive the
    // write. The result is ignored, as the channel may close before taking everything.
    boost::asio::async_write(client, boost::asio::buffer(huge), [](const boost::system::error_code&, size_t) {});
    boost::asio::streambuf in;
    std::string line;
    bool closed = false;
    // The first read takes the refusal line, the second is there only to see the connection end.
    // Had the first failed, line would stay empty and the json::parse below would throw.
    boost::asio::async_read_until(client, in, '\n', [&](const boost::system::error_code& ec, size_t) {
        if (!ec) {
            std::istream is(&in);
            std::getline(is, line);
        }
        boost::asio::async_read_until(
            client, in, '\n', [&](const boost::system::error_code& ec2, size_t) { closed = static_cast<bool>(ec2); });
    });
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return closed; }));
    EXPECT_EQ(json::parse(line).at("error"), "request line too long");
}

// A client on the test's loop that reads every answer line once asked to.
struct LineReader {
    boost::asio::ip::tcp::socket socket;
    boost::asio::streambuf in;
    std::vector<std::string> lines;
    // Set by the first read error, such as the peer closing, and never reset. Complete lines that
    // came before it are already in lines.
    bool ended = false;

    LineReader(boost::asio::io_context& io, uint16_t port) : socket(io) {
        // A small window, so that a peer that does not read is felt at once.
        socket.open(boost::asio::ip::tcp::v4());
        socket.set_option(boost::asio::socket_base::receive_buffer_size(64 * 1024));
        // The socket is opened by hand so that the buffer size can be set before this connect: TCP
        // settles its window scaling during the handshake.
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    }
    // Each call starts a chain of reads that re-arms itself until an error, so call it once per
    // reader. The handlers hold this, so a reader must stay at one address; containers therefore
    // hold it by unique_ptr.
    void readAll() {
        boost::asio::async_read_until(socket, in, '\n', [this](const boost::system::error_code& ec, size_t) {
            if (ec) {
                ended = true;
                return;
            }
            std::istream is(&in);
            std::string line;
            std::getline(is, line);
            lines.push_back(std::move(line));
            readAll();
        });
    }
};

// A client that pipelined requests and never read its answers grew the process without bound.
TEST_F(ChannelFixture, PeerThatDoesNotReadIsNoLongerReadUntilItsAnswersDrain) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    LineReader client(loop.io(), channel.port());
    const std::string text(4000, 't');
    const size_t requests = 2000;  // about 8 MB of answers, far beyond the socket buffers
    std::string burst;
    for (size_t i = 0; i < requests; ++i) burst += R"({"cmd":"echo","text":")" + text + "\"}\n";
    // Becomes true when the whole burst has gone out without an error, which is checked only after
    // the client has read its answers.
    bool sent = false;
    boost::asio::async_write(client.socket, boost::asio::buffer(burst),
                             [&](const boost::system::error_code& ec, size_t) { sent = !ec; });
    size_t most = 0;
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return channel.unsentBytes() > rt::AutomationChannel::kResumeOutputBytes; }));
    // The condition never holds, so this pumps for the full 300 ms and samples the peak on the
    // way. The false result is expected and ignored.
    testsupport::pumpUntil(
        loop,
        [&] {
            most = std::max(most, channel.unsentBytes());
            return false;
        },
        std::chrono::milliseconds(300));
    // The bound allows one answer beyond the pause limit: the 4000 bytes of text plus up to 100
    // for the JSON around it.
    EXPECT_LE(most, rt::AutomationChannel::kPauseOutputBytes + text.size() + 100);
    // Being paused is not being dropped: the connection has to survive, since its answers are read
    // next.
    EXPECT_EQ(channel.connectionCount(), 1u);

    client.readAll();
    // Reading drains the queue, and the channel must then take up the remaining requests by
    // itself. If it did not resume, the count would stop short of 2000.
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return client.lines.size() == requests; }, std::chrono::seconds(30)));
    EXPECT_TRUE(sent);
    EXPECT_EQ(json::parse(client.lines.back()).at("echo"), text);
}

TEST_F(ChannelFixture, AnswerTooLargeForAPeerThatDoesNotReadClosesItsConnection) {
    channel.addCommand("huge", [](const rt::Value&, const rt::Value& answer) {
        // The text alone is as long as the close limit, so with the JSON around it a single answer
        // exceeds the limit.
        answer.set("text", std::string(rt::AutomationChannel::kCloseOutputBytes, 'h'));
    });
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    testsupport::TraceCapture trace;
    LineReader client(loop.io(), channel.port());
    boost::asio::write(client.socket, boost::asio::buffer(std::string(4, '\n') +
                                                          std::string(R"({"cmd":"huge"})"
                                                                      "\n") +
                                                          R"({"cmd":"huge"})"
                                                          "\n"
                                                          R"({"cmd":"huge"})"
                                                          "\n"));
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return channel.connectionCount() == 0; }, std::chrono::seconds(10)));
    EXPECT_TRUE(trace.contains("does not take its answers"));
    // Closing must also drop what was queued, so that a lost peer leaves nothing counted as
    // unsent.
    EXPECT_EQ(channel.unsentBytes(), 0u);
}

TEST_F(ChannelFixture, ConnectionsBeyondTheLimitAreToldAndClosed) {
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    std::vector<std::unique_ptr<LineReader>> clients;
    for (size_t i = 0; i < rt::AutomationChannel::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<LineReader>(loop.io(), channel.port()));
    }
    // All of them have to be accepted before the extra client connects, so that it is surely the
    // one beyond the limit.
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return channel.connectionCount() == rt::AutomationChannel::kMaxConnections; }));
    LineReader extra(loop.io(), channel.port());
    extra.readAll();
    // Waiting for the end rather than for a line lets the next check prove that exactly one line
    // came before the close.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return extra.ended; }));
    ASSERT_EQ(extra.lines.size(), 1u);
    EXPECT_EQ(json::parse(extra.lines[0]).at("error"), "too many connections");
    // Those within the limit are served; a closed one makes room for another.
    for (auto& c : clients) {
        boost::asio::write(c->socket, boost::asio::buffer(std::string(R"({"cmd":"echo","text":"x"})"
                                                                      "\n")));
        c->readAll();
    }
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->lines.size() == 1; });
    }));
    clients.front()->socket.close();
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return channel.connectionCount() == rt::AutomationChannel::kMaxConnections - 1; }));
    LineReader later(loop.io(), channel.port());
    boost::asio::write(later.socket, boost::asio::buffer(std::string(R"({"cmd":"echo","text":"y"})"
                                                                     "\n")));
    later.readAll();
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return later.lines.size() == 1; }));
    EXPECT_EQ(json::parse(later.lines[0]).at("echo"), "y");
}

// A peer that pipelined heavy requests (snapshots) held the loop until all were done. Each one
// ends its connection's turn, so another connection's request is answered between them.
TEST_F(ChannelFixture, HeavyRequestsOfOneConnectionLetOtherConnectionsBeAnsweredBetweenThem) {
    // The order in which the commands ran, across both connections.
    std::vector<std::string> handled;
    std::unique_ptr<LineReader> other;
    channel.addCommand(
        "paint",
        [&](const rt::Value& req, const rt::Value& answer) {
            handled.push_back("paint");
            // The other connection's request is on its way once the first picture is painted.
            if (handled.size() == 1)
                boost::asio::write(other->socket, boost::asio::buffer(std::string(R"({"cmd":"echo","text":"b"})"
                                                                                  "\n")));
            answer.set("n", req.get("n"));
        },
        rt::AutomationChannel::Cost::Heavy);
    channel.addCommand("note", [&](const rt::Value& req, const rt::Value& answer) {
        handled.push_back(req.get("text").asString());
        answer.set("echo", req.get("text").asString());
    });
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    LineReader first(loop.io(), channel.port());
    other = std::make_unique<LineReader>(loop.io(), channel.port());
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return channel.connectionCount() == 2; }));
    // Registering a name again replaces its handler. This echo also records "other", which marks
    // when the second connection was served.
    channel.addCommand("echo", [&](const rt::Value& req, const rt::Value& answer) {
        handled.push_back("other");
        answer.set("echo", req.get("text").asString());
    });
    const size_t paints = 6;
    std::string burst;
    for (size_t i = 0; i < paints; ++i) burst += R"({"cmd":"paint","n":)" + std::to_string(i) + "}\n";
    burst += "{\"cmd\":\"note\",\"text\":\"light1\"}\n{\"cmd\":\"note\",\"text\":\"light2\"}\n";
    boost::asio::write(first.socket, boost::asio::buffer(burst));
    first.readAll();
    other->readAll();
    ASSERT_TRUE(
        testsupport::pumpUntil(loop, [&] { return first.lines.size() == paints + 2 && other->lines.size() == 1; }));
    const auto at = std::find(handled.begin(), handled.end(), "other");
    ASSERT_NE(at, handled.end());
    // The request is sent during the first paint, so its index is 1 at best. Running the whole
    // queue first would put it at 6 or later; the bound accepts 1 to 4.
    EXPECT_LT(at - handled.begin(), static_cast<std::ptrdiff_t>(paints - 1)) << "answered only after the whole queue";
    // One connection's answers keep their order; light requests after heavy ones are all served.
    for (size_t i = 0; i < paints; ++i) EXPECT_EQ(json::parse(first.lines[i]).at("n"), i);
    EXPECT_EQ(json::parse(first.lines[paints + 1]).at("echo"), "light2");
}

// Eight connections left open and silent locked every later controller out for good. One idle
// for the limit is closed when a new one would be refused; a busy full set still refuses.
TEST(AutomationChannelLimits, AConnectionIdleForAMinuteMakesRoomForANewOne) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::AutomationChannel channel{loop};
    channel.addCommand(
        "echo", [](const rt::Value& req, const rt::Value& answer) { answer.set("echo", req.get("text").asString()); });
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    std::vector<std::unique_ptr<LineReader>> clients;
    for (size_t i = 0; i < rt::AutomationChannel::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<LineReader>(loop.io(), channel.port()));
        clients.back()->readAll();
        // Pumped one at a time, so that each connection is accepted at its own clock time: the
        // first at 0 ms, the second at 1000 ms, and so on.
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return channel.connectionCount() == i + 1; }));
        loop.advance(1000);  // the first is the oldest
    }
    auto say = [](LineReader& c, const char* text) {
        boost::asio::write(c.socket, boost::asio::buffer(std::string(R"({"cmd":"echo","text":")") + text + "\"}\n"));
    };
    struct Step {
        double advanceMs;   // the clock moves on before the new connection
        bool firstSpeaks;   // the oldest connection sends a request just before
        bool newOneServed;  // the new connection is answered (else told "too many")
    };
    const Step steps[] = {
        {30'000, false, false},  // nobody idle long enough yet
        {20'000, true, false},   // the oldest spoke; the others are not at a minute yet
        {30'000, false, true},   // the second oldest has been idle past a minute: it goes
    };
    // With eight connections the clock starts here at 8 s. Step one, at 38 s: the first has been
    // idle for 38 s, so the new one is refused. Step two, at 58 s: the first speaks and the second
    // has been idle for 57 s, so it is refused again. Step three, at 88 s: the first has been idle
    // for 30 s but the second for 87 s, so the second is closed.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advanceMs);
        loop.advance(step.advanceMs);
        if (step.firstSpeaks) {
            const size_t before = clients[0]->lines.size();
            say(*clients[0], "alive");
            // Waiting for the answer makes sure the channel has seen the request before the new
            // connection arrives.
            ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return clients[0]->lines.size() == before + 1; }));
        }
        auto fresh = std::make_unique<LineReader>(loop.io(), channel.port());
        say(*fresh, "new");
        fresh->readAll();
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return !fresh->lines.empty(); }));
        const json answer = json::parse(fresh->lines[0]);
        if (step.newOneServed) {
            EXPECT_EQ(answer.value("echo", ""), "new");
            ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return clients[1]->ended; }));
            EXPECT_FALSE(clients[0]->ended);
            // Kept alive, since destroying it would close its socket and give up the place it just
            // won.
            clients.push_back(std::move(fresh));
        } else {
            EXPECT_EQ(answer.value("error", ""), "too many connections");
        }
        EXPECT_EQ(channel.connectionCount(), rt::AutomationChannel::kMaxConnections);
    }
}

// With the descriptors used up, the accept loop spun at full speed on the connection it could
// not take. It waits on the loop's clock instead.
TEST(AutomationChannelLimits, AcceptingBacksOffWhileTheSystemRefusesDescriptors) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::AutomationChannel channel{loop};
    channel.addCommand(
        "echo", [](const rt::Value& req, const rt::Value& answer) { answer.set("echo", req.get("text").asString()); });
    ASSERT_TRUE(channel.listen("127.0.0.1:0"));
    testsupport::TraceCapture trace;
    // Connected and written before the limit is lowered. The loop has not run yet, so the
    // connection and its request wait in the kernel and the channel still has to accept them.
    LineReader client(loop.io(), channel.port());
    boost::asio::write(client.socket, boost::asio::buffer(std::string(R"({"cmd":"echo","text":"z"})"
                                                                      "\n")));
    client.readAll();

    // A delayed call before the descriptors go: the sanitizers' first check of the clock's type
    // needs a descriptor of its own.
    loop.cancel(loop.callLater(1, [] {}));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor number, and the limit is one above the highest number
    // allowed. If 0 to 9 are in use, it returns 10, and a limit of 10 leaves no number free.
    // Descriptors already open keep working.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);  // no new descriptor at all
    // Nothing that can return early may stand between this call and the one restoring the limit,
    // or the rest of the process would go on without new descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    testsupport::pumpUntil(
        loop, [] { return false; }, std::chrono::milliseconds(200));
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    size_t refusals = 0;
    for (const auto& l : trace.lines())
        if (l.message.find("cannot accept") != std::string::npos) ++refusals;
    EXPECT_EQ(refusals, 1u);  // no retry before the clock moves
    EXPECT_TRUE(client.lines.empty());

    // Makes the retry due. The connection is still waiting in the kernel, so the request sent at
    // the start is answered now.
    loop.advance(rt::AutomationChannel::kAcceptRetryMs);
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return client.lines.size() == 1; }));
    EXPECT_EQ(json::parse(client.lines[0]).at("echo"), "z");
}

}  // namespace

/*
 * Drives the math server's line protocol through real loopback sockets and compares its answers
 * word for word. A Client collects the text that comes back, and the MathSide fixture runs the
 * loop until enough lines are there. The tests then look at the server's own record of the
 * connection, which is numbered from 1 in the order of connecting. Besides plain answers they
 * cover refusals, pushed lines, scripted faults and the credit that spins use up. One test runs
 * the whole dev server to see an account's credit reach the math side.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/MathServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/net/TcpSocket.h"
#include "tests/support/Pump.h"

namespace {

using devserver::MathServer;
using devserver::ScriptStep;
using Lines = std::vector<std::string>;

// A client of the math port: lines out, the lines that came back.
class Client {
public:
    // The listeners capture this, so a Client must stay where it was built; opened() therefore
    // hands it out by pointer. They are added before connecting so that no event is missed.
    Client(rt::EventLoop& loop, uint16_t port) : socket_(loop) {
        // Data may arrive in pieces that cut a line, so it is joined here and split only in
        // lines().
        socket_.addEventListener(rt::TcpSocket::SOCKET_DATA, [this](rt::Event&) { text_ += socket_.readUTFBytes(); });
        socket_.addEventListener(rt::TcpSocket::CLOSE, [this](rt::Event&) { closed_ = true; });
        socket_.connect("127.0.0.1", port);
    }
    void send(const std::string& line) {
        socket_.writeUTFBytes(line + "\n");
        socket_.flush();
    }
    Lines lines() const {
        Lines out;
        size_t start = 0;
        for (size_t end; (end = text_.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text_.substr(start, end - start));
        return out;
    }
    const std::string& text() const { return text_; }
    bool connected() const { return socket_.connected(); }
    bool closed() const { return closed_; }
    void close() { socket_.close(); }

private:
    rt::TcpSocket socket_;
    std::string text_;
    bool closed_ = false;
};

struct MathSide : ::testing::Test {
    // The order of the members matters: the loop is built on the clock and the server on the loop.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    MathServer math{loop.io()};
    void SetUp() override {
        std::string error;
        // Port 0 lets the system pick a free one, which math.port() then tells.
        ASSERT_TRUE(math.listen("127.0.0.1", 0, &error)) << error;
    }
    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
    // Sends a line and waits for the count of lines back to reach n.
    Lines ask(Client& c, const std::string& line, size_t n) {
        // n is the total since the connection began, not the number of new lines, so callers raise
        // it with each expected answer.
        c.send(line);
        EXPECT_TRUE(pump([&] { return c.lines().size() >= n; })) << line;
        return c.lines();
    }
    // Builds 64 items of a digit and a letter that cycle separately: "0A 1B" and so on, with "9D
    // 0E" at items 9 and 10.
    static std::string conf() {
        std::string s = "CONF";
        for (int i = 0; i < 64; ++i) s += " " + std::to_string(i % 10) + static_cast<char>('A' + i % 6);
        return s;
    }
    std::unique_ptr<Client> opened(const std::string& open = "OPEN OSTRAVIN 2.11 gp|u1 5") {
        auto c = std::make_unique<Client>(loop, math.port());
        EXPECT_TRUE(pump([&] { return c->connected(); }));
        // Waits for one line, whatever it says, so a refused opening gets through here as well.
        ask(*c, open, 1);
        return c;
    }
};

TEST_F(MathSide, PlaysTheSessionOpeningAndTheStateReads) {
    auto c = opened();
    EXPECT_EQ(c->lines()[0], "OPEN OSTRAVIN");
    EXPECT_EQ(ask(*c, conf(), 2)[1], "CONF");
    const std::string help = ask(*c, "HELP", 3)[2];
    // Three fixed numbers and then exactly 24 more, whose values are left open.
    EXPECT_TRUE(std::regex_match(help, std::regex("HELP 1 25 250000( [0-9]+){24}"))) << help;
    const std::string gtre = ask(*c, "GTRE", 4)[3];
    // Fifteen symbols from 0 to 8; which ones is up to the server, so only the form is checked.
    EXPECT_TRUE(std::regex_match(gtre, std::regex("GTRE( [0-8]){15}"))) << gtre;
    EXPECT_EQ(ask(*c, "GETF", 5)[4], "GETF 0");
    // The second number is the session's credit, 10000 for a fresh session here.
    EXPECT_EQ(ask(*c, "GALL", 6)[5], "GALL 0 10000 0 1 9");
    EXPECT_EQ(ask(*c, "CKHC", 7)[6], "CKHC 1");
    EXPECT_EQ(ask(*c, "GETC", 8)[7], "GETC 10000");
    EXPECT_EQ(ask(*c, "RESE", 9)[8], "RESE");
    EXPECT_EQ(ask(*c, "PING 9ac", 10)[9], "PONG 9ac");
    const auto s = math.session(1);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->opened);
    EXPECT_EQ(s->game, "OSTRAVIN");
    EXPECT_EQ(s->version, "2.11");
    EXPECT_EQ(s->clientId, "gp|u1");
    EXPECT_EQ(s->terminal, "5");
    // Every line both ways is recorded, in order.
    ASSERT_EQ(math.lines().size(), 20u);
    EXPECT_EQ(math.commandsOf(1),
              (Lines{"OPEN", "CONF", "HELP", "GTRE", "GETF", "GALL", "CKHC", "GETC", "RESE", "PING"}));
    // With false, linesOf gives the lines sent to the client. They have to match what the client
    // received, in the same order.
    EXPECT_EQ(math.linesOf(1, false), c->lines());
}

// The second blank must not be read as an empty terminal that pushes "17" out of its place.
TEST_F(MathSide, TheOpeningLineIsTakenWithOneOrTwoBlanksBeforeTheTerminal) {
    auto c = opened("OPEN VORRICK 2.13 gp|abcde  17");
    EXPECT_EQ(c->lines()[0], "OPEN VORRICK");
    EXPECT_EQ(math.session(1)->terminal, "17");
}

TEST_F(MathSide, RefusesWhatIsNoLineOfTheSession) {
    struct Case {
        // Null means that the line goes out on a connection that was never opened.
        const char* open;
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {nullptr, "GALL", "ERRO GALL 2"},
        {nullptr, "OPEN SOMEGAME 1.0 gp|u 1", "ERRO OPEN 3"},
        {nullptr, "OPEN OSTRAVIN 2.11 gp|u x1", "ERRO OPEN 1"},
        {nullptr, "OPEN OSTRAVIN 2.11", "ERRO OPEN 6"},
        {"OPEN OSTRAVIN 2.11 gp|u 1", "CONF 1A 2B", "ERRO CONF 6"},
        {"OPEN OSTRAVIN 2.11 gp|u 1", "GETK", "ERRO GETK 2"},  // a machine without a key meter
        {"OPEN OSTRAVIN 2.11 gp|u 1", "SBNS", "ERRO SBNS 2"},  // no super game pending
        {"OPEN OSTRAVIN 2.11 gp|u 1", "WHAT 1", "ERRO WHAT 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        // A new connection for each case, so that no session state carries over from the one
        // before.
        Client c(loop, math.port());
        ASSERT_TRUE(pump([&] { return c.connected(); }));
        size_t n = 0;
        if (k.open) ask(c, k.open, ++n);
        EXPECT_EQ(ask(c, k.line, ++n).back(), k.answer);
    }
    // "FING" is not answered.
    auto c = opened();
    // Silence is shown by the next answer: GETB's reply is already the second line, so nothing
    // came for "FING" before it.
    c->send("FING");
    EXPECT_EQ(ask(*c, "GETB", 2), (Lines{"OPEN OSTRAVIN", "GETB 1"}));
}

TEST_F(MathSide, PushesReachTheirConnectionOnly) {
    // opened() waits for the answer, so a is surely connection 1 and b connection 2.
    auto a = opened();
    auto b = opened();
    EXPECT_TRUE(math.pushAddCredit(1, 500));
    EXPECT_TRUE(math.pushChangeId(1, "gp|u9"));
    EXPECT_TRUE(math.pushError(1, "ROTA", 5));
    EXPECT_TRUE(math.pushPing(1, "ab"));
    EXPECT_TRUE(math.pushTerm(1, "2"));
    // Raw bytes get no line end added, so these two pushes join into the single line "GETC 1". The
    // opening and six pushed lines make the seven awaited below.
    EXPECT_TRUE(math.pushRaw(1, "GE"));
    EXPECT_TRUE(math.pushRaw(1, "TC 1\n"));
    ASSERT_TRUE(pump([&] { return a->lines().size() == 7; }));
    EXPECT_EQ(a->lines(),
              (Lines{"OPEN OSTRAVIN", "addc 500", "CHID gp|u9", "ERRO ROTA 5", "PING ab", "TERM 2", "GETC 1"}));
    EXPECT_EQ(b->lines(), (Lines{"OPEN OSTRAVIN"}));
    // The pushed credit is the session's from now on.
    EXPECT_EQ(ask(*a, "GALL", 8).back(), "GALL 0 500 0 1 9");
    // No connection has this number, so the push reports false.
    EXPECT_FALSE(math.pushLine(99, "GETB 1"));
    a->close();
    // The record of a session stays readable after its connection has ended, and it tells which
    // side closed it.
    ASSERT_TRUE(pump([&] { return !math.session(1)->open; }));
    EXPECT_TRUE(math.session(1)->closedByClient);
    EXPECT_FALSE(math.pushAddCredit(1, 1));
    EXPECT_EQ(math.openConnections(), 1u);
    // Here the server ends the connection, so the session must not count as closed by the client.
    EXPECT_TRUE(math.drop(2));
    ASSERT_TRUE(pump([&] { return b->closed(); }));
    EXPECT_FALSE(math.session(2)->closedByClient);
}

TEST_F(MathSide, ScriptedStepsTakeThePlaceOfTheNextAnswerOfTheirCommand) {
    math.script("OPEN", ScriptStep::reply("ERRO OPEN 1"));
    math.script("HELP", ScriptStep::silence());
    // One step may answer with several lines, and after() holds them back for a while.
    math.script("GETF", ScriptStep::reply("GETF 4\nGETB 3").after(20));
    math.script("GTRE", ScriptStep::close());
    auto c = opened();
    EXPECT_EQ(c->lines()[0], "ERRO OPEN 1");
    // The scripted reply stands in for the handling too, so the session stays unopened and the
    // client has to send its opening again.
    EXPECT_FALSE(math.session(1)->opened);
    ask(*c, "OPEN OSTRAVIN 2.11 gp|u1 5", 2);
    c->send("HELP");
    // Two lines are there already and GETF's step adds two. A reply to HELP would take one of
    // these places and show in the comparison.
    ask(*c, "GETF", 4);
    EXPECT_EQ(c->lines(), (Lines{"ERRO OPEN 1", "OPEN OSTRAVIN", "GETF 4", "GETB 3"}));
    // Once used, a step is gone: the next GETF is answered as usual.
    EXPECT_EQ(ask(*c, "GETF", 5).back(), "GETF 0");
    c->send("GTRE");
    ASSERT_TRUE(pump([&] { return c->closed(); }));
    math.script("OPEN", ScriptStep::garbage("\x01\x02 noise"));
    // Built directly, because opened() waits for a complete line and the garbage has no line end.
    // For the same reason the check reads text() and not lines().
    Client g(loop, math.port());
    ASSERT_TRUE(pump([&] { return g.connected(); }));
    g.send("OPEN OSTRAVIN 2.11 gp|u1 5");
    ASSERT_TRUE(pump([&] { return g.closed(); }));
    EXPECT_EQ(g.text(), "\x01\x02 noise");
}

TEST_F(MathSide, PingsGoUnansweredWhenTold) {
    auto c = opened();
    math.setAnswerPings(false);
    c->send("PING 1");
    EXPECT_EQ(ask(*c, "GETB", 2).back(), "GETB 1");
    math.setAnswerPings(true);
    EXPECT_EQ(ask(*c, "PING 2", 3).back(), "PONG 2");
    // What the test sets on a running session shows in its next reads: the fuse in GETF, and the
    // credit limit as a 0 from CKHC, which otherwise answers 1.
    math.setFuse(1, 6);
    math.setCreditLimit(1, true);
    EXPECT_EQ(ask(*c, "GETF", 4).back(), "GETF 6");
    EXPECT_EQ(ask(*c, "CKHC", 5).back(), "CKHC 0");
}

TEST(DevServerMath, TheDevServerPlaysTheMathSideWithTheAccountsCredit) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    devserver::DevServerOptions options;
    options.vendorSecret = "5b8cb946c31f57af5530b3a9f0c7a981";
    devserver::DevServer server(loop, options);
    ASSERT_TRUE(server.start());
    auto& user = server.addGuest("device-9");
    // Set before the client opens, and different from the 10000 of a lone math server, so the
    // number in GALL can only come from the account.
    ASSERT_TRUE(server.setCredit(user.userId, 4321));
    Client c(loop, server.mathPort());
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return c.connected(); }));
    // Both lines go out without waiting in between; the server has to take them in order, or GALL
    // would be refused for lack of a session.
    c.send("OPEN OSTRAVIN 2.11 gp|" + user.userId + " 1");
    c.send("GALL");
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return c.lines().size() == 2; }));
    EXPECT_EQ(c.lines()[1], "GALL 0 4321 0 1 9");
    EXPECT_EQ(server.math().commandsOf(1), (Lines{"OPEN", "GALL"}));
}

}  // namespace

namespace {

TEST_F(MathSide, SpinsOnTheSessionsCreditAndTellsTheCreditSinkAfterATake) {
    std::vector<std::pair<std::string, int64_t>> told;
    // The sink notes each report of a session's credit together with its client id.
    math.setCreditSink([&](const std::string& id, int64_t credit) { told.emplace_back(id, credit); });
    auto c = opened();
    size_t n = 1;
    // Spin until a win is held, taking nothing yet.
    int64_t credit = 10000;
    // Spins pay at random, so up to 200 are tried. A pending bonus ends the search as well, since
    // it may come without a win.
    for (int i = 0; i < 200 && math.session(1)->win == 0; ++i) {
        const auto rota = ask(*c, "ROTA", ++n).back();
        ASSERT_EQ(rota.substr(0, 5), "ROTA ") << rota;
        // A spin costs 9 at once, while a win stays apart in the session and is not yet part of
        // the credit.
        credit -= 9;
        if (math.session(1)->bonusPending) break;
    }
    // A copy, so that the reset further down cannot change the values compared against.
    const auto s = *math.session(1);
    ASSERT_GT(s.win + (s.bonusPending ? 1 : 0), 0);
    EXPECT_EQ(s.credit, credit);
    // n counts the opening's answer too, so n - 1 is the number of spins. After three spins n is 4
    // and the sink has been told three times.
    EXPECT_EQ(told.size(), n - 1);  // every spin's debit
    EXPECT_EQ(told.back(), (std::pair<std::string, int64_t>{"gp|u1", credit}));
    // The still window is the last spin's, and a reset pays what the session held.
    const auto gtre = ask(*c, "GTRE", ++n).back();
    EXPECT_EQ(gtre, "GTRE " + devserver::SlotMath::windowText(s.window));
    EXPECT_EQ(ask(*c, "RESE", ++n).back(), "RESE");
    // The held win moves into the credit exactly once, and GALL then reports the same sum to the
    // client.
    EXPECT_EQ(math.session(1)->credit, credit + s.win);
    EXPECT_EQ(ask(*c, "GALL", ++n).back(), "GALL 0 " + std::to_string(credit + s.win) + " 0 1 9");
}

}  // namespace

// The app socket: authentication, pings, acknowledgements, pushes, duplicates and scripting.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {
namespace {

using devserver::ScriptStep;

class AppSocketTest : public DevServerTest {
protected:
    // The letter 'a' opens a session and 'c' reconnects to one; the rest of the line is the same
    // for both.
    std::string authLine(const Session& s, char letter = 'a') const {
        return std::string(1, letter) + "tolvane|gp|" + s.userId + "|" + s.authKey;
    }
    // A closed connection ends the wait early, but the result is true only if the n lines did
    // arrive.
    bool waitLines(const LineClient& c, size_t n) {
        return pump([&] { return c.lines().size() >= n || c.closed(); }) && c.lines().size() >= n;
    }
    // Reads the id from the first "AO" line. Without one it returns 0, the id the server also
    // shows for a connection that has not authenticated.
    int clientIdOf(const LineClient& c) const {
        for (const auto& line : c.lines()) {
            if (line.rfind("AO", 0) == 0) return std::stoi(line.substr(2));
        }
        return 0;
    }
};

TEST_F(AppSocketTest, AuthenticationAnswersTheClientIdAndTheCredit) {
    const Session s = login();
    // Set before authenticating, because the credit line follows the "AO" answer at once.
    server->setCredit(s.userId, 12345);
    LineClient c(loop, server->appSocketPort());
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 2));
    const auto lines = c.lines();
    ASSERT_EQ(lines[0].rfind("AO", 0), 0u);
    const std::string id = lines[0].substr(2);
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
    EXPECT_EQ(lines[1], "C12345|0");

    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].clientId, std::stoi(id));
    EXPECT_EQ(clients[0].userId, s.userId);
    EXPECT_FALSE(clients[0].reconnect);
}

TEST_F(AppSocketTest, AuthenticationIsRefusedForAnyWrongPart) {
    const Session s = login();
    const Session other = login("device-2");
    // Each case changes one part of a valid line. The wrong key is a real one that belongs to
    // another user, so a key must match its own account and not merely exist.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"wrong key", "atolvane|gp|" + s.userId + "|" + other.authKey},
        {"unknown user", "atolvane|gp|42|" + s.authKey},
        {"other product", "aother|gp|" + s.userId + "|" + s.authKey},
        {"other platform", "atolvane|ios|" + s.userId + "|" + s.authKey},
        {"missing key", "atolvane|gp|" + s.userId},
        {"extra field", "atolvane|gp|" + s.userId + "|" + s.authKey + "|x"},
        {"blank after the letter", "a tolvane|gp|" + s.userId + "|" + s.authKey},
    };
    for (const auto& [name, line] : cases) {
        LineClient c(loop, server->appSocketPort());
        c.sendLine(line);
        ASSERT_TRUE(waitLines(c, 1)) << name;
        EXPECT_EQ(c.lines()[0], "AE") << name;
    }
    // Refused connections may still be listed at this point, but none may have been given an id.
    for (const auto& client : server->appClients()) EXPECT_EQ(client.clientId, 0);
}

TEST_F(AppSocketTest, PingsAreAnsweredAndAcknowledgementsRecorded) {
    const Session s = login();
    LineClient c(loop, server->appSocketPort());
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 2));
    const int id = clientIdOf(c);
    c.sendLine("p");
    c.sendLine("pA4");
    c.sendLine("pC9");
    c.sendLine("pZ");    // malformed: no length
    c.sendLine("pAx1");  // malformed: not a number
    ASSERT_TRUE(waitLines(c, 3));
    EXPECT_EQ(c.lines()[2], "P");
    // The "P" answer shows only that the ping was read. Waiting for six recorded lines
    // (authentication, ping and four acknowledgements) makes sure the malformed ones were handled
    // before the acknowledgements are counted.
    ASSERT_TRUE(pump([&] { return server->socketLines().size() >= 6; }));
    const auto& acks = server->acknowledgements();
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].clientId, id);
    EXPECT_EQ(acks[0].letter, 'A');
    EXPECT_EQ(acks[0].length, 4);
    EXPECT_EQ(acks[1].letter, 'C');
    EXPECT_EQ(acks[1].length, 9);

    // Every line is recorded in order, with the client id once it is known.
    const auto& lines = server->socketLines();
    EXPECT_EQ(lines[0].line, authLine(s));
    // The authentication line is recorded before its answer assigns an id, so it carries 0.
    EXPECT_EQ(lines[0].clientId, 0);
    EXPECT_EQ(lines[1].line, "p");
    EXPECT_EQ(lines[1].clientId, id);
    EXPECT_EQ(lines[1].userId, s.userId);
    EXPECT_EQ(lines.back().line, "pAx1");

    // Pings can go unanswered, to let a client's answer time-out run.
    server->setAnswerPings(false);
    c.sendLine("p");
    ASSERT_TRUE(pump([&] { return server->socketLines().size() == 7; }));
    // The pushed line is a marker: had the ping been answered, "P" would stand before it and take
    // index 3.
    ASSERT_TRUE(server->pushLine(id, "Tmark"));
    ASSERT_TRUE(waitLines(c, 4));
    EXPECT_EQ(c.lines()[3], "Tmark");
}

TEST_F(AppSocketTest, CreditChangesArePushedToTheUsersConnections) {
    const Session s = login();
    LineClient c(loop, server->appSocketPort());
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 2));

    // Server-side credit changes: the common bonus, then a push on demand.
    call("bonus_common_get", s);
    // The bonus brings two lines: the credit with its bonus flag set, then an "H" line naming the
    // achievement.
    ASSERT_TRUE(waitLines(c, 4));
    EXPECT_EQ(c.lines()[2], "C51000|0|T");
    EXPECT_EQ(c.lines()[3].rfind("H", 0), 0u);
    EXPECT_NE(c.lines()[3].find("|1|achive_bonus_common"), std::string::npos);

    server->setCredit(s.userId, 7);
    // The return value counts the connections reached: one here, and none for an unknown user
    // below.
    EXPECT_EQ(server->pushCredit(s.userId, false, true), 1u);
    ASSERT_TRUE(waitLines(c, 5));
    EXPECT_EQ(c.lines()[4], "C7|0|F|T");
    EXPECT_EQ(server->pushCredit("nobody"), 0u);

    // Raw text arrives as it is, without a line end added.
    EXPECT_TRUE(server->pushRaw(clientIdOf(c), "W10|5|10|0|0|0|0"));
    // Text without a line end never shows up in lines(), so the last 16 received characters, the
    // length of the pushed text, are compared instead.
    ASSERT_TRUE(pump([&] {
        return c.received().size() >= 16 && c.received().substr(c.received().size() - 16) == "W10|5|10|0|0|0|0";
    }));
    EXPECT_FALSE(server->pushLine(9999, "C1|0"));
    EXPECT_EQ(server->pushToUser(s.userId, "R"), 1u);
    ASSERT_TRUE(pump([&] { return c.lines().size() >= 6; }));
    // The "R" push brings the line end that was missing, so both pushes arrive as one line.
    EXPECT_EQ(c.lines()[5], "W10|5|10|0|0|0|0R");

    // The same connection may authenticate again, but not as another account.
    const Session other = login("device-2");
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 7));
    // Authenticating again keeps the same id. No credit line follows this time, as the "AE" below
    // is the very next line.
    EXPECT_EQ(c.lines()[6], "AO" + std::to_string(clientIdOf(c)));
    c.sendLine(authLine(other));
    ASSERT_TRUE(waitLines(c, 8));
    EXPECT_EQ(c.lines()[7], "AE");
}

TEST_F(AppSocketTest, DroppedConnectionsEndAtTheClient) {
    const Session s = login();
    LineClient a(loop, server->appSocketPort());
    a.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(a, 2));
    EXPECT_TRUE(server->dropAppSocket(clientIdOf(a)));
    ASSERT_TRUE(pump([&] { return a.closed(); }));
    EXPECT_TRUE(server->appClients().empty());
    // The id is no longer known once its connection is gone, so a second drop reports false.
    EXPECT_FALSE(server->dropAppSocket(clientIdOf(a)));

    LineClient b(loop, server->appSocketPort());
    LineClient c(loop, server->appSocketPort());
    // Both connections must be accepted before the drop, or the count could fall short of two.
    // Neither has authenticated, so dropping all sockets includes those without an id.
    ASSERT_TRUE(pump([&] { return server->appClients().size() == 2; }));
    EXPECT_EQ(server->dropAppSockets(), 2u);
    ASSERT_TRUE(pump([&] { return b.closed() && c.closed(); }));
}

TEST_F(AppSocketTest, ASecondSessionIsADuplicateUnlessItReconnects) {
    const Session s = login();
    LineClient first(loop, server->appSocketPort());
    first.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(first, 2));

    LineClient second(loop, server->appSocketPort());
    second.sendLine(authLine(s, 'a'));
    ASSERT_TRUE(waitLines(second, 1));
    // The newcomer is turned away and the first session stays connected.
    EXPECT_EQ(second.lines()[0], "AD");

    LineClient third(loop, server->appSocketPort());
    third.sendLine(authLine(s, 'c'));
    ASSERT_TRUE(waitLines(third, 1));
    EXPECT_EQ(third.lines()[0].rfind("AO", 0), 0u);
    // A reconnect takes the session over: the older connection is sent "AX" as its last line and
    // is then closed.
    ASSERT_TRUE(pump([&] { return first.closed(); }));
    EXPECT_EQ(first.lines().back(), "AX");

    const auto clients = server->appClients();
    // The refused second connection may still be listed with id 0, so the search looks for the one
    // that holds a session.
    const auto taken = std::find_if(clients.begin(), clients.end(), [](const auto& c) { return c.clientId != 0; });
    ASSERT_NE(taken, clients.end());
    EXPECT_TRUE(taken->reconnect);
    EXPECT_EQ(taken->clientId, clientIdOf(third));
}

TEST_F(AppSocketTest, ScriptedAuthenticationAnswers) {
    const Session s = login();
    // Each authentication uses up one step, in this order. The script belongs to the server and
    // not to a connection, so the last step is met by the second client.
    server->scriptAuth(ScriptStep::reply("AX"));
    server->scriptAuth(ScriptStep::silence());
    server->scriptAuth(ScriptStep::close());
    server->scriptAuth(ScriptStep::reply("AD").after(50));

    LineClient c(loop, server->appSocketPort());
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 1));
    EXPECT_EQ(c.lines()[0], "AX");
    c.sendLine(authLine(s));  // silence
    // Silence cannot be waited for, so a ping follows: its "P" arriving as the second line shows
    // that the authentication got no answer.
    c.sendLine("p");
    ASSERT_TRUE(waitLines(c, 2));
    EXPECT_EQ(c.lines()[1], "P");
    c.sendLine(authLine(s));  // close
    ASSERT_TRUE(pump([&] { return c.closed(); }));

    LineClient d(loop, server->appSocketPort());
    d.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(d, 1));
    EXPECT_EQ(d.lines()[0], "AD");
    d.sendLine(authLine(s));  // the script is used up: a real answer
    ASSERT_TRUE(waitLines(d, 2));
    EXPECT_EQ(d.lines()[1].rfind("AO", 0), 0u);
}

TEST_F(AppSocketTest, TournamentSwitchAndUnknownLinesAreRecorded) {
    const Session s = login();
    LineClient c(loop, server->appSocketPort());
    c.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(c, 2));
    c.sendLine("s");
    c.sendLine("zzz");
    c.sendRaw("x\r\n");
    // Four lines are the authentication plus the three sent here; an unknown line is recorded and
    // does not end the connection.
    ASSERT_TRUE(pump([&] { return server->socketLines().size() == 4; }));
    EXPECT_EQ(server->socketLines()[2].line, "zzz");
    // The carriage return before the line end is not part of the recorded line.
    EXPECT_EQ(server->socketLines()[3].line, "x");
    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_TRUE(clients[0].tournamentNews);
}

TEST_F(AppSocketTest, OverlongLinesEndTheConnectionOnly) {
    const Session s = login();
    // On either line socket, whether the line's end came with it or not.
    for (const uint16_t port : {server->appSocketPort(), server->mathPort()}) {
        for (const char* end : {"", "\n"}) {
            LineClient c(loop, port);
            // Ten characters over the limit, sent once without a line end and once with it, so the
            // limit has to hold both for a line still being collected and for a finished one.
            c.sendRaw(std::string(devserver::AppSocketConnection::kMaxLine + 10, 'a') + end);
            ASSERT_TRUE(pump([&] { return c.closed(); })) << port << " " << (*end ? "ended" : "open");
        }
    }
    // A new client can still authenticate, so the overlong lines cost only their own connections.
    LineClient d(loop, server->appSocketPort());
    d.sendLine(authLine(s));
    ASSERT_TRUE(waitLines(d, 1));
    EXPECT_EQ(d.lines()[0].rfind("AO", 0), 0u);
}

TEST_F(AppSocketTest, SocketPolicyRequestIsAnswered) {
    LineClient c(loop, server->appSocketPort());
    // The request ends with a zero byte instead of a line end. The explicit length of 23 keeps
    // that byte, which a plain C string would lose; the answer ends with one too, and then the
    // connection closes.
    c.sendRaw(std::string("<policy-file-request/>\0", 23));
    ASSERT_TRUE(pump([&] { return c.closed(); }));
    EXPECT_NE(c.received().find("<cross-domain-policy>"), std::string::npos);
    EXPECT_EQ(c.received().back(), '\0');
}

}  // namespace
}  // namespace devtest

// Scripted answers, what the server records, and HTTP it refuses.
#include <gtest/gtest.h>

#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {
namespace {

using devserver::ScriptStep;
using nlohmann::json;

// Steps queued for one method are used up one per request, first in, first out. Once none is left,
// the third request reaches the server's own handler.
TEST_F(DevServerTest, ScriptedRepliesAreUsedInOrderThenTheServerAnswersAgain) {
    const Session s = login();
    server->script("bonus_common_get", ScriptStep::reply("{\"complete\":false}"));
    server->script("bonus_common_get", ScriptStep::reply("Service down", 503).withContentType("text/plain"));
    EXPECT_EQ(server->pendingScripts("bonus_common_get"), 2u);

    auto first = post(restPath("bonus_common_get"), sessionFields(s));
    EXPECT_EQ(first.status(), 200);
    EXPECT_EQ(first.body(), "{\"complete\":false}");
    auto second = post(restPath("bonus_common_get"), sessionFields(s));
    EXPECT_EQ(second.status(), 503);
    EXPECT_EQ(second.header("content-type"), "text/plain");
    EXPECT_EQ(second.body(), "Service down");
    // A scripted reply stands in for the server: no bonus was paid so far.
    auto third = parse(post(restPath("bonus_common_get"), sessionFields(s)));
    EXPECT_EQ(third["bonus_common_value"], 1000);

    // Scripted requests are recorded too, with the status the script sent, so two scripted calls
    // and one real one make three.
    const auto arrivals = server->httpArrivals("bonus_common_get");
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[0].status, 200);
    EXPECT_EQ(arrivals[1].status, 503);
}

// The "*" step is queued first, yet wheel_data_get takes its own step and leaves the wildcard for
// mobile_init. That request uses the wildcard up, so the second mobile_init gets a normal 200.
TEST_F(DevServerTest, AnyMethodStepServesTheNextRequestWithoutItsOwnScript) {
    const Session s = login();
    server->script("*", ScriptStep::reply("{}", 500));
    server->script("wheel_data_get", ScriptStep::reply("{\"complete\":true}"));
    EXPECT_EQ(post(restPath("wheel_data_get"), sessionFields(s)).body(), "{\"complete\":true}");
    EXPECT_EQ(post(restPath("mobile_init"), sessionFields(s)).status(), 500);
    EXPECT_EQ(post(restPath("mobile_init"), sessionFields(s)).status(), 200);
}

TEST_F(DevServerTest, DelayedAnswerComesAfterALaterUndelayedOne) {
    const Session s = login();
    server->script("mobile_init", ScriptStep::answer().after(300));
    RawClient slow(loop, server->httpPort());
    slow.send(formPost(restPath("mobile_init"), sessionFields(s)));
    // Waiting until the slow request has been counted fixes the order of arrival. Without it the
    // fast request could get in first, and the test would show nothing about overtaking.
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1; }));

    RawClient fast(loop, server->httpPort());
    fast.send(formPost(restPath("wheel_data_get"), sessionFields(s)));
    // Stops at whichever answer comes first, so the two checks below tell which one it was.
    ASSERT_TRUE(pump([&] { return fast.exchange().hasResponse() || slow.exchange().hasResponse(); }));
    EXPECT_TRUE(fast.exchange().hasResponse());
    EXPECT_FALSE(slow.exchange().hasResponse());

    // An answer() step only postpones the server's own reply, so the body is still a normal
    // mobile_init result.
    ASSERT_TRUE(pump([&] { return slow.exchange().hasResponse(); }));
    EXPECT_EQ(parse(slow.exchange())["complete"], true);
}

// A silenced request still counts as an arrival, which is what the pump waits for. The step is
// spent on it, so the next mobile_init is answered normally.
TEST_F(DevServerTest, SilenceLeavesTheRequestOpenAndUnanswered) {
    const Session s = login();
    server->script("mobile_init", ScriptStep::silence());
    RawClient silent(loop, server->httpPort());
    silent.send(formPost(restPath("mobile_init"), sessionFields(s)));
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1; }));
    // The server goes on serving others meanwhile.
    EXPECT_EQ(post(restPath("mobile_init"), sessionFields(s)).status(), 200);
    // Checked after a full round trip on another connection, which gave the server time to send
    // something or hang up.
    EXPECT_TRUE(silent.exchange().received.empty());
    EXPECT_FALSE(silent.exchange().closed);
    // Index 0 is the silent request, because it was counted before the second one was posted.
    // Status 0 marks an arrival that got no answer.
    EXPECT_EQ(server->httpArrivals("mobile_init")[0].status, 0);
}

TEST_F(DevServerTest, CloseAndGarbageEndTheConnectionWithoutAnAnswer) {
    const Session s = login();
    server->script("login", ScriptStep::close());
    const auto closed = post(restPath("login"), signedFields());
    EXPECT_TRUE(closed.closed);
    EXPECT_TRUE(closed.received.empty());

    // The bytes must reach the client exactly as given, with no status line or headers put around
    // them.
    server->script("login", ScriptStep::garbage("\x01\x02 not http"));
    const auto garbage = post(restPath("login"), signedFields());
    EXPECT_TRUE(garbage.closed);
    EXPECT_EQ(garbage.received, "\x01\x02 not http");

    // Without an argument garbage() sends the bytes of noise(), and it can be combined with a
    // delay. Those bytes must not pass for an HTTP response.
    server->script("login", ScriptStep::garbage().after(50));
    const auto noise = post(restPath("login"), signedFields());
    EXPECT_EQ(noise.received, ScriptStep::noise());
    EXPECT_FALSE(noise.hasResponse());
}

TEST_F(DevServerTest, ArrivalsKeepMethodPathAndDecodedFields) {
    // Starts from an empty record, so the size check and index 0 below refer to the login sent
    // here.
    server->clearArrivals();
    auto fields = signedFields();
    fields["device_info"] = "eyJhIjoxfQ==";
    // Holds characters that have a meaning in a form body: a bare & would end the field and a bare
    // + would turn into a space. The text comes back unchanged only if it is escaped once and
    // decoded once.
    fields["apps_flyer"] = "a b&c=d%e+f";
    const auto e = exchange(formPost("/rest/login/gp", fields));
    ASSERT_EQ(e.status(), 200);
    ASSERT_EQ(server->httpArrivals().size(), 1u);
    const auto& a = server->httpArrivals()[0];
    EXPECT_EQ(a.httpMethod, "POST");
    EXPECT_EQ(a.path, "/rest/login/gp");
    EXPECT_EQ(a.method, "login");
    EXPECT_EQ(a.platform, "gp");
    EXPECT_TRUE(a.query.empty());
    EXPECT_EQ(a.fields, fields);
    EXPECT_EQ(a.field("apps_flyer"), "a b&c=d%e+f");
    EXPECT_EQ(a.headers.find("content-type")->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(a.status, 200);

    const Session s{parse(e)["auth"]["user_id"], parse(e)["auth"]["auth_key"]};
    // This path has no /rest prefix, yet its first segment still becomes the method. The query is
    // split off and rand is kept as text, all 13 digits of it.
    post("/payment/gp?rand=1700000000123", sessionFields(s));
    const auto& p = server->httpArrivals().back();
    EXPECT_EQ(p.method, "payment");
    EXPECT_EQ(p.query.at("rand"), "1700000000123");
}

TEST_F(DevServerTest, MalformedRequestsAreAnsweredWithAnErrorStatus) {
    // Eleven bytes, which matches the first of the two Content-Length values below, so it is the
    // disagreement between 11 and 12 that gets refused.
    const std::string okBody = "vendor_id=x";
    struct Case {
        const char* name;
        // A std::string, because one case begins with a zero byte that would end a C string at
        // once.
        std::string bytes;
        int status;
    };
    // The binary case gives its length by hand: 7 bytes before HTTP/1.1, 8 for the version and 4
    // for the line ends make 19. The oversized body is announced but not sent, so 413 has to come
    // from the header alone.
    const std::vector<Case> cases = {
        {"no request line", "GARBAGE\r\n\r\n", 400},
        {"binary", std::string("\0\1\2 \xff\xfe HTTP/1.1\r\n\r\n", 19), 400},
        {"relative target", "POST rest/login/gp HTTP/1.1\r\n\r\n", 400},
        {"unknown version", "POST /rest/login/gp HTTP/2.0\r\n\r\n", 505},
        {"version of no shape", "POST /rest/login/gp HTTQ/1.1\r\n\r\n", 400},
        {"header without a colon", "POST /rest/login/gp HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"folded header", "POST /rest/login/gp HTTP/1.1\r\nHost: x\r\n  more\r\n\r\n", 400},
        {"Content-Length of letters", "POST /rest/login/gp HTTP/1.1\r\nContent-Length: ab\r\n\r\n", 400},
        {"two Content-Lengths",
         "POST /rest/login/gp HTTP/1.1\r\nContent-Length: 11\r\nContent-Length: 12\r\n\r\n" + okBody, 400},
        {"chunked body", "POST /rest/login/gp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"body too large", "POST /rest/login/gp HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"header too large", "POST /rest/login/gp HTTP/1.1\r\nX: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"broken escape in the form", "POST /rest/login/gp HTTP/1.1\r\nContent-Length: 12\r\n\r\nvendor_id=%z", 400},
        {"broken escape in the query", "POST /rest/login/gp?rand=%4 HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400},
    };
    // Counts along with the server: each case must raise badRequests() by exactly one, so after
    // the third case it must be 3.
    size_t bad = 0;
    for (const auto& c : cases) {
        const auto e = exchange(c.bytes);
        EXPECT_EQ(e.status(), c.status) << c.name << ": " << e.received;
        EXPECT_EQ(server->badRequests(), ++bad) << c.name;
        if (e.hasResponse()) {
            // After a malformed request there is no telling where the next one would begin, so the
            // connection cannot be reused.
            EXPECT_EQ(e.header("connection"), "close") << c.name;
        }
    }
    // Still serving.
    EXPECT_EQ(post(restPath("login"), signedFields()).status(), 200);
}

TEST_F(DevServerTest, KeepAliveConnectionsServeSeveralRequestsInOrder) {
    const Session s = login();
    RawClient client(loop, server->httpPort());
    client.send(formPost(restPath("wheel_data_get"), sessionFields(s), true));
    ASSERT_TRUE(pump([&] { return client.exchange().responseCount() == 1; }));
    EXPECT_EQ(client.exchange().header("connection"), "keep-alive");
    // Two at once (pipelined), the second one delayed: answers keep the order of the requests.
    server->script("bonus_common_get", ScriptStep::answer().after(100));
    // Both requests go out in one send. The delay sits on the first of the pair, so answering each
    // as soon as it is ready would put mobile_init ahead. The final false asks for the connection
    // to be closed, which the wait below depends on.
    client.send(formPost(restPath("bonus_common_get"), sessionFields(s), true) +
                formPost(restPath("mobile_init"), sessionFields(s), false));
    ASSERT_TRUE(pump([&] { return client.exchange().closed; }));
    EXPECT_EQ(client.exchange().responseCount(), 3u);
    const std::string& all = client.exchange().received;
    // The answers are stored in the order they came, so a field of the delayed bonus reply must
    // stand before one of the mobile_init reply.
    EXPECT_LT(all.find("bonus_common_value"), all.find("stat_update"));
}

TEST_F(DevServerTest, ExpectContinueGetsAnInterimAnswerBeforeTheBody) {
    const std::string body = devserver::encodeForm(signedFields());
    RawClient client(loop, server->httpPort());
    // Sends only the head. Content-Length already states the size of the body, which is held back
    // until the interim answer has come.
    client.send(
        "POST /rest/login/gp HTTP/1.1\r\nHost: x\r\nConnection: close\r\nExpect: 100-continue\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n");
    ASSERT_TRUE(pump([&] { return !client.exchange().received.empty(); }));
    // With position 0, rfind can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(client.exchange().received.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u);
    client.send(body);
    ASSERT_TRUE(pump([&] { return client.exchange().hasResponse(); }));
    EXPECT_EQ(client.exchange().status(), 200);
    EXPECT_TRUE(parse(client.exchange())["auth"].is_object());
}

}  // namespace
}  // namespace devtest

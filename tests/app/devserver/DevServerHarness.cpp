/*
 * Runs a dev server inside the test process and talks to it over loopback sockets, both driven by
 * the one event loop. Raw bytes go out in exchange(), which pumps the loop until an answer comes;
 * post() adds form encoding, and call() the method's path and JSON parsing. login() signs a device
 * and yields the session that later calls merge into their fields. Signatures come from the
 * running server, so it must be started first.
 */
#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {

void DevServerTest::SetUp() { startServer({}); }

void DevServerTest::startServer(const std::string& dataDir) {
    // The old server is stopped first, because the new one is built before the assignment below
    // destroys it.
    if (server) server->stop();
    devserver::DevServerOptions options;
    options.vendorSecret = kTestSecret;
    options.dataDir = dataDir;
    server = std::make_unique<devserver::DevServer>(loop, options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
}

HttpExchange DevServerTest::exchange(const std::string& bytes) {
    RawClient client(loop, server->httpPort());
    client.send(bytes);
    // A close or a failed connection also ends the wait, so a test sees the error at once instead
    // of a timeout.
    EXPECT_TRUE(testsupport::pumpUntil(
        loop, [&] { return client.exchange().hasResponse() || client.exchange().closed || client.exchange().failed; }));
    return client.exchange();
}

HttpExchange DevServerTest::post(const std::string& path, const devserver::FormFields& fields) {
    return exchange(formPost(path, fields));
}

std::string DevServerTest::restPath(const std::string& method) { return "/rest/" + method + "/gp?rand=1700000000000"; }

devserver::FormFields DevServerTest::signedFields(const std::string& vendor) const {
    return {{"vendor_id", vendor}, {"vendor_key", server->signature(vendor)}};
}

devserver::FormFields DevServerTest::sessionFields(const Session& s, const std::string& vendor) const {
    auto f = signedFields(vendor);
    f["user_id"] = s.userId;
    f["auth_key"] = s.authKey;
    return f;
}

nlohmann::json DevServerTest::parse(const HttpExchange& e) {
    // With exceptions off, bad JSON gives a discarded value, which is reported together with the
    // body.
    auto j = nlohmann::json::parse(e.body(), nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << e.body();
    return j;
}

nlohmann::json DevServerTest::call(const std::string& method, devserver::FormFields fields) {
    // Payment lives outside /rest/, unlike the other methods.
    const std::string path = method == "payment" ? "/payment/gp?rand=1" : restPath(method);
    const auto e = post(path, fields);
    EXPECT_EQ(e.status(), 200) << method << ": " << e.received;
    return parse(e);
}

nlohmann::json DevServerTest::call(const std::string& method, const Session& s, devserver::FormFields extra) {
    auto fields = sessionFields(s);
    // Extra fields win over the session's own of the same name.
    for (auto& [k, v] : extra) fields[k] = v;
    return call(method, fields);
}

Session DevServerTest::login(const std::string& vendor) {
    auto fields = signedFields(vendor);
    const auto reply = call("login", fields);
    Session s;
    if (reply.contains("auth") && reply["auth"].is_object()) {
        s.userId = reply["auth"].value("user_id", "");
        s.authKey = reply["auth"].value("auth_key", "");
    }
    EXPECT_FALSE(s.userId.empty());
    return s;
}

bool DevServerTest::pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }

}  // namespace devtest

#pragma once
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "devserver/DevServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/app/devserver/LoopbackClients.h"
#include "tests/support/Pump.h"

namespace devtest {

// A secret for these tests only; the project's own lives in its settings file.
inline const std::string kTestSecret = "5b1e0c3f9a7d42e68c0b1f2a3d4e5f60";
inline const std::string kVendor = "device-1";

struct Session {
    std::string userId;
    std::string authKey;
};

// A dev server on ephemeral loopback ports, on a loop with a manual clock: countdowns on the
// server move only with loop.advance(), sockets are pumped in real time.
class DevServerTest : public ::testing::Test {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::unique_ptr<devserver::DevServer> server;

    void SetUp() override { startServer({}); }

    void startServer(const std::string& dataDir) {
        if (server) server->stop();
        devserver::DevServerOptions options;
        options.vendorSecret = kTestSecret;
        options.dataDir = dataDir;
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
    }

    // Sends raw bytes on a fresh connection and waits for an answer or a close.
    HttpExchange exchange(const std::string& bytes) {
        RawClient client(loop, server->httpPort());
        client.send(bytes);
        EXPECT_TRUE(testsupport::pumpUntil(loop, [&] {
            return client.exchange().hasResponse() || client.exchange().closed || client.exchange().failed;
        }));
        return client.exchange();
    }

    HttpExchange post(const std::string& path, const devserver::FormFields& fields) {
        return exchange(formPost(path, fields));
    }

    static std::string restPath(const std::string& method) { return "/rest/" + method + "/gp?rand=1700000000000"; }

    devserver::FormFields signedFields(const std::string& vendor = kVendor) const {
        return {{"vendor_id", vendor}, {"vendor_key", server->signature(vendor)}};
    }

    devserver::FormFields sessionFields(const Session& s, const std::string& vendor = kVendor) const {
        auto f = signedFields(vendor);
        f["user_id"] = s.userId;
        f["auth_key"] = s.authKey;
        return f;
    }

    static nlohmann::json parse(const HttpExchange& e) {
        auto j = nlohmann::json::parse(e.body(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << e.body();
        return j;
    }

    nlohmann::json call(const std::string& method, devserver::FormFields fields) {
        const std::string path = method == "payment" ? "/payment/gp?rand=1" : restPath(method);
        const auto e = post(path, fields);
        EXPECT_EQ(e.status(), 200) << method << ": " << e.received;
        return parse(e);
    }

    nlohmann::json call(const std::string& method, const Session& s, devserver::FormFields extra = {}) {
        auto fields = sessionFields(s);
        for (auto& [k, v] : extra) fields[k] = v;
        return call(method, fields);
    }

    Session login(const std::string& vendor = kVendor) {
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

    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
};

}  // namespace devtest

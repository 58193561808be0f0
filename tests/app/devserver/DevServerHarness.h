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

    void SetUp() override;

    void startServer(const std::string& dataDir);

    // Sends raw bytes on a fresh connection and waits for an answer or a close.
    HttpExchange exchange(const std::string& bytes);

    HttpExchange post(const std::string& path, const devserver::FormFields& fields);

    static std::string restPath(const std::string& method);

    devserver::FormFields signedFields(const std::string& vendor = kVendor) const;

    devserver::FormFields sessionFields(const Session& s, const std::string& vendor = kVendor) const;

    static nlohmann::json parse(const HttpExchange& e);

    nlohmann::json call(const std::string& method, devserver::FormFields fields);

    nlohmann::json call(const std::string& method, const Session& s, devserver::FormFields extra = {});

    Session login(const std::string& vendor = kVendor);

    bool pump(const std::function<bool()>& pred);
};

}  // namespace devtest

#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LocalDataManager.h"
#include "app/Stats.h"
#include "app/log/Log.h"
#include "app/server/AppServer.h"
#include "devserver/DevServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/Pump.h"

namespace servertest {

// A secret for these tests only; the project's own lives in its settings file.
inline const std::string kSecret = "5b1e0c3f9a7d42e68c0b1f2a3d4e5f60";
inline const std::string kVendor = "device-1";

// The dev server on ephemeral loopback ports and the client on one loop with a manual clock:
// attempt timers, pings and time-outs move only with loop.advance(); sockets are pumped in real
// time. The debug log keeps every line, so tests can read what it holds; the local store lives
// in a fresh directory.
class ServerTest : public testsupport::ProcessTest {
protected:
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::unique_ptr<devserver::DevServer> server;
    std::filesystem::path storage;
    std::vector<std::optional<std::string>> errors;

    void SetUp() override;
    void TearDown() override;

    bool pump(const std::function<bool()>& pred);
    // Serves the loop for a while without a condition: for "nothing more happens".
    void settle();

    app::AppServer::ErrorCallback errorRecorder();

    // The signature, computed here from its definition.
    static std::string expectedSignature(const std::string& vendor = kVendor);

    const std::string& logText() const;
};

}  // namespace servertest

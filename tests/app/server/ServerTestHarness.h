#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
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
#include "runtime/crypto/Digest.h"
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

    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-server-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        storage = tmpl;
        testsupport::ProcessTest::SetUp();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage));
        app::LocalDataManager::init();
        app::Log::getInstance().setClock(&clock);
        app::Log::getInstance().enable(true);

        devserver::DevServerOptions options;
        options.vendorSecret = kSecret;
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        app::AppServer::configure(server->restBaseUrl(), server->paymentBaseUrl(), kSecret);
        app::AppServer::setReferrerSource(nullptr);
    }

    void TearDown() override {
        server.reset();
        app::AppServer::setReferrerSource(nullptr);
        testsupport::ProcessTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }

    bool pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }
    // Serves the loop for a while without a condition: for "nothing more happens".
    void settle() {
        testsupport::pumpUntil(
            loop, [] { return false; }, std::chrono::milliseconds(150));
    }

    app::AppServer::ErrorCallback errorRecorder() {
        return [this](const std::optional<std::string>& text) { errors.push_back(text); };
    }

    // The signature, computed here from its definition.
    static std::string expectedSignature(const std::string& vendor = kVendor) {
        return rt::Digest::md5Hex("gp_" + vendor + "_" + kSecret);
    }

    const std::string& logText() const { return app::Log::getInstance().getLogText(); }
};

}  // namespace servertest

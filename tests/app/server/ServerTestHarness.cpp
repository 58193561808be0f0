/*
 * Builds a fresh world for each server test and takes it down again: a temporary storage
 * directory, a log timed by the manual clock, and a dev server on the fixture's loop. The client
 * is configured after the server has started, because its ports are ephemeral and the addresses
 * are known only then. The remaining helpers run the loop, record errors and give expected values
 * to compare with.
 */
#include "tests/app/server/ServerTestHarness.h"

#include <cstdlib>

#include "runtime/crypto/Digest.h"

namespace servertest {

void ServerTest::SetUp() {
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

void ServerTest::TearDown() {
    // The server goes before the base fixture is torn down, and the directory goes last.
    server.reset();
    app::AppServer::setReferrerSource(nullptr);
    testsupport::ProcessTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(storage, ec);
}

bool ServerTest::pump(const std::function<bool()>& pred) { return testsupport::pumpUntil(loop, pred); }

void ServerTest::settle() {
    // The condition never holds, so this runs for its full 150 ms of real time.
    testsupport::pumpUntil(
        loop, [] { return false; }, std::chrono::milliseconds(150));
}

app::AppServer::ErrorCallback ServerTest::errorRecorder() {
    return [this](const std::optional<std::string>& text) { errors.push_back(text); };
}

std::string ServerTest::expectedSignature(const std::string& vendor) {
    return rt::Digest::md5Hex("gp_" + vendor + "_" + kSecret);
}

const std::string& ServerTest::logText() const { return app::Log::getInstance().getLogText(); }

}  // namespace servertest

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/server/ServerTestHarness.h"
#include "tests/client/X11Close.h"
#include "tests/runtime/window/WindowTestSupport.h"

namespace {

[[maybe_unused]] auto* const gDisplay = ::testing::AddGlobalTestEnvironment(new windowtest::Display);

struct WindowClient : servertest::ServerTest {
    std::filesystem::path out;
    pid_t child = 0;

    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        servertest::ServerTest::TearDown();
    }

    std::string output() const {
        std::ifstream in(out);
        std::stringstream b;
        b << in.rdbuf();
        return b.str();
    }

    // The client against the test's dev server, its output to out.
    void spawnClient(const std::filesystem::path& config, const std::filesystem::path& home,
                     std::vector<std::string> extra = {}) {
        std::ofstream(config) << nlohmann::json{{"server",
                                                 {{"rest_base_url", server->restBaseUrl()},
                                                  {"payment_base_url", server->paymentBaseUrl()},
                                                  {"vendor_secret", servertest::kSecret}}},
                                                {"device", {{"device_id", servertest::kVendor}}}}
                                     .dump();
        const std::string outText = out.string(), configText = config.string(), homeText = home.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args = {TOLVANE_CLIENT, "--config", configText, "--storage", homeText};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(posix_spawn(&child, TOLVANE_CLIENT, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Whether the running client has the named library mapped.
    bool maps(const std::string& library) const {
        std::ifstream in("/proc/" + std::to_string(child) + "/maps");
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(library) != std::string::npos) return true;
        }
        return false;
    }

    // The exit status once the client ends, serving the dev server meanwhile; -1 on a time-out.
    int waitForExit(std::chrono::seconds bound) {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(child, &status, WNOHANG) == child) {
                child = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            testsupport::pumpUntil(
                loop, [] { return false; }, std::chrono::milliseconds(20));
        }
        return -1;
    }
};

TEST_F(WindowClient, ClosingTheWindowStopsTheClientCleanlyWithItsStoreWritten) {
    if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
    const std::filesystem::path home = storage / "client";
    const std::filesystem::path config = storage / "client.json";
    out = storage / "client.log";
    spawnClient(config, home);

    // The client opens its window and logs in on the dev server.
    ASSERT_TRUE(testsupport::pumpUntil(
        loop, [&] { return server->count("mobile_init") > 0; }, std::chrono::seconds(20)))
        << output();
    bool asked = false;
    for (int i = 0; i < 100 && !asked; ++i) {
        asked = clienttest::askToClose("Tolvane Slots", static_cast<long>(child));
        if (!asked)
            testsupport::pumpUntil(
                loop, [] { return false; }, std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(asked) << "no window titled Tolvane Slots\n" << output();
    EXPECT_EQ(waitForExit(std::chrono::seconds(20)), 0) << output();
    const std::string log = output();
    EXPECT_NE(log.find("started in a window"), std::string::npos) << log;
    EXPECT_NE(log.find("the window was closed"), std::string::npos) << log;
    // The store holds what the lobby saved (the login record at least).
    size_t stored = 0;
    for (const auto& e : std::filesystem::directory_iterator(home)) stored += e.is_regular_file() ? e.file_size() : 0;
    EXPECT_GT(stored, 0u);
}

TEST_F(WindowClient, OnlyAClientWithAWindowLoadsTheWindowLibraries) {
    if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "in a window");
        const std::filesystem::path home = storage / (headless ? "headless" : "window");
        out = storage / (headless ? "headless.log" : "window.log");
        const size_t logins = server->count("mobile_init");
        spawnClient(storage / "maps.json", home,
                    headless ? std::vector<std::string>{"--headless"} : std::vector<std::string>{});
        ASSERT_TRUE(testsupport::pumpUntil(
            loop, [&] { return server->count("mobile_init") > logins; }, std::chrono::seconds(20)))
            << output();
        EXPECT_EQ(maps("libSDL2"), !headless) << output();
        kill(child, SIGTERM);
        EXPECT_EQ(waitForExit(std::chrono::seconds(20)), 0) << output();
    }
}

}  // namespace

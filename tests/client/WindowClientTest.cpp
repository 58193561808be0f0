#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/server/ServerTestHarness.h"
#include "tests/client/X11Close.h"
#include "tests/runtime/window/WindowTestSupport.h"
#include "tests/support/LoopbackTcpServer.h"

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

    // Serves the dev server until pred holds. The bound only stops a client that hangs: a client
    // of the sanitizer build starts and ends slowly on a loaded machine.
    bool serveUntil(const std::function<bool()>& pred) { return loop.runUntil(pred, std::chrono::minutes(3)); }

    // The exit status once the client ends; -1 when it does not.
    int waitForExit() {
        int status = 0;
        if (!serveUntil([&] { return waitpid(child, &status, WNOHANG) == child; })) return -1;
        child = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Asks the client's window to close, 50 ms apart, until it is there to ask.
    bool askToCloseItsWindow() {
        auto next = std::chrono::steady_clock::now();
        return serveUntil([&] {
            if (std::chrono::steady_clock::now() < next) return false;
            next += std::chrono::milliseconds(50);
            return clienttest::askToClose("Tolvane Slots", static_cast<long>(child));
        });
    }

    // One request on the spawned client's automation channel and its answer; none while nothing
    // listens on the port or no answer line comes within a few seconds.
    static std::optional<nlohmann::json> ask(uint16_t port, const nlohmann::json& request) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return std::nullopt;
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            const std::string line = request.dump() + "\n";
            if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
                char buf[4096];
                ssize_t n = 0;
                while ((answer.empty() || answer.back() != '\n') && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
                    answer.append(buf, static_cast<size_t>(n));
            }
        }
        ::close(fd);
        if (answer.empty() || answer.back() != '\n') return std::nullopt;
        return nlohmann::json::parse(answer, nullptr, false);
    }

    // The first answer to "state" that satisfies done, serving the dev server between tries.
    std::optional<nlohmann::json> stateUntil(uint16_t port, const std::function<bool(const nlohmann::json&)>& done) {
        std::optional<nlohmann::json> s;
        serveUntil([&] {
            s = ask(port, {{"cmd", "state"}});
            return s && done(*s);
        });
        return s && done(*s) ? s : std::nullopt;
    }
};

TEST_F(WindowClient, ClosingTheWindowStopsTheClientCleanlyWithItsStoreWritten) {
    if (!windowtest::Display::available()) GTEST_SKIP() << "no display and no Xvfb";
    const std::filesystem::path home = storage / "client";
    const std::filesystem::path config = storage / "client.json";
    out = storage / "client.log";
    spawnClient(config, home);

    // The client opens its window and logs in on the dev server.
    ASSERT_TRUE(serveUntil([&] { return server->count("mobile_init") > 0; })) << output();
    ASSERT_TRUE(askToCloseItsWindow()) << "no window titled Tolvane Slots\n" << output();
    EXPECT_EQ(waitForExit(), 0) << output();
    const std::string log = output();
    EXPECT_NE(log.find("started in a window"), std::string::npos) << log;
    EXPECT_NE(log.find("the window was closed"), std::string::npos) << log;
    // The store holds what the lobby saved (the login record at least).
    size_t stored = 0;
    for (const auto& e : std::filesystem::directory_iterator(home)) stored += e.is_regular_file() ? e.file_size() : 0;
    EXPECT_GT(stored, 0u);
}

TEST_F(WindowClient, TheChannelAnswersTheStateOfTheMomentLongBeforeTheLoginEnds) {
    server->script("login", devserver::ScriptStep::silence());  // the login never ends
    out = storage / "early.log";
    spawnClient(storage / "early.json", storage / "early", {"--headless", "--control", "127.0.0.1:0"});
    // The port it picked, as it traces it before anything else is made.
    const std::string listening = "automation channel on 127.0.0.1:";
    uint16_t port = 0;
    ASSERT_TRUE(serveUntil([&] {
        const std::string log = output();
        const size_t at = log.find(listening);
        if (at == std::string::npos || log.find('\n', at) == std::string::npos) return false;
        port = static_cast<uint16_t>(std::stoi(log.substr(at + listening.size())));
        return true;
    })) << output();
    const auto first = stateUntil(port, [](const nlohmann::json&) { return true; });
    ASSERT_TRUE(first) << output();
    EXPECT_EQ((*first)["ok"], true);
    EXPECT_TRUE((*first)["loading"].is_boolean());
    EXPECT_EQ((*first)["lobby"].is_null(), (*first)["loading"] == true);
    EXPECT_TRUE((*first)["credit"].is_null());
    EXPECT_TRUE((*first)["user_id"].is_null());
    // Once made, the application says its login is out and unanswered, and no credit.
    const auto made =
        stateUntil(port, [&](const nlohmann::json& s) { return s["loading"] == false && server->count("login") > 0; });
    ASSERT_TRUE(made) << output();
    EXPECT_EQ((*made)["lobby"]["logged_in"], false);
    EXPECT_TRUE((*made)["credit"].is_null());
    EXPECT_EQ((*made)["lobby"]["started"], true);
    // Commands that need the application are taken now.
    const auto tree = ask(port, {{"cmd", "tree"}});
    ASSERT_TRUE(tree);
    EXPECT_EQ((*tree)["ok"], true);
    ASSERT_TRUE(ask(port, {{"cmd", "quit"}}));
    EXPECT_EQ(waitForExit(), 0) << output();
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
        ASSERT_TRUE(serveUntil([&] { return server->count("mobile_init") > logins; })) << output();
        EXPECT_EQ(maps("libSDL2"), !headless) << output();
        kill(child, SIGTERM);
        EXPECT_EQ(waitForExit(), 0) << output();
    }
}

}  // namespace

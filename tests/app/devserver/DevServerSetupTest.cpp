// Starting and stopping, the settings file, fixture files that replace the built-in ones, and
// the executable.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "devserver/DevConfig.h"
#include "devserver/Fixtures.h"
#include "devserver/Md5.h"
#include "tests/app/devserver/DevServerHarness.h"
#include "tests/support/TraceCapture.h"

namespace devtest {
namespace {

namespace fs = std::filesystem;

// Gives a test a directory for its fixture files and deletes it with its contents at the end of
// the scope. The tests declare it first in their body, so the files stay in place while the server
// runs.
class TempDir {
public:
    TempDir() {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/devserver-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~TempDir() {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a server reads it.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

TEST_F(DevServerTest, StartsOnDistinctEphemeralPortsAndStops) {
    EXPECT_TRUE(server->running());
    EXPECT_NE(server->httpPort(), 0);
    EXPECT_NE(server->appSocketPort(), 0);
    EXPECT_NE(server->mathPort(), 0);
    EXPECT_NE(server->httpPort(), server->appSocketPort());
    EXPECT_NE(server->appSocketPort(), server->mathPort());

    // The math port plays the math protocol.
    LineClient math(loop, server->mathPort());
    // The token after PING must come back in the PONG, which shows that the line was read and not
    // just met with a fixed greeting.
    math.sendLine("PING 1f");
    ASSERT_TRUE(pump([&] { return !math.lines().empty(); }));
    EXPECT_EQ(math.lines().front(), "PONG 1f");

    // Read while the server still runs, since the connection attempt after stop() needs the old
    // number.
    const uint16_t port = server->httpPort();
    server->stop();
    EXPECT_FALSE(server->running());
    RawClient after(loop, port);
    // Either outcome will do: the connection may fail outright or be closed. What must not happen
    // is an HTTP answer.
    ASSERT_TRUE(pump([&] { return after.exchange().failed || after.exchange().closed; }));
    EXPECT_FALSE(after.exchange().hasResponse());
}

TEST_F(DevServerTest, RefusesToStartWithoutWhatItNeeds) {
    struct Case {
        const char* name;
        devserver::DevServerOptions options;
    };
    // Each variant below changes one setting of this base, so every refusal can be put down to
    // that one change.
    devserver::DevServerOptions base;
    base.vendorSecret = kTestSecret;
    auto withHost = base;
    // This address would listen on all network interfaces, while the server accepts loopback only.
    withHost.host = "0.0.0.0";
    auto noSecret = base;
    noSecret.vendorSecret.clear();
    auto taken = base;
    // The fixture's server is listening on this port, so a second bind to it has to fail.
    taken.httpPort = server->httpPort();
    auto takenSocket = base;
    takenSocket.appSocketPort = server->appSocketPort();
    for (const auto& c : std::vector<Case>{{"not loopback", withHost},
                                           {"no secret", noSecret},
                                           {"http port taken", taken},
                                           {"app socket port taken", takenSocket}}) {
        devserver::DevServer other(loop, c.options);
        std::string error;
        // A failed start must do three things: return false, fill in the message and leave the
        // server not running.
        EXPECT_FALSE(other.start(&error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(other.running()) << c.name;
    }
    // The first one is untouched.
    EXPECT_EQ(post(restPath("login"), signedFields()).status(), 200);
}

TEST_F(DevServerTest, SignatureIsTheDigestOfPlatformDeviceAndSecret) {
    EXPECT_EQ(server->signature("abc"), devserver::md5Hex("gp_abc_" + kTestSecret));
    // These fixed digests check md5Hex on its own. The line above uses md5Hex for its expected
    // value, so it could not reveal a wrong digest by itself.
    EXPECT_EQ(devserver::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(devserver::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

// A usable file replaces its fixture as a whole, while a file that is not JSON or has the wrong
// outer type leaves the built-in one in force and is reported in the trace.
TEST_F(DevServerTest, DataDirectoryFilesReplaceBuiltInFixtures) {
    TempDir dir;
    dir.write("slots.json", R"([{"id": "14", "name": "Ostravin", "swf_url": ""}])");
    dir.write("shop.json", R"({"items": {"coins": [], "wheel": []}})");
    dir.write("news.json", "{ not json");
    dir.write("windows.json", R"({"id": "shop"})");  // must be a list
    dir.write("notes.txt", "ignored");
    // Must exist before startServer, because the complaints about the files are traced while they
    // are loaded.
    testsupport::TraceCapture trace;
    startServer(dir.path().string());
    EXPECT_TRUE(trace.contains("news.json is not JSON"));
    EXPECT_TRUE(trace.contains("windows.json must hold a JSON array"));

    const Session s = login();
    const auto init = call("mobile_init", s);
    ASSERT_EQ(init["slots"].size(), 1u);
    EXPECT_EQ(init["slots"][0]["name"], "Ostravin");
    EXPECT_TRUE(init["shop"]["items"]["coins"].empty());
    // The file has no sale entry, and none may be filled in from the built-in shop: fixtures are
    // replaced, not merged.
    EXPECT_FALSE(init["shop"].contains("sale"));
    EXPECT_EQ(init["news"].size(), 3u);  // the built-in ones
    // The rejected file named "shop"; "wheel" is the first window of the built-in list.
    EXPECT_EQ(init["windows"][0]["id"], "wheel");
}

TEST_F(DevServerTest, TheFriendsBonusLimitCapsTheFriendsWhoPlay) {
    TempDir dir;
    dir.write("bonuses.json", R"({"bonus_friends": {"limit": 2, "coins": 300, "interval": 60, "first_in": 0}})");
    startServer(dir.path().string());
    auto fields = signedFields();
    // The token is issued by the server started just above, the same one that has to recognise it
    // at login.
    fields["access_token"] = server->social().issueToken("fb");
    fields["social_id"] = "fb";
    const auto auth = call("login", fields)["auth"];
    ASSERT_TRUE(auth.is_object());
    const Session s{auth.value("user_id", ""), auth.value("auth_key", "")};
    // Three of the player's Facebook friends play; two count.
    const auto reply = call("bonus_friends_get", s, {{"friends_count", "3"}});
    // Two friends at 300 coins give 600; without the limit, three would give 900.
    EXPECT_EQ(reply["bonus_friends_value"], 600);
    EXPECT_EQ(reply["user"]["bonus_friends"]["limit"], 2);
    // The waiting time in the reply is the interval of 60 from the file.
    EXPECT_EQ(reply["user"]["bonus_friends"]["time"], 60);
}

// Every file here is valid JSON with the right outer type, so it is loaded, and the odd values
// inside have to be dealt with when replies are built.
TEST_F(DevServerTest, FixturesWithSurprisingValuesStillGiveReplies) {
    TempDir dir;
    dir.write("wheel.json", R"({"enabled": true, "wheel_data": "none", "spins_per_run": "x"})");
    dir.write("bonuses.json", R"({"bonus_common": {"value": "lots", "interval": -5}, "bonus_friends": 3})");
    dir.write("user.json", R"({"credit": -100})");
    dir.write("tournaments.json", R"({"data": [1, {"id": 7, "duration": 0}], "cycle_pause": "x"})");
    startServer(dir.path().string());
    const Session s = login();
    const auto init = call("mobile_init", s);
    // The text "none" must not reach the client, which is given a list in its place.
    EXPECT_TRUE(init["wheel"]["wheel_data"].is_array());
    // A negative starting credit is raised to zero.
    EXPECT_EQ(init["user"]["credit"], 0);
    // The fixture holds the number 3 where an object belongs, so the entry is left out of the user
    // altogether.
    EXPECT_FALSE(init["user"].contains("bonus_friends"));
    // Of the two entries the bare 1 is dropped and the object is kept. Its numeric id 7 is sent as
    // the text "7".
    EXPECT_EQ(init["tournament_flash"]["data"].size(), 1u);
    EXPECT_EQ(init["tournament_flash"]["data"][0]["id"], "7");
    // The default is true, so a reply that lacks the field fails the check instead of passing for
    // a refused spin.
    EXPECT_FALSE(call("wheel_data_spin", s).value("complete", true));
    // The value "lots" is not a number and counts as 0, and the call still gives a reply.
    EXPECT_EQ(call("bonus_common_get", s)["bonus_common_value"], 0);
}

TEST(DevConfigTest, ReadsTheVendorSecret) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    // The secret may sit inside a server object or under one dotted key, and both must give the
    // same result. All other rows must yield no config and a message.
    const std::vector<Case> cases = {
        {"nested", R"({"server": {"vendor_secret": "abc", "rest_base_url": "x"}})", true},
        {"dotted key", R"({"server.vendor_secret": "abc"})", true},
        {"missing", R"({"server": {}})", false},
        {"empty", R"({"server": {"vendor_secret": ""}})", false},
        {"not a text", R"({"server": {"vendor_secret": 5}})", false},
        {"not an object", "[1]", false},
        {"not JSON", "server.vendor_secret=abc", false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto config = devserver::DevConfig::parse(c.text, &error);
        EXPECT_EQ(config.has_value(), c.ok) << c.name;
        if (config) {
            EXPECT_EQ(config->vendorSecret, "abc") << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string error;
    EXPECT_FALSE(devserver::DevConfig::load("/nonexistent/dev.json", &error));
    // The message has to name the path, so that a user can see which file was looked for.
    EXPECT_NE(error.find("/nonexistent/dev.json"), std::string::npos);
    const auto file = devserver::DevConfig::load(std::string(TOLVANE_DEVSERVER_TEST_DIR) + "/test_config.json", &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->vendorSecret.size(), 32u);
}

TEST(FixturesTest, BuiltInSetHasEveryFixtureInItsShape) {
    const auto fixtures = devserver::Fixtures::load("");
    for (const char* name : {"slots", "shop", "wheel", "bonuses", "user", "offers", "images", "main_menu", "windows",
                             "news", "tournaments", "achievements", "init"}) {
        // An assertion and not an expectation, so the test ends here before get() is called for a
        // name that is absent.
        ASSERT_TRUE(fixtures.has(name)) << name;
        EXPECT_EQ(fixtures.source(name), "built-in") << name;
        // Compares the outer type with what expectsArray() says for that name, the two having to
        // agree for lists and objects alike.
        EXPECT_EQ(fixtures.get(name).is_array(), devserver::Fixtures::expectsArray(name)) << name;
    }
}

// The executable, started as a user would, on ports the test picks.
class DevServerExecutableTest : public ::testing::Test {
protected:
    // Binding to port 0 lets the system pick an unused port. The acceptor closes on return, which
    // frees the number for the child process to bind.
    static uint16_t freePort() {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        return a.local_endpoint().port();
    }
    // Starts the executable with its stderr going into a pipe. On success the caller owns both
    // results: it must reap the process with waitpid and pass errFd to drain, which closes it.
    pid_t spawn(const std::vector<std::string>& args, int& errFd) {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            // Once stderr refers to the write end, the child needs neither original descriptor.
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            std::string exe = TOLVANE_DEVSERVER_EXE;
            argv.push_back(exe.data());
            // execv wants pointers to writable characters, so the constant arguments are copied.
            // The loop goes by reference because the pointers must refer to strings that live
            // until the call.
            std::vector<std::string> copy = args;
            for (auto& a : copy) argv.push_back(a.data());
            // execv finds the end of the list by this null pointer.
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and stream buffers that
            // the child inherited from the test program, whose output could otherwise appear
            // twice.
            _exit(127);
        }
        // The parent must give up its write end, or drain would never see the end of the stream.
        close(fds[1]);
        errFd = fds[0];
        return pid;
    }
    // Reads until every write end is closed, which is the case once the child has exited, and then
    // closes the descriptor.
    static std::string drain(int fd) {
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        close(fd);
        return out;
    }
};

TEST_F(DevServerExecutableTest, ServesUntilSigtermWithoutWritingSecrets) {
    // The HTTP port is chosen beforehand because the test has to connect to it. The other two are
    // passed as 0, as nothing here connects to them.
    const uint16_t http = freePort();
    const std::string config = std::string(TOLVANE_DEVSERVER_TEST_DIR) + "/test_config.json";
    int errFd = -1;
    const pid_t pid =
        spawn({"--http", std::to_string(http), "--app-socket", "0", "--math", "0", "--config", config}, errFd);
    ASSERT_GT(pid, 0);

    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    bool served = false;
    // The child needs a moment before it listens, and until then connections fail. Each try uses a
    // new client and is followed by a pause of 50 ms, so 100 tries allow 5 seconds of pauses
    // alone.
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        RawClient client(loop, http);
        client.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        testsupport::pumpUntil(
            loop,
            [&] { return client.exchange().hasResponse() || client.exchange().failed || client.exchange().closed; },
            std::chrono::milliseconds(2000));
        served = client.exchange().status() == 200;
        if (!served) usleep(50'000);
    }
    ASSERT_TRUE(served);

    // A login, so that the log has something to say about sessions.
    const std::string secret = devserver::DevConfig::load(config, nullptr)->vendorSecret;
    RawClient login(loop, http);
    login.send(formPost("/rest/login/gp", {{"vendor_id", "d"}, {"vendor_key", devserver::md5Hex("gp_d_" + secret)}}));
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return login.exchange().hasResponse(); }));
    const auto reply = nlohmann::json::parse(login.exchange().body());
    // Kept so that the log can be searched for it after the child has stopped.
    const std::string authKey = reply["auth"]["auth_key"];

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string log = drain(errFd);
    // False if the signal itself had killed the process, so this shows that SIGTERM was handled
    // and led to a regular exit.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(log.find("serving http on 127.0.0.1:" + std::to_string(http)), std::string::npos) << log;
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos) << log;
    // Neither the vendor secret, the session key from the reply nor the signature sent at login
    // may turn up in the log.
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(log.find(authKey), std::string::npos);
    EXPECT_EQ(log.find(devserver::md5Hex("gp_d_" + secret)), std::string::npos);
}

TEST_F(DevServerExecutableTest, RefusesBadArgumentsAndMissingSettings) {
    // In turn: a port above 65535, an option without its value, an unknown option and a settings
    // file that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--http", "99999"}, {"--http"}, {"--bogus", "1"}, {"--config", "/nonexistent/dev.json", "--http", "0"}};
    for (const auto& args : cases) {
        int errFd = -1;
        const pid_t pid = spawn(args, errFd);
        ASSERT_GT(pid, 0);
        int status = 0;
        // No signal is sent here, so the wait ends only when the child gives up by itself.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const std::string log = drain(errFd);
        // A crash would also end the child, but by a signal; only a regular exit counts as a
        // refusal.
        ASSERT_TRUE(WIFEXITED(status)) << args[0];
        EXPECT_NE(WEXITSTATUS(status), 0) << args[0] << ": " << log;
        EXPECT_FALSE(log.empty()) << args[0];
    }
}

}  // namespace
}  // namespace devtest

/*
 * Checks how rt::Settings layers its values: built-in development defaults at the bottom, a JSON
 * file named by a flag or an environment value merged over them, then whatever is set or merged in
 * code. A file that cannot be used leaves the defaults whole and shows up as a trace message, so
 * many tests check both the values and the captured trace. The capture has to exist before the
 * call it watches. File tests share a fixture with a temporary directory for each test, and the
 * last test changes the process environment through a guard that restores it.
 */
#include "runtime/device/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps tests that run side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("tolvane-settings-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps the bytes as given. The stream is a temporary, so it is flushed and closed
    // at the end of its statement, and the file is complete when the path is returned. A second
    // call with the same name replaces the content, which the loops over huge.json and deep.json
    // rely on.
    fs::path write(const std::string& name, const std::string& text) {
        const auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir_;
};

TEST(Settings, DefaultsPointAtTheDevServerOnLoopback) {
    const rt::Settings s;
    EXPECT_EQ(s.getString("server.rest_base_url"), "http://127.0.0.1:18080/rest/");
    EXPECT_EQ(s.getString("server.payment_base_url"), "http://127.0.0.1:18080/");
    EXPECT_EQ(s.getInt("devserver.http_port"), 18080);
    EXPECT_EQ(s.getInt("devserver.app_socket_port"), 18081);
    EXPECT_EQ(s.getInt("devserver.math_port"), 18082);
    // No secret is built in.
    EXPECT_EQ(s.getString("server.vendor_secret"), "");
    EXPECT_FALSE(s.getString("platform.app_id").empty());
    EXPECT_NE(s.getString("platform.developer_name").find('\n'), std::string::npos);
    // The texts name the support address.
    EXPECT_NE(s.getString("support.mail").find('@'), std::string::npos);
    // Absent device keys mean "ask the device".
    EXPECT_FALSE(s.has("device.model"));
}

TEST_F(SettingsFiles, FileNamesOnlyWhatItChangesAndMergesDeep) {
    const auto file = write("a.json", R"({"server": {"rest_base_url": "https://example.test/api/"},
                                         "device": {"model": "Test Phone"}, "extra": {"id": 7}})");
    // The first argument is the path from the flag, empty when there is none; the second is the
    // environment value, null when unset.
    const auto s = rt::Settings::load(file.string(), nullptr);
    EXPECT_EQ(s.getString("server.rest_base_url"), "https://example.test/api/");
    // A sibling the file does not name keeps its default.
    EXPECT_EQ(s.getString("server.payment_base_url"), "http://127.0.0.1:18080/");
    EXPECT_EQ(s.getString("device.model"), "Test Phone");
    EXPECT_EQ(s.getInt("extra.id"), 7);
    EXPECT_EQ(s.sources(), file.string());
}

TEST(Settings, TheDevelopmentFileNamesTheSupportAddress) {
    const std::string file = std::string(TOLVANE_CONFIG_DIR) + "/dev.json";
    const auto s = rt::Settings::load(file, nullptr);
    // A failed load would still return the defaults, whose support.mail also contains an '@'. This
    // check proves that the file was read at all.
    ASSERT_EQ(s.sources(), file);
    EXPECT_NE(s.getString("support.mail").find('@'), std::string::npos);
    EXPECT_FALSE(s.getString("server.vendor_secret").empty());
}

TEST_F(SettingsFiles, FlagWinsOverEnvironment) {
    const auto flagFile = write("flag.json", R"({"storage_dir": "/from/flag"})");
    const auto envFile = write("env.json", R"({"storage_dir": "/from/env"})");
    EXPECT_EQ(rt::Settings::load(flagFile.string(), envFile.c_str()).getString("storage_dir"), "/from/flag");
    EXPECT_EQ(rt::Settings::load("", envFile.c_str()).getString("storage_dir"), "/from/env");
    EXPECT_EQ(rt::Settings::load("", nullptr).getString("storage_dir"), "");
    // An empty environment value names no file, so nothing is listed as merged.
    EXPECT_EQ(rt::Settings::load("", "").sources(), "");
}

TEST_F(SettingsFiles, UnusableFileIsReportedByNameAndLeavesTheDefaults) {
    struct Case {
        const char* name;
        const char* text;  // null: the file is not created
        const char* fault;
    };
    const Case cases[] = {
        {"missing.json", nullptr, "does not exist"},
        {"broken.json", "{\"server\": {\"rest_base_url\": \"x\",\n  oops}", "not valid JSON (at line 2"},
        {"empty.json", "", "not valid JSON"},
        {"list.json", "[1, 2]", "not an object"},
        {"text.json", "\"hello\"", "not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = c.text ? write(c.name, c.text) : dir_ / c.name;
        // A new capture for each case, so that a message from an earlier one cannot satisfy the
        // checks.
        testsupport::TraceCapture trace;
        const auto s = rt::Settings::load(path.string(), nullptr);
        EXPECT_TRUE(trace.contains(path.string()));
        EXPECT_TRUE(trace.contains(c.fault));
        // Comparing the whole tree also catches a file that was merged in part before it was
        // refused.
        EXPECT_EQ(s.data(), rt::Settings::developmentDefaults());
        EXPECT_EQ(s.sources(), "");
    }
    testsupport::TraceCapture trace;
    // mergeFile() tells of the failure by its result, where load() shows it through the trace and
    // an empty sources(). A directory exists and is still refused.
    EXPECT_FALSE(rt::Settings().mergeFile(dir_));
    EXPECT_TRUE(trace.contains("not a regular file"));
}

// A number the parser cannot hold used to escape as an exception and abort the client.
TEST_F(SettingsFiles, NumberOutOfRangeIsReportedAndLeavesTheDefaults) {
    // A double ends near 1.8e308, so these have no finite value. storage_dir stands before the bad
    // number and is valid by itself, yet it must not get through either.
    for (const char* number : {"1e999", "-1e999", "123456789e999999999999"}) {
        SCOPED_TRACE(number);
        const auto file = write("huge.json", std::string(R"({"storage_dir": "/x", "a": )") + number + "}");
        for (const bool fromEnvironment : {false, true}) {
            testsupport::TraceCapture trace;
            const auto s =
                fromEnvironment ? rt::Settings::load("", file.c_str()) : rt::Settings::load(file.string(), nullptr);
            EXPECT_TRUE(trace.contains(file.string()));
            EXPECT_TRUE(trace.contains("out of range"));
            // The message gives the path and the kind of fault, but not the text of the file.
            EXPECT_FALSE(trace.contains(number));
            EXPECT_EQ(s.data(), rt::Settings::developmentDefaults());
        }
    }
    // Numbers a double can still hold are settings like any other.
    const auto file = write("edge.json", R"({"tiny": 1e-999, "big": 1.7e308, "long": 123456789012345678901234567890})");
    const auto s = rt::Settings::load(file.string(), nullptr);
    // 1e-999 is too small for a double and becomes 0.0. The fallback of 7.0 tells that zero apart
    // from a key that was not found.
    EXPECT_EQ(s.getDouble("tiny", 7.0), 0.0);
    EXPECT_EQ(s.getDouble("big"), 1.7e308);
    EXPECT_EQ(s.getInt64("long", -1), -1);  // not a whole number that fits
}

// Opening a FIFO for reading waits for a writer; the start must not hang on one.
TEST_F(SettingsFiles, FifoIsRefusedWithoutBlocking) {
    const auto fifo = dir_ / "fifo.json";
    // Nothing opens the other end, so a blocking open would hang the test here instead of failing
    // it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::TraceCapture trace;
    const auto s = rt::Settings::load(fifo.string(), nullptr);
    EXPECT_TRUE(trace.contains(fifo.string() + " is not a regular file"));
    EXPECT_EQ(s.data(), rt::Settings::developmentDefaults());
}

TEST(Settings, ParseErrorNeverQuotesTheText) {
    testsupport::TraceCapture trace;
    rt::Settings s;
    // The text breaks off inside the string, so parsing fails in the middle of the secret, just
    // where an error message would be likely to quote it.
    EXPECT_FALSE(s.mergeText(R"({"server": {"vendor_secret": "hunter2-very-secret)", "cfg.json"));
    // Without a message the loop below would have nothing to check and would pass.
    ASSERT_FALSE(trace.lines().empty());
    for (const auto& l : trace.lines()) EXPECT_EQ(l.message.find("hunter2"), std::string::npos) << l.message;
}

// A file of brackets within the size limit used to exhaust the stack while being merged.
TEST_F(SettingsFiles, FileNestedTooDeeplyIsRefusedAndLeavesTheSettings) {
    struct Case {
        size_t levels;
        bool accepted;
    };
    // 30 levels pass and 200 do not, which encloses the limit without fixing it. 499000 pairs make
    // a file of just over 998,000 bytes. The dump at the end of the loop walks the tree as well,
    // so it has to cope with the deepest one accepted.
    for (const Case c : {Case{30, true}, Case{200, false}, Case{499000, false}}) {
        SCOPED_TRACE(c.levels);
        testsupport::TraceCapture trace;
        rt::Settings s;
        const auto file = write("deep.json", R"({"extra": {"note": "x"}, "a": )" + std::string(c.levels, '[') +
                                                 std::string(c.levels, ']') + "}");
        EXPECT_EQ(s.mergeFile(file), c.accepted);
        // extra.note comes before the nested array, so its absence shows that a refused file
        // leaves nothing behind.
        EXPECT_EQ(s.has("extra.note"), c.accepted);
        EXPECT_EQ(trace.contains("nests deeper than"), !c.accepted);
        (void)s.redactedDump();
    }
}

TEST(Settings, MemberOfAnotherTypeIsSkippedWithItsKeyOnly) {
    testsupport::TraceCapture trace;
    rt::Settings s;
    // A member of the wrong type is skipped by itself and the merge still returns true. If the
    // text for server replaced the object, all the defaults below it would be lost. http_port
    // stays 18080 while math_port beside it is taken as 9100.
    EXPECT_TRUE(s.mergeText(R"({"server": "https://flat.test/", "devserver": {"http_port": "9000", "math_port": 9100},
                               "tls": {"ca_file": "/ca.pem"}})",
                            "cfg.json"));
    EXPECT_EQ(s.getString("server.rest_base_url"), "http://127.0.0.1:18080/rest/");
    EXPECT_EQ(s.getInt("devserver.http_port"), 18080);
    EXPECT_EQ(s.getInt("devserver.math_port"), 9100);
    EXPECT_EQ(s.getString("tls.ca_file"), "/ca.pem");
    EXPECT_TRUE(trace.contains("server must be an object"));
    EXPECT_TRUE(trace.contains("devserver.http_port must be a number"));
    EXPECT_FALSE(trace.contains("flat.test"));
}

TEST(Settings, DottedKeysAndTypedGetters) {
    rt::Settings s;
    const auto overrides = rt::Value::fromJsonText(
        R"({"a": {"b": {"c": "deep"}, "n": 5, "f": 2.5, "whole": 3.0, "on": true, "big": 5000000000, "nothing": null}})");
    ASSERT_TRUE(overrides);
    ASSERT_TRUE(s.merge(*overrides));
    // The settings keep their own copy.
    overrides->get("a").set("n", 6);
    EXPECT_EQ(s.getString("a.b.c"), "deep");
    EXPECT_TRUE(s.has("a.b"));
    // a.b.c is a text, so a path cannot go on below it.
    EXPECT_FALSE(s.has("a.b.c.d"));
    EXPECT_FALSE(s.has("a.nothing"));
    // An empty part between two dots is not skipped, or this would find a.b.
    EXPECT_FALSE(s.has("a..b"));
    EXPECT_FALSE(s.has(""));
    EXPECT_TRUE(s.get("a.missing").isNull());
    s.get("a").set("n", 7);  // a copy: the settings stay as they are
    // Still 5: neither the 6 written into the merged source nor the 7 written into the copy
    // reached the settings.
    EXPECT_EQ(s.getInt("a.n"), 5);
    // 3.0 has no fraction and can be read as an int; 2.5 further down cannot.
    EXPECT_EQ(s.getInt("a.whole"), 3);
    EXPECT_DOUBLE_EQ(s.getDouble("a.f"), 2.5);
    EXPECT_DOUBLE_EQ(s.getDouble("a.n"), 5.0);
    EXPECT_TRUE(s.getBool("a.on"));
    EXPECT_EQ(s.getInt64("a.big"), 5000000000LL);

    testsupport::TraceCapture trace;
    EXPECT_EQ(s.getString("a.missing", "dflt"), "dflt");
    EXPECT_EQ(s.getString("a.nothing", "dflt"), "dflt");
    EXPECT_TRUE(trace.lines().empty());  // absence is not a fault
    EXPECT_EQ(s.getString("a.n", "dflt"), "dflt");
    EXPECT_EQ(s.getInt("a.f", -1), -1);
    EXPECT_EQ(s.getInt("a.big", -1), -1);  // beyond int
    // 5 would turn into true as well, so the result alone proves little; the count of trace lines
    // below shows that the number was rejected.
    EXPECT_EQ(s.getBool("a.n", true), true);
    EXPECT_DOUBLE_EQ(s.getDouble("a.b", 9.0), 9.0);
    // One line for each value that is present but of the wrong kind or size: a.n as text, a.f and
    // a.big as int, a.n as bool, a.b as double. The absent keys add none.
    EXPECT_EQ(trace.lines().size(), 5u);
}

TEST(Settings, SetCreatesTheObjectsOnTheWay) {
    rt::Settings s;
    s.set("storage_dir", "/tmp/x");
    s.set("device.model", "Set Model");
    s.set("storage_dir.nested", 1);  // a text on the way becomes an object
    EXPECT_EQ(s.getString("device.model"), "Set Model");
    EXPECT_EQ(s.getInt("storage_dir.nested"), 1);
    // Copies do not share their members.
    rt::Settings copy = s;
    copy.set("device.model", "Copy Model");
    // Built first and assigned afterwards, so that the assignment operator is tested and not the
    // copy constructor.
    rt::Settings assigned;
    assigned = s;
    assigned.set("device.maker", "Assigned Maker");
    EXPECT_EQ(s.getString("device.model"), "Set Model");
    EXPECT_FALSE(s.has("device.maker"));
    EXPECT_EQ(copy.getString("device.model"), "Copy Model");
    EXPECT_EQ(s.getString("server.rest_base_url"), "http://127.0.0.1:18080/rest/");
}

TEST(Settings, NullInAFileClearsTheValue) {
    rt::Settings s;
    // Null is not treated as a wrong type: it replaces the value, and the key then counts as
    // absent, so the getter returns its fallback.
    ASSERT_TRUE(s.mergeText(R"({"tls": {"ca_file": null}})", "cfg"));
    EXPECT_FALSE(s.has("tls.ca_file"));
    EXPECT_EQ(s.getString("tls.ca_file", "none"), "none");
}

TEST(Settings, RedactedDumpHidesSensitiveValues) {
    rt::Settings s;
    // Two entries go beyond a plain match: "one" is hidden only because it lies under api_keys,
    // and "Password" because case does not matter.
    ASSERT_TRUE(s.mergeText(R"({"server": {"vendor_secret": "s3cr3t-value"},
                                "social": {"ok_app_key": "k3y-value", "vk_token": "t0ken-value", "app_id": "123"},
                                "api_keys": {"one": "nested-value"},
                                "admin": {"Password": "pa55-value"}})",
                            "test"));
    const std::string dump = s.redactedDump();
    for (const char* hidden : {"s3cr3t-value", "k3y-value", "t0ken-value", "nested-value", "pa55-value"})
        EXPECT_EQ(dump.find(hidden), std::string::npos) << hidden;
    EXPECT_NE(dump.find("\"app_id\":\"123\""), std::string::npos);
    EXPECT_NE(dump.find("127.0.0.1:18080"), std::string::npos);
    // The settings themselves keep the values.
    EXPECT_EQ(s.getString("server.vendor_secret"), "s3cr3t-value");
}

TEST(Settings, SensitiveKeys) {
    for (const char* k :
         {"server.vendor_secret", "purchase.SECRET_KEY", "social.vk.access_token", "db.password", "keystore"})
        EXPECT_TRUE(rt::Settings::isSensitiveKey(k)) << k;
    for (const char* k : {"server.rest_base_url", "device.device_id", "platform.app_id", "tls.ca_file"})
        EXPECT_FALSE(rt::Settings::isSensitiveKey(k)) << k;
}

TEST_F(SettingsFiles, DevConfigOfTheRepositoryParses) {
    const char* src = std::getenv("TOLVANE_SOURCE_DIR");
    // Four steps up from this source file: device, runtime, tests, then the root. The environment
    // variable takes over when the compiled-in path does not lead to the sources.
    const fs::path root =
        src ? fs::path(src) : fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    testsupport::TraceCapture trace;
    rt::Settings s;
    ASSERT_TRUE(s.mergeFile(root / "config" / "dev.json"));
    // mergeFile() also returns true when it skips members of the wrong type, so a trace line above
    // Info has to fail the test.
    for (const auto& l : trace.lines()) EXPECT_EQ(l.level, rt::TraceLevel::Info) << l.message;
    EXPECT_FALSE(s.getString("server.vendor_secret").empty());
    EXPECT_EQ(s.getString("server.rest_base_url"), "http://127.0.0.1:18080/rest/");
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv() may invalidate the pointer from getenv(). An
        // empty optional means the variable was unset, which differs from set but empty and is
        // undone by unsetenv().
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Held as a pointer and used again in the destructor, so the name has to outlive the guard;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Settings, StorageDirFallsBackToTheUserDataDirectory) {
    rt::Settings s;
    s.set("storage_dir", "/explicit");
    EXPECT_EQ(s.storageDir(), fs::path("/explicit"));

    // storage_dir is empty by default, so the path comes from the environment. One object gives
    // different answers below, so the variables are read at each call.
    const rt::Settings d;
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(d.storageDir(), fs::path("/xdg/tolvane"));
    }
    // Stays in force to the end of the test, so the remaining checks have to go past it to HOME.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
    {
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(d.storageDir(), fs::path("/home/u/.local/share/tolvane"));
    }
    // With no usable variable left the result is an empty path, not a relative one.
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(d.storageDir(), fs::path());
}

}  // namespace

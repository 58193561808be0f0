/*
 * Checks how a description of the device is gathered from system files, environment, kernel and
 * network interfaces, and how settings override it. The fixture replaces these sources with a
 * temporary root directory, a map of variables and fixed functions, so a test first lays out files
 * and variables and then calls read(). Sources that are missing or unusable lead to the next
 * source or to a fixed text. The tests at the end call the static helpers directly, and the last
 * one asks the real machine.
 */
#include "runtime/device/DeviceInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "runtime/crypto/Digest.h"
#include "runtime/device/Settings.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;

// A machine id is 32 hex digits; this one also serves to check that the raw id does not show up in
// the device id.
constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

// A fake system below a temporary root.
class FakeDevice : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tolvane-device-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_);
        sources_.root = root_;
        // Looks into env_ at call time, so a test can set variables after SetUp and before read().
        sources_.env = [this](const char* name) -> std::optional<std::string> {
            auto it = env_.find(name);
            if (it == env_.end()) return std::nullopt;
            return it->second;
        };
        sources_.kernelRelease = [] { return std::string("6.1.0-test"); };
        // Covers a loopback, a working interface with an address, and one whose second flag is off
        // and which has no address; the last must not count as active.
        sources_.interfaces = [] {
            return std::vector<rt::NetworkInterface>{
                {"lo", true, true, true, {"127.0.0.1", "::1"}},
                {"wlan0", true, true, false, {"192.168.1.20"}},
                {"eth0", true, false, false, {}},
            };
        };
    }
    void TearDown() override { fs::remove_all(root_); }

    // rel must not start with a slash: joining an absolute path would discard root_ and write to
    // the real system.
    void file(const std::string& rel, const std::string& text) {
        const auto p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    rt::DeviceInfo read(const rt::Settings& s = rt::Settings()) { return rt::DeviceInfo::read(s, sources_); }

    fs::path root_;
    rt::DeviceInfo::Sources sources_;
    std::map<std::string, std::string> env_;
};

TEST_F(FakeDevice, ReadsTheSystemFiles) {
    file("etc/os-release",
         "# comment\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    file("sys/class/dmi/id/product_name", "ThinkPad X1 Carbon\n");
    file("sys/class/dmi/id/sys_vendor", "LENOVO\n");
    file("etc/machine-id", std::string(kMachineId) + "\n");
    env_["LANG"] = "ru_RU.UTF-8";

    const auto d = read();
    // PRETTY_NAME wins over NAME with VERSION_ID, and the kernel release is appended after a
    // semicolon.
    EXPECT_EQ(d.systemVersion(), "Debian GNU/Linux 12 (bookworm); kernel 6.1.0-test");
    EXPECT_EQ(d.osVersionId(), "12");
    EXPECT_EQ(d.kernelRelease(), "6.1.0-test");
    EXPECT_EQ(d.model(), "ThinkPad X1 Carbon");
    EXPECT_EQ(d.maker(), "LENOVO");
    EXPECT_EQ(d.os(), "Linux");
    EXPECT_EQ(d.language(), "ru-RU");
    ASSERT_EQ(d.networkInterfaces().size(), 3u);
    const auto active = d.activeInterfaces();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].name, "lo");
    EXPECT_EQ(active[1].name, "wlan0");
}

TEST_F(FakeDevice, FallbacksWhenTheSystemSaysNothing) {
    // Filler text that firmware carries when nobody set a name counts as no answer, and so does a
    // text of blanks only.
    file("sys/class/dmi/id/product_name", "To Be Filled By O.E.M.\n");
    file("sys/class/dmi/id/sys_vendor", "  \n");
    // Without this function the kernel part is left out of the version text altogether.
    sources_.kernelRelease = nullptr;
    // Has to exist before read(), which is when the message about the empty id is written.
    testsupport::TraceCapture trace;
    const auto d = read();
    EXPECT_EQ(d.systemVersion(), "Linux");
    EXPECT_EQ(d.model(), "Linux desktop");
    EXPECT_EQ(d.maker(), "Desktop Linux");
    // The single language falls back to "en", while the list of preferred languages stays empty.
    EXPECT_EQ(d.language(), "en");
    EXPECT_TRUE(d.preferredLanguages().empty());
    EXPECT_EQ(d.deviceId(), "");
    EXPECT_TRUE(trace.contains("device id is empty"));
}

TEST_F(FakeDevice, OsReleaseFallsBackToUsrLibAndToNameWithVersion) {
    // There is no PRETTY_NAME here, so NAME and VERSION_ID are joined; values without quotes are
    // accepted.
    file("usr/lib/os-release", "NAME=Fedora\nVERSION_ID=40\n");
    EXPECT_EQ(read().systemVersion(), "Fedora 40; kernel 6.1.0-test");
}

TEST_F(FakeDevice, TextsFromTheSystemAreCleaned) {
    file("sys/class/dmi/id/product_name", "Model\x01\x1b[31m X\n");
    file("sys/class/dmi/id/sys_vendor", std::string(300, 'v'));
    file("etc/os-release", "PRETTY_NAME=\"Bad \xff\xfe UTF\"\n");
    const auto d = read();
    // Each of the two control characters becomes one blank, hence the double space. The printable
    // rest of the escape sequence, "[31m", stays as text.
    EXPECT_EQ(d.model(), "Model  [31m X");
    EXPECT_EQ(d.maker().size(), rt::DeviceInfo::MAX_TEXT_BYTES);
    // Each byte that is not valid UTF-8 becomes one question mark.
    EXPECT_EQ(d.systemVersion(), "Bad ?? UTF; kernel 6.1.0-test");
}

// Replaced bytes and blanked control characters count against the cap like any other.
TEST_F(FakeDevice, TextsOfBrokenBytesOrControlCharactersAreCappedToo) {
    file("sys/class/dmi/id/product_name", "A" + std::string(300, '\xff'));
    file("sys/class/dmi/id/sys_vendor", "B" + std::string(300, '\x01') + "C");
    const auto d = read();
    EXPECT_EQ(d.model(), "A" + std::string(rt::DeviceInfo::MAX_TEXT_BYTES - 1, '?'));
    // The 300 blanked characters fill the text up to the cap, so the final "C" is cut off. The
    // trailing blanks are trimmed after the cut, which leaves "B" alone.
    EXPECT_EQ(d.maker(), "B");
}

TEST_F(FakeDevice, DeviceIdIsScopedToTheApplicationAndStable) {
    file("etc/machine-id", std::string(kMachineId) + "\n");
    rt::Settings a;
    a.set("platform.app_id", "com.example.one");
    rt::Settings b;
    b.set("platform.app_id", "com.example.two");

    const std::string idA = read(a).deviceId();
    // 64 lower-case hex digits, the length of a SHA-256 in hex.
    EXPECT_EQ(idA.size(), 64u);
    EXPECT_EQ(idA.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(idA, read(a).deviceId());
    EXPECT_NE(idA, read(b).deviceId());
    EXPECT_EQ(idA.find(kMachineId), std::string::npos);
    // A plain hash of the machine id would be the same in every application; the application id
    // has to go into it.
    EXPECT_NE(idA, rt::Digest::sha256Hex(std::string_view(kMachineId)));
    // Ties read() to the static helper, which other tests use to work out the expected id.
    EXPECT_EQ(idA, rt::DeviceInfo::scopedDeviceId("com.example.one", kMachineId));
}

TEST_F(FakeDevice, MachineIdFromDbusWhenEtcIsUnusable) {
    // This word is no machine id, so the next file is tried. Its upper-case digits are lowered
    // before the id is derived, as the expected value shows.
    file("etc/machine-id", "uninitialized\n");
    file("var/lib/dbus/machine-id", "FEDCBA9876543210FEDCBA9876543210\n");
    testsupport::TraceCapture trace;
    const rt::Settings s;
    EXPECT_EQ(read(s).deviceId(),
              rt::DeviceInfo::scopedDeviceId(s.getString("platform.app_id"), "fedcba9876543210fedcba9876543210"));
    EXPECT_TRUE(trace.contains("does not hold a machine id"));
}

// A system file that is a FIFO would block the start on opening it; it is passed over.
TEST_F(FakeDevice, SystemFilesThatAreNotRegularFilesArePassedOver) {
    // mkfifo does not create parent directories, so this has to come first.
    fs::create_directories(root_ / "etc");
    ASSERT_EQ(::mkfifo((root_ / "etc" / "machine-id").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((root_ / "etc" / "os-release").c_str(), 0600), 0);
    file("usr/lib/os-release", "NAME=\"Fallback OS\"\nVERSION_ID=\"3\"\n");
    file("var/lib/dbus/machine-id", "FEDCBA9876543210FEDCBA9876543210\n");
    const rt::Settings s;
    const rt::DeviceInfo device = read(s);
    EXPECT_EQ(device.deviceId(),
              rt::DeviceInfo::scopedDeviceId(s.getString("platform.app_id"), "fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(device.systemVersion(), "Fallback OS 3; kernel 6.1.0-test");
}

TEST_F(FakeDevice, SettingsWin) {
    file("etc/os-release", "PRETTY_NAME=\"Debian\"\n");
    file("sys/class/dmi/id/product_name", "Real Model\n");
    file("etc/machine-id", kMachineId);
    env_["LANG"] = "en_US.UTF-8";
    // Each source gets a usable value as well, so that a setting that was not applied shows up as
    // the device's own value.
    rt::Settings s;
    ASSERT_TRUE(s.mergeText(R"({"device": {"maker": "Android Test", "os": "Android", "system_version": "13",
                                           "model": "Pixel Test", "language": "ru_RU", "device_id": "fixed-id"}})",
                            "test"));
    const auto d = read(s);
    EXPECT_EQ(d.maker(), "Android Test");
    EXPECT_EQ(d.os(), "Android");
    // The override replaces the whole text, and no kernel release is appended.
    EXPECT_EQ(d.systemVersion(), "13");
    EXPECT_EQ(d.model(), "Pixel Test");
    EXPECT_EQ(d.deviceId(), "fixed-id");
    EXPECT_EQ(d.language(), "ru-RU");
    // The language from the settings comes first, and the one from the environment stays behind it
    // as the second choice.
    EXPECT_EQ(d.preferredLanguages(), (std::vector<std::string>{"ru-RU", "en-US"}));

    // An empty override and a language that is none leave the device's own values.
    rt::Settings e;
    ASSERT_TRUE(e.mergeText(R"({"device": {"model": "", "language": "not a language"}})", "test"));
    testsupport::TraceCapture trace;
    const auto d2 = read(e);
    EXPECT_EQ(d2.model(), "Real Model");
    EXPECT_EQ(d2.language(), "en-US");
    EXPECT_TRUE(trace.contains("device.language"));
}

TEST(DeviceInfoLanguage, LocaleNamesBecomeLanguageTags) {
    // The encoding after '.' and the modifier after '@' are dropped, the language is written in
    // lower case and the region in upper case: "EN_gb.utf8" becomes "EN_gb" and then "en-GB".
    // Whatever does not fit the pattern gives an empty text: "C" and "POSIX", a missing or
    // three-letter region, digits in the language, or too many parts.
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru-RU"},
        {"en_US", "en-US"},
        {"de", "de"},
        {"EN_gb.utf8", "en-GB"},
        {"sr_RS@latin", "sr-RS"},
        {"pt-BR", "pt-BR"},
        {"es_419", "es-419"},
        {"zh_Hant_TW", "zh-Hant-TW"},
        {"fil_PH", "fil-PH"},
        {"C", ""},
        {"POSIX", ""},
        {"C.UTF-8", ""},
        {"", ""},
        {"x", ""},
        {"ru_", ""},
        {"ru_RUS", ""},
        {"ru;rm -rf", ""},
        {"a_b_c_d", ""},
        {"r1_RU", ""},
        {".UTF-8", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rt::DeviceInfo::languageTag(in), out) << '"' << in << '"';
}

TEST(DeviceInfoLanguage, PreferredLanguagesInOrderWithoutRepeats) {
    // LANGUAGE is a list split at colons: "ru" and "en_GB" are taken, the empty item and "C" are
    // skipped. An empty LC_ALL adds nothing and does not end the search. "ru" and "ru-RU" differ,
    // so both stay.
    std::map<std::string, std::string> env{
        {"LANGUAGE", "ru:en_GB::C"}, {"LC_ALL", ""}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}};
    auto lookup = [&](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(rt::DeviceInfo::preferredLanguagesFrom(lookup),
              (std::vector<std::string>{"ru", "en-GB", "de-DE", "ru-RU"}));
    // The lookup captured env by reference and so sees the new map. The two values differ only in
    // their encoding, so they give the same tag and it is listed once.
    env = {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "ru_RU.KOI8-R"}};
    EXPECT_EQ(rt::DeviceInfo::preferredLanguagesFrom(lookup), (std::vector<std::string>{"ru-RU"}));
}

TEST(DeviceInfoOsRelease, QuotingAndMalformedLines) {
    const auto m = rt::DeviceInfo::parseOsRelease(
        "NAME=\"A \\\"quoted\\\" \\\\ name\"\n"
        "ID=debian\n"
        "SINGLE='it''s'\n"
        "OPEN=\"never closed\n"
        "lower=skipped\n"
        "=novalue\n"
        "EMPTY=\n"
        "  SPACED = x\n"
        "TRAIL=\"a\" b\n");
    EXPECT_EQ(m.at("NAME"), "A \"quoted\" \\ name");
    EXPECT_EQ(m.at("ID"), "debian");
    EXPECT_EQ(m.count("SINGLE"), 0u);  // text after the closing quote
    EXPECT_EQ(m.count("OPEN"), 0u);
    EXPECT_EQ(m.count("lower"), 0u);
    // A key with nothing after '=' is kept with an empty value, which differs from a key that is
    // absent.
    EXPECT_EQ(m.at("EMPTY"), "");
    EXPECT_EQ(m.count("SPACED "), 0u);
    EXPECT_EQ(m.count("TRAIL"), 0u);
}

TEST(DeviceInfoSystem, InterfacesOfThisMachineIncludeLoopback) {
    // Asks the real system, so the test can count on little more than a loopback interface and
    // checks nothing about the others.
    const auto list = rt::DeviceInfo::systemInterfaces();
    bool loopback = false;
    for (const auto& i : list)
        if (i.loopback) {
            loopback = true;
            EXPECT_FALSE(i.name.empty());
        }
    EXPECT_TRUE(loopback);
}

}  // namespace

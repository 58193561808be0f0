/*
 * Checks UserAuth, the login record with vendor, user, session key and network ids, both as a
 * plain value and as stored through LocalDataManager. The storage tests save a record, restart the
 * manager on the same directory and load it again, so the data must come from disk and not from
 * memory. The manager is static state shared by the whole process, so the fixture resets it around
 * each test and gives it a new temporary directory.
 */
#include "app/domain/UserAuth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/LocalDataManager.h"
#include "app/archive/Archive.h"
#include "runtime/value/Value.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using app::LocalDataManager;
using app::UserAuth;

class UserAuthTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in the buffer it is given, so the path has to be a
        // changeable string and is read back afterwards.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-auth-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        restart();
    }
    void TearDown() override {
        // The manager is reset before its directory is deleted, so that it does not go on working
        // with a removed path.
        LocalDataManager::resetForTests();
        fs::remove_all(dir);
    }
    // The application ends and starts again on the same storage directory.
    void restart() {
        // The order matters: the reset drops what is in memory, the directory is set next, and
        // init then works from that directory.
        LocalDataManager::resetForTests();
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(dir));
        LocalDataManager::init();
    }
    // Returns the store file as raw bytes, past the manager, so a test can see what really stands
    // on disk.
    std::string storeFileBytes() const {
        std::ifstream in(dir / app::Archive::FILE_NAME, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// User id and session key must both be present and not empty. The vendor id then limits the record
// to one device: "A" is valid only when asked for "A", while a record without a vendor id is valid
// for any.
TEST_F(UserAuthTest, ValidOnlyWithASessionForThisDeviceOrForAny) {
    struct Case {
        std::optional<std::string> vendor, user, key;
        const char* askedVendor;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"A", "1", "k", "A", true},           {"A", "1", "k", "B", false},
        {std::nullopt, "1", "k", "A", true},  {std::nullopt, "1", "k", "B", true},
        {"A", "", "k", "A", false},           {"A", "1", "", "A", false},
        {"A", std::nullopt, "k", "A", false}, {std::nullopt, "1", std::nullopt, "A", false},
    };
    for (const auto& c : cases) {
        const UserAuth a(c.vendor, c.user, c.key);
        EXPECT_EQ(a.isValid(c.askedVendor), c.valid) << c.vendor.value_or("(none)") << "/" << c.user.value_or("(none)")
                                                     << "/" << c.key.value_or("(none)") << " for " << c.askedVendor;
    }
}

// Only "vk", "cm" and "fb" of these ids count as a real network, in exactly this spelling, so "FB"
// is still a guest. Inviting friends is narrower, as "vk" is no guest but has no invitations.
TEST_F(UserAuthTest, GuestsAndTheInviteFunctionFollowTheNetworkId) {
    struct Case {
        std::optional<std::string> socialId;
        bool guest;
        bool invite;
    };
    for (const Case& c :
         {Case{"", true, false}, Case{"FB", true, false}, Case{std::nullopt, true, false}, Case{"ios", true, false},
          Case{"vk", false, false}, Case{"cm", false, true}, Case{"fb", false, true}}) {
        const UserAuth a("A", "1", "k", "ios", c.socialId);
        EXPECT_EQ(a.isGuest(), c.guest) << c.socialId.value_or("(none)");
        EXPECT_EQ(a.hasInviteFriendsFunctional(), c.invite) << c.socialId.value_or("(none)");
    }
}

TEST_F(UserAuthTest, TheCreationDefaultsAreTheGuestOfTheStoredNetwork) {
    const UserAuth a("A", "1", "k");
    EXPECT_EQ(a.networkId, "ios");
    EXPECT_EQ(a.socialId, "");
    EXPECT_FALSE(a.isLocalData);
}

TEST_F(UserAuthTest, ASavedRecordComesBackAfterARestartAndIsNotKeptInClear) {
    UserAuth a("vendor-1", "100001", "secret-session-key-77", "ios", "vk");
    a.save();
    // Saving marks the object in memory as well as the stored copy, so the caller's record and a
    // loaded one agree.
    EXPECT_TRUE(a.isLocalData);
    restart();
    const auto b = UserAuth::load();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->vendorId, "vendor-1");
    EXPECT_EQ(b->userId, "100001");
    EXPECT_EQ(b->authKey, "secret-session-key-77");
    EXPECT_EQ(b->networkId, "ios");
    EXPECT_EQ(b->socialId, "vk");
    EXPECT_TRUE(b->isLocalData);
    // The key must not appear as readable text in the file, so this search covers the whole file
    // and not just one field.
    EXPECT_EQ(storeFileBytes().find("secret-session-key-77"), std::string::npos);

    // The stored form: the six fields under their own names.
    const auto again = UserAuth::fromJsonText(a.toJsonText());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->authKey, a.authKey);
    EXPECT_NE(a.toJsonText().find("\"isLocalData\":true"), std::string::npos);
}

// Reading a stored text does not fill in the creation defaults. Members that are missing or null
// stay absent, and this has effects: no vendor id makes the record valid for any device, and no
// social id makes the user a guest.
TEST_F(UserAuthTest, MissingMembersStayAbsent) {
    const auto a = UserAuth::fromJsonText("{\"userId\":\"5\",\"authKey\":\"k\",\"vendorId\":null}");
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->networkId.has_value());  // not the creation default
    EXPECT_FALSE(a->socialId.has_value());
    EXPECT_FALSE(a->vendorId.has_value());
    EXPECT_TRUE(a->isValid("any device"));
    EXPECT_TRUE(a->isGuest());
    // Numbers are read as their decimal text.
    const auto n = UserAuth::fromJsonText("{\"userId\":100001,\"authKey\":\"k\"}");
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->userId, "100001");
}

TEST_F(UserAuthTest, AnUnreadableStoredRecordIsNone) {
    testsupport::TraceCapture trace;
    EXPECT_FALSE(UserAuth::load().has_value());  // nothing stored
    // Three ways to be unreadable: a text that is no JSON, JSON that is a list and not an object,
    // and a stored value that is not a text at all. Each gives no record, as an empty store does,
    // so the caller has one case to handle.
    for (const rt::Value& stored : {rt::Value("not json"), rt::Value("[1,2]"), rt::Value(42)}) {
        LocalDataManager::save(LocalDataManager::KEY_AUTH, stored, true);
        EXPECT_FALSE(UserAuth::load().has_value()) << stored.debugString();
    }
    // At least one of the failures must leave a trace message, since the empty result alone does
    // not tell a damaged record from a missing one.
    EXPECT_TRUE(trace.contains("login record"));
}

}  // namespace

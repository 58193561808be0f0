/*
 * These tests run a store of signed machine modules against a real temporary folder, together with
 * the version record kept through LocalDataManager. A module file and its recorded address form a
 * pair: store() checks the bytes, puts the file in place and then records the address, while
 * load() checks the file again and drops both when it is bad. The cases damage one half of the
 * pair, or block the write, and then look at both halves. The fixture gives each test its own
 * folder for the modules and the records.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "../../support/ProcessTest.h"
#include "app/LocalDataManager.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "runtime/crypto/SignedArchive.h"
#include "runtime/value/Value.h"
#include "tests/app/zantrova/PanelWorld.h"

namespace {

namespace fs = std::filesystem;
using app::LocalDataManager;
using app::SlotModule;
using app::SlotModuleStore;
using rt::Ed25519;

// Signs the test modules; the store under test receives only the public half. Byte i is 200 - i,
// so the key runs 200, 199, 198 and so on, and is the same on each run.
const Ed25519::Key kStoreKey = [] {
    Ed25519::Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(200 - i);
    return k;
}();

// Gives the bytes of a module correctly signed for the store's key, so a refusal in a test comes
// from what the test changed. The name goes into the module and does not choose the file:
// filePath(6) gives Quasmo.tsm even before anything is stored.
std::string storedModule(int id, const std::string& name = "Quasmo") {
    return slottest::signedModule(id, name, kStoreKey);
}

// A file that cannot be opened reads as an empty string, so comparing with earlier contents also
// catches a file that has disappeared.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Holds the temporary root and the store opened on it. Module files go to root/modules and the
// version records to root/storage, so one remove_all clears both.
class SlotModuleStoreTest : public testsupport::ProcessTest {
protected:
    // mkdtemp writes the unique suffix over the X's in the buffer it is given, which is why the
    // path is first copied into a mutable string. The storage directory has to be redirected
    // before a test records a version, or the records would land outside root.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tolvane-modules-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        testsupport::ProcessTest::SetUp();
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(root / "storage"));
        store = std::make_unique<SlotModuleStore>(root / "modules", *Ed25519::publicKeyOf(kStoreKey));
    }
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        fs::remove_all(root);
    }
    // Counts the direct entries, folders included. The iterator throws when the directory is
    // missing, so the store must have created it first.
    size_t filesIn(const fs::path& dir) {
        size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
        return n;
    }

    fs::path root;
    std::unique_ptr<SlotModuleStore> store;
};

TEST_F(SlotModuleStoreTest, StoresPrivatelyAndRecordsTheVersionAfterTheFile) {
    EXPECT_FALSE(store->isCurrent(6, "http://h/q1"));
    ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
    EXPECT_EQ(store->filePath(6), root / "modules" / "Quasmo.tsm");
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner and nothing for the group or others.
    struct stat st {};
    ASSERT_EQ(::stat(store->filePath(6).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(filesIn(root / "modules"), 1u) << "no temporary file is left";
    EXPECT_TRUE(store->isCurrent(6, "http://h/q1"));
    EXPECT_FALSE(store->isCurrent(6, "http://h/q2")) << "another address is an outdated module";
    auto loaded = store->load(6);
    ASSERT_TRUE(loaded.module) << loaded.error;
    EXPECT_EQ(loaded.module->name, "Quasmo");

    // Storing again under a new address replaces both halves: q2 becomes the current address and
    // load() returns the new name, so no part of the first module remains in use.
    ASSERT_EQ(store->store(6, storedModule(6, "Quasmo New"), "http://h/q2"), "");
    EXPECT_TRUE(store->isCurrent(6, "http://h/q2"));
    EXPECT_EQ(store->load(6).module->name, "Quasmo New");
}

// A download is checked before anything on disk changes. After each refusal the old file must be
// byte for byte the same and its address still q1, so a failed update leaves the machine playable.
TEST_F(SlotModuleStoreTest, RefusedDownloadLeavesTheStoredModuleAndVersion) {
    ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
    const std::string before = readFile(store->filePath(6));
    std::string tampered = storedModule(6);
    // Flips the lowest bit of one byte, which is enough to break the signature.
    tampered[20] ^= 1;
    Ed25519::Key other{};
    struct Case {
        const char* what;
        std::string bytes;
        int id;
    } cases[] = {
        {"tampered", tampered, 6},
        {"another machine's module", storedModule(7), 6},
        {"badly signed", *rt::SignedArchive::pack({{"machine.json", "{}"}}, other), 6},
        {"empty", "", 6},
    };
    for (const auto& c : cases) {
        EXPECT_NE(store->store(c.id, c.bytes, "http://h/q9"), "") << c.what;
        EXPECT_EQ(readFile(store->filePath(6)), before) << c.what;
        EXPECT_EQ(SlotModuleStore::slotVersion(6), "http://h/q1") << c.what;
    }
    // A well signed module is still refused when it is stored under another id, and also when it
    // comes without an address to record as its version.
    EXPECT_NE(store->store(16, storedModule(6), "http://h/q9"), "");
    EXPECT_NE(store->store(6, storedModule(6), ""), "");
    // The refused downloads must leave no temporary or extra file beside the module.
    EXPECT_EQ(filesIn(root / "modules"), 1u);
}

// Two machines are stored so the test can show that a damaged file costs only its own machine the
// record.
TEST_F(SlotModuleStoreTest, StoredModuleThatFailsIsDeletedWithItsVersion) {
    ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
    ASSERT_EQ(store->store(8, storedModule(8, "Doruvel"), "http://h/d1"), "");
    {
        // Opening with both in and out keeps the existing contents; out alone would truncate the
        // file. The block closes the stream, so the changed byte is on disk before load() reads
        // it.
        std::fstream f(store->filePath(6), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(30);
        f.put('#');
    }
    // The signature is checked on each load, not just when the download arrives. Deleting the file
    // together with its version makes isCurrent() false, so the machine can be downloaded again
    // instead of failing at each start.
    auto r = store->load(6);
    EXPECT_FALSE(r.module);
    EXPECT_EQ(r.error, "bad signature");
    EXPECT_FALSE(fs::exists(store->filePath(6)));
    EXPECT_EQ(SlotModuleStore::slotVersion(6), "");
    EXPECT_FALSE(store->isCurrent(6, "http://h/q1"));
    EXPECT_EQ(SlotModuleStore::slotVersion(8), "http://h/d1") << "other machines keep theirs";
    EXPECT_TRUE(store->load(8).module);

    // A file grown past the cap is refused before it is read.
    fs::resize_file(store->filePath(8), SlotModule::kMaxFileSize + 1);
    EXPECT_EQ(store->load(8).error, "too large");
    EXPECT_FALSE(fs::exists(store->filePath(8)));
    EXPECT_FALSE(store->load(3).module) << "nothing stored";
}

// A directory, FIFO or device in a module file's place made every download fail at the rename,
// so the machine downloaded again on every tap. It is set aside, on reading and on storing.
TEST_F(SlotModuleStoreTest, AModuleFileThatIsNoRegularFileIsSetAsideAndTheDownloadStored) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool loadFirst;  // read before the download (the start's check) or stored straight away
    };
    // The directory is tried both empty and filled because a plain remove works on the empty one
    // only, and the FIFO is tried both with and without a load before the store.
    const Case cases[] = {
        {"empty directory", [](const fs::path& p) { fs::create_directories(p); }, true},
        {"directory with files",
         [](const fs::path& p) {
             fs::create_directories(p);
             std::ofstream(p / "inside") << "x";
         },
         false},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
        {"fifo, stored over", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the module folder is reset between cases. The version record lives in root/storage
        // and is not cleared by this loop.
        fs::remove_all(root / "modules");
        fs::create_directories(root / "modules");
        const fs::path file = store->filePath(6);
        c.make(file);
        if (c.loadFirst) {
            // The type has to be known before the file is opened for reading: opening a FIFO
            // normally blocks until a writer appears, so a mistake here would hang the test rather
            // than fail it.
            const auto r = store->load(6);
            EXPECT_FALSE(r.module);
            EXPECT_EQ(r.error, "not a regular file");
        }
        ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
        // symlink_status does not follow links, so a link left in place would be seen as a link
        // and not as whatever it points to.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_TRUE(store->isCurrent(6, "http://h/q1"));
        EXPECT_TRUE(store->load(6).module);
        // Counts names that begin with the set-aside prefix. One is expected in both orders: after
        // a load has moved the obstacle away, the following store finds nothing more to move.
        size_t aside = 0;
        for (const auto& e : fs::directory_iterator(root / "modules"))
            aside += e.path().filename().string().rfind("Quasmo.tsm.corrupt-", 0) == 0 ? 1u : 0u;
        EXPECT_EQ(aside, 1u);
    }
    // Setting the link aside must rename the link itself and leave its target alone.
    EXPECT_TRUE(fs::exists("/dev/null"));
}

// Opening a store sweeps the folder by name: a .part file from an interrupted write goes, while a
// finished module and an unrelated file stay.
TEST_F(SlotModuleStoreTest, LeftoversOfAnUnfinishedWriteGoWhenTheStoreOpens) {
    ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
    std::ofstream(root / "modules" / "Doruvel.tsm.part4242-1") << "half";
    std::ofstream(root / "modules" / "notes.txt") << "kept";
    // The new store is built before the old one is destroyed, so the sweep runs here and not in
    // the first store's destructor.
    store = std::make_unique<SlotModuleStore>(root / "modules", *Ed25519::publicKeyOf(kStoreKey));
    EXPECT_FALSE(fs::exists(root / "modules" / "Doruvel.tsm.part4242-1"));
    EXPECT_TRUE(fs::exists(root / "modules" / "notes.txt"));
    EXPECT_TRUE(store->load(6).module);
}

TEST_F(SlotModuleStoreTest, VersionStoreReplacesInPlaceAndSkipsMalformedEntries) {
    // Index 0 is not a map and index 1 has the id 9 but no version. The usable entries are index 2
    // (9, "a") and index 3 (10, "b").
    rt::Value list =
        rt::Value::makeList({rt::Value("junk"), rt::Value::makeMap({{"slotId", rt::Value(int32_t{9})}}),
                             rt::Value::makeMap({{"slotId", rt::Value(int32_t{9})}, {"version", rt::Value("a")}}),
                             rt::Value::makeMap({{"slotId", rt::Value(int32_t{10})}, {"version", rt::Value("b")}})});
    LocalDataManager::save(LocalDataManager::KEY_LOCAL_VERSION_GAMES, list);
    EXPECT_EQ(SlotModuleStore::slotVersion(9), "a");
    // Id 9 is changed at index 2, passing over the entry at index 1 that has no version. Id 11 is
    // appended at index 4, and the empty version for 12 adds nothing, so four entries become five.
    SlotModuleStore::setSlotVersion(9, "c");
    SlotModuleStore::setSlotVersion(11, "d");
    SlotModuleStore::setSlotVersion(12, "");
    rt::Value after = LocalDataManager::load(LocalDataManager::KEY_LOCAL_VERSION_GAMES);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after.at(2).get("version").asString(), "c");
    EXPECT_EQ(after.at(4).get("slotId").asInt(), 11);
    EXPECT_EQ(SlotModuleStore::slotVersion(12), "");
    SlotModuleStore::removeSlotVersion(9);
    EXPECT_EQ(SlotModuleStore::slotVersion(9), "");
    EXPECT_EQ(SlotModuleStore::slotVersion(10), "b");
}

// The address may be recorded only once the file is in place. Recorded earlier, a failed write
// would make isCurrent() report a module that is not there.
TEST_F(SlotModuleStoreTest, AModuleFileThatCannotBeWrittenLeavesTheVersionAsItWas) {
    struct Case {
        const char* what;
        bool storedBefore;
    };
    for (const Case& c : {Case{"nothing stored before", false}, Case{"an earlier module stored", true}}) {
        SCOPED_TRACE(c.what);
        // The first case must start with neither file nor record, and the second then stores q1
        // itself. That store also shows that store() recreates a missing folder.
        fs::remove_all(root / "modules");
        SlotModuleStore::removeSlotVersion(6);
        if (c.storedBefore) {
            ASSERT_EQ(store->store(6, storedModule(6), "http://h/q1"), "");
        }
        const std::string version = SlotModuleStore::slotVersion(6);
        // The module folder is taken by a plain file: no module file can be written there.
        fs::remove_all(root / "modules");
        std::ofstream(root / "modules") << "not a folder";
        EXPECT_NE(store->store(6, storedModule(6, "Quasmo New"), "http://h/q2"), "");
        // Expects no version in the first case and q1 in the second, never the q2 of the failed
        // write.
        EXPECT_EQ(SlotModuleStore::slotVersion(6), version);
        EXPECT_FALSE(store->isCurrent(6, "http://h/q2"));
        fs::remove(root / "modules");
    }
}

}  // namespace

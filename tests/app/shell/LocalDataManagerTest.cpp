/*
 * Exercises the local key-value store end to end: values saved through LocalDataManager are read
 * back in the same run, after a simulated restart, or after the file was damaged, replaced or made
 * unreadable. Each test works in a temporary directory of its own, and restart() drops the objects
 * in memory before loading again, so a value found afterwards came from disk. Listeners on the
 * archive's events tell a changed value from a rewritten file. The storage directory must be set
 * before the store is in use, because a change after that is refused.
 */
#include "app/LocalDataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/LocalData.h"
#include "app/archive/Archive.h"
#include "app/archive/ArchiveEvent.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/BinaryCodec.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using app::Archive;
using app::ArchiveEvent;
using app::DataLocalSaveKey;
using app::LocalDataManager;
using rt::Value;

// Wraps the base fixture: the temporary directory exists before the base SetUp runs and is deleted
// only after the base TearDown has finished.
class LocalDataManagerTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tolvane-local-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer,
        // and tmpl then holds the real path.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // The directory is only named here, not created, so a test that needs it before the store
        // has made it must create it itself.
        dir = root / "storage";
        testsupport::ProcessTest::SetUp();
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(dir));
    }
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        fs::remove_all(root);
    }

    // The application ends and starts again on the same storage directory.
    void restart() {
        // The reset has to come first, since a store in use refuses a new directory. Nothing is
        // saved here, so a test sees just what its earlier saves left on disk.
        LocalDataManager::resetForTests();
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(dir));
        LocalDataManager::init();
    }
    // The listeners belong to the current archive and are gone after restart(), so a test that
    // restarts must call this again. The counters are not cleared here.
    void countEvents() {
        Archive::archive().addEventListener(ArchiveEvent::WRITE, [this](rt::Event&) { ++writes; });
        Archive::archive().addEventListener(ArchiveEvent::SAVE, [this](rt::Event&) { ++saves; });
    }
    fs::path file() const { return dir / Archive::FILE_NAME; }
    // A store file that cannot be read: past the size any read takes (a directory or a FIFO in
    // its place is set aside instead).
    void makeUnreadable() const {
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the byte is on file before
        // resize_file extends it to one byte past the limit.
        std::ofstream(file()).put('x');
        fs::resize_file(file(), rt::AtomicFile::kDefaultMaxSize + 1);
    }
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::vector<uint8_t> fileBytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole content. The stream closes on return, so the bytes can be read by
    // whatever opens the file next.
    void writeFile(const std::vector<uint8_t>& b) const {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Searches the raw bytes, so it finds a text only where it is stored unencoded and in one
    // piece.
    bool fileHolds(std::string_view text) const {
        auto b = fileBytes();
        return std::search(b.begin(), b.end(), text.begin(), text.end()) != b.end();
    }
    // Counts damaged store files that were moved out of the way. The directory must exist, or the
    // iterator throws.
    size_t setAsideCount() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            // rfind with position 0 can match only at the start of the name, which makes it a
            // prefix test.
            if (e.path().filename().string().rfind("slots_data.corrupt-", 0) == 0) ++n;
        }
        return n;
    }

    fs::path root, dir;
    // writes counts values changed in the archive, saves counts writes of the file. Saving an
    // equal value after the file was lost raises only saves.
    int writes = 0, saves = 0;
    testsupport::TraceCapture trace;
};

TEST_F(LocalDataManagerTest, KeyTable) {
    struct Case {
        const DataLocalSaveKey& key;
        const char* text;
    } cases[] = {
        {LocalDataManager::KEY_AUTH, "auth"},
        {LocalDataManager::KEY_CURRENT_GAME_ID, "current_game"},
        {LocalDataManager::KEY_STATS, "key_stats"},
        {LocalDataManager::KEY_SHOW_POP_UP_MONEY_LIMIT, "key_show_pop_up_money_limit_"},
        {LocalDataManager::KEY_SOUND_VOLUME, "key_sound_volume"},
        {LocalDataManager::KEY_NOTIFICATION_ENABLED, "key_notification_enabled"},
        {LocalDataManager::KEY_RATE, "key_rate_"},
        {LocalDataManager::KEY_SHOW_POP_UP_BET_CHANGE, "key_show_pop_up_bet_change"},
        {LocalDataManager::HELP_ID, "help_id"},
        {LocalDataManager::SHOWED_NEWS, "showed_news"},
        {LocalDataManager::KEY_GA, "key_ga"},
        {LocalDataManager::LAST_EXIT_TIME, "key_last_exit_time"},
        {LocalDataManager::KEY_SOCIAL_NETWORK, "key_social_network"},
        {LocalDataManager::KEY_PAYMENT_QUEUE, "key_payment_queue"},
        {LocalDataManager::KEY_NOTIFICATION_SCHEDULE, "key_notification_schedule"},
        {LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, "key_notification_tournament"},
        {LocalDataManager::KEY_LOCAL_NOTIFICATION_ARRAY, "key_local_notification_array"},
        {LocalDataManager::KEY_LOCAL_VERSION_GAMES, "key_local_version_games"},
    };
    EXPECT_EQ(std::size(cases), 18u);
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.keyString, c.text);
        // None of the named keys is temporary, so their values belong in the store file.
        EXPECT_FALSE(c.key.isTempValue) << c.text;
    }
    // Keys ending in an underscore are prefixes: "key_rate_" plus "42_1.0.3" gives one key per
    // suffix. Passing on the prefix's flag keeps the composed key in the same kind of storage.
    auto composed = LocalDataManager::createKey(LocalDataManager::KEY_RATE.keyString + "42_1.0.3",
                                                LocalDataManager::KEY_RATE.isTempValue);
    EXPECT_EQ(composed.keyString, "key_rate_42_1.0.3");
    EXPECT_FALSE(composed.isTempValue);
    EXPECT_TRUE(LocalDataManager::createKey("t", true).isTempValue);
}

TEST_F(LocalDataManagerTest, ValuesSurviveARestartWithTheirKinds) {
    LocalDataManager::init();
    Value versions = Value::makeList({Value::makeMap({{"slotId", 3}, {"version", "http://h/ot.zip"}})});
    LocalDataManager::save(LocalDataManager::KEY_CURRENT_GAME_ID, Value(int32_t{-1}));
    // The fraction shows that the number stays a double: a quarter is exact in one, so plain
    // equality works, while a float or an integer would lose it.
    LocalDataManager::save(LocalDataManager::LAST_EXIT_TIME, Value(1700000000.75));
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-1"));
    LocalDataManager::save(LocalDataManager::KEY_LOCAL_VERSION_GAMES, versions);
    LocalDataManager::save(LocalDataManager::createKey("key_show_pop_up_money_limit_1"), Value(int32_t{1}));
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_CURRENT_GAME_ID), Value(int32_t{-1}));
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::LAST_EXIT_TIME), Value(1700000000.75));
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_GA), Value("UA-1"));
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_LOCAL_VERSION_GAMES), versions);
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::createKey("key_show_pop_up_money_limit_1")), Value(int32_t{1}));
    // Never saved: null, also for the composed key of coins-info window type 2.
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::createKey("key_show_pop_up_money_limit_2")).isNull());
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::HELP_ID).isNull());
}

TEST_F(LocalDataManagerTest, NullAndEmptyKeysNeverChangeAnything) {
    LocalDataManager::init();
    // Saved before the listeners are added, so that both counts below start from zero.
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value("{\"user_id\":\"1\"}"), true);
    countEvents();
    // A null value neither overwrites nor deletes: the text saved above is still there after the
    // restart.
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value(), true);
    LocalDataManager::save(LocalDataManager::createKey(""), Value("x"));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::createKey("")).isNull());
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_AUTH).asString(), "{\"user_id\":\"1\"}");
    EXPECT_FALSE(Archive::archive().contains(""));
}

// A save that changes nothing in the file does not write it again; one whose file went away,
// was replaced or touched since the last write does.
TEST_F(LocalDataManagerTest, ASaveWritesTheFileOnlyWhenItsContentOrTheFileChanged) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> between;  // done to the file between the two saves
        Value second;
        // Expected totals over both saves. The first save gives one of each, so a 2 means that the
        // second save counted as well.
        int writes;
        int saves;
    };
    // The first case joins "UA-" and "7" at run time, so the text is equal but is a separate
    // string; the comparison has to go by content.
    const std::vector<Case> cases = {
        {"same text, file untouched", [](const fs::path&) {}, Value(std::string("UA-") + "7"), 1, 1},
        {"another text", [](const fs::path&) {}, Value("UA-8"), 2, 2},
        {"same text, file removed", [](const fs::path& f) { fs::remove(f); }, Value("UA-7"), 1, 2},
        {"same text, file replaced",
         [](const fs::path& f) {
             // Copy and rename leave the same bytes under the same path but in a different file,
             // so comparing contents alone would not notice the change.
             const fs::path other = f.string() + ".other";
             fs::copy_file(f, other);
             fs::rename(other, f);
         },
         Value("UA-7"), 1, 2},
        {"same text, file emptied", [](const fs::path& f) { std::ofstream(f, std::ios::trunc).flush(); }, Value("UA-7"),
         1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Cleared in each round, because the fixture's counters outlive the restart while the
        // listeners do not.
        writes = saves = 0;
        countEvents();
        LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-7"));
        c.between(file());
        LocalDataManager::save(LocalDataManager::KEY_GA, c.second);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(saves, c.saves);
        restart();
        EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_GA), c.second);
        // Leaves another text behind, so that the first save of "UA-7" in the next round is a real
        // change and counts as one write and one save.
        LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-0"));
    }
}

TEST_F(LocalDataManagerTest, LoadedObjectsAreTheStoresOwnUntilTheNextInit) {
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                           Value::makeMap({{"42", Value::makeList({"t1"})}}));
    countEvents();
    Value map = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    ASSERT_TRUE(map.isMap());
    // sameAs asks for identity, not equality: both loads hand out the very object the store holds.
    EXPECT_TRUE(map.sameAs(LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT)));
    // Edits the store's own list in place. No save is called for this key, so the change raises no
    // "write" and reaches the file with the next save of any other key.
    map.get("42").push(Value("t2"));
    // Saving another key writes the change, and saving the same object raises no "write".
    LocalDataManager::save(LocalDataManager::HELP_ID, Value(int32_t{0}));
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
    EXPECT_EQ(writes, 1);  // HELP_ID only
    EXPECT_TRUE(fileHolds("t2"));

    // After init the old map no longer belongs to the store.
    LocalDataManager::init();
    // The store now holds newly loaded objects, so this edit changes the old map alone and the
    // following save does not carry it.
    map.get("42").push(Value("t3"));
    LocalDataManager::save(LocalDataManager::HELP_ID, Value(int32_t{1}));
    EXPECT_FALSE(fileHolds("t3"));
    Value fresh = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    EXPECT_FALSE(fresh.sameAs(map));
    // The two entries are "t1" and "t2", both read from the file; "t3" exists only in the old map.
    EXPECT_EQ(fresh.get("42").size(), 2u);
    // ...until it is saved again.
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
    EXPECT_TRUE(fileHolds("t3"));
}

TEST_F(LocalDataManagerTest, EncryptedTextsNeverReachTheFile) {
    // The name has letters of more than one byte in UTF-8, so the round trip covers text beyond
    // ASCII.
    const std::string auth =
        "{\"user_id\":\"77\",\"auth_key\":\"k3y\",\"name\":\"\xc3\x89lodie \xd0\x9f\xd1\x91\xd1\x82\xd1\x80\"}";
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value(auth), true);
    LocalDataManager::save(LocalDataManager::KEY_SOCIAL_NETWORK, Value("{\"token\":\"fb-token-xyz\"}"), true);
    // Short fragments are searched as well as the whole text, since the whole could be missing
    // merely because its quotes were stored differently.
    for (std::string_view part : {std::string_view(auth), std::string_view("k3y"), std::string_view("\xc3\x89lodie"),
                                  std::string_view("\xd0\x9f\xd1\x91\xd1\x82\xd1\x80"), std::string_view("fb-token")}) {
        EXPECT_FALSE(fileHolds(part)) << part;
    }
    // The name of the value's kind stays readable beside the encrypted text; loading uses it to
    // restore the kind.
    EXPECT_TRUE(fileHolds("String"));
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_AUTH).asString(), auth);
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_SOCIAL_NETWORK).asString(), "{\"token\":\"fb-token-xyz\"}");
    // Looks at every file in the directory, so that a temporary or set-aside copy holding the
    // plain text would be noticed too.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.find("k3y"), std::string::npos) << e.path();
    }
}

TEST_F(LocalDataManagerTest, UnknownKindNameReadsBackAsText) {
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value("2024-01-01"), true);
    // The store object is dropped before its file is edited by hand, so the restart below has to
    // read the edited bytes.
    LocalDataManager::resetForTests();
    auto stored = rt::BinaryCodec::decode(fileBytes());
    ASSERT_TRUE(stored);
    // An encrypted entry is a map whose "value" field names the kind. The edit goes through to the
    // decoded tree, which is then encoded whole; the encrypted text itself stays as it was.
    stored->get("auth").set("value", Value("Date"));
    writeFile(*rt::BinaryCodec::encode(*stored));
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_AUTH), Value("2024-01-01"));
}

TEST_F(LocalDataManagerTest, SavesWhileTheStoreCannotBeReadAreReplayedInOrder) {
    makeUnreadable();
    LocalDataManager::init();
    ASSERT_NE(LocalDataManager::localData(), nullptr);
    // Init makes the store object even when the file cannot be read, and saves are queued until a
    // loading succeeds.
    EXPECT_FALSE(LocalDataManager::localData()->isLoaded());
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("first"));
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value("secret-auth"), true);
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("second"));
    // Both saves of KEY_GA are queued; the later one does not replace the earlier.
    EXPECT_EQ(LocalDataManager::localData()->pendingSaves(), 3u);
    // A load does not look into the queue, so a waiting value reads as null.
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::KEY_GA).isNull());

    // A missing file, unlike an unreadable one, loads as an empty store, so removing it clears the
    // way.
    fs::remove(file());
    // The listeners must be in place before the load, because the queue is replayed inside that
    // call.
    countEvents();
    // The next use starts a loading that succeeds; the queue is carried out with it.
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_GA).asString(), "second");
    EXPECT_TRUE(LocalDataManager::localData()->isLoaded());
    EXPECT_EQ(LocalDataManager::localData()->pendingSaves(), 0u);
    // One write for each queued save: "first", the auth text, then "second", which is why "second"
    // is the value that remains.
    EXPECT_EQ(writes, 3);
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_GA).asString(), "second");
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_AUTH).asString(), "secret-auth");
    // The request to encrypt is queued with its value, so the delayed save does not put the plain
    // text on disk.
    EXPECT_FALSE(fileHolds("secret-auth"));
}

// With the store unreadable, the store object keeps listening to the archive for a loading. At
// exit the archive's static can be destroyed first; the store object used to reach into the
// freed archive then (a crash at exit in release builds).
TEST_F(LocalDataManagerTest, StoreObjectOutlivingItsArchiveLeavesIt) {
    makeUnreadable();
    LocalDataManager::init();
    ASSERT_FALSE(LocalDataManager::localData()->isLoaded());
    Archive::resetForTests();           // the archive goes first, as its static may at exit
    Archive::archive();                 // another takes its place: "an archive exists" says nothing
    LocalDataManager::resetForTests();  // the store object goes without touching the freed one
    // The manager's reset removes the replacement archive as well, not just the store object.
    EXPECT_FALSE(Archive::exists());
}

TEST_F(LocalDataManagerTest, ExitWithAnUnreadableStoreIsClean) {
    // The block runs in a child process. std::exit runs the destructors of statics there, so a
    // crash in one of them would change the exit code and fail the test.
    EXPECT_EXIT(
        {
            makeUnreadable();
            LocalDataManager::init();
            LocalDataManager::save(LocalDataManager::KEY_GA, Value("waits"));
            std::exit(0);  // the statics go in whatever order they were made
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LocalDataManagerTest, TemporaryKeysNeverTouchTheStoreFile) {
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-1"));
    // Taken after an ordinary save, so that the comparisons below run against a real file and not
    // a missing one.
    auto before = fileBytes();
    auto temp = LocalDataManager::createKey("key_notification_schedule42", true);
    LocalDataManager::save(temp,
                           Value::makeMap({{"items", Value::makeList({Value::makeMap({{"time", 5}, {"id", 1}})})}}));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(Archive::archive().contains(temp.keyString));
    restart();
    // The temporary value survives the restart although the archive lacks its key and the store
    // file is unchanged, so it is kept on disk apart from that file.
    EXPECT_EQ(LocalDataManager::load(temp).get("items").at(0).get("id"), Value(int32_t{1}));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(LocalDataManager::load(LocalDataManager::createKey("never", true)).isNull());
}

TEST_F(LocalDataManagerTest, DamagedStoreFileIsSetAsideAndLaterSavesPersist) {
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-1"));
    LocalDataManager::save(LocalDataManager::HELP_ID, Value(int32_t{4}));
    LocalDataManager::resetForTests();
    const auto good = fileBytes();

    auto truncated = good;
    truncated.resize(good.size() - 2);
    auto flipped = good;
    flipped[4] = 0x7f;  // unknown tag where the map begins
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Tells whether entries that lie before the damage can still be recovered.
        bool keepsHelpId;
    } cases[] = {
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'a', 'p'}, false},
        {"empty", {}, false},
        {"truncated", truncated, true},  // cut into "key_ga", the last key; "help_id" before it stays
        {"damaged header", flipped, false},
        {"not a map", *rt::BinaryCodec::encode(Value("text")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round set aside, so that the count below is for this case
        // alone.
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().rfind("slots_data.corrupt-", 0) == 0) fs::remove(e.path());
        }
        writeFile(c.bytes);
        LocalDataManager::resetForTests();
        ASSERT_TRUE(LocalDataManager::setStorageDirectory(dir));
        LocalDataManager::init();
        // A damaged file still ends in a loaded store, unlike an unreadable one: it is moved aside
        // and saves take effect at once instead of waiting. An empty file counts as damaged too.
        EXPECT_TRUE(LocalDataManager::localData()->isLoaded());
        EXPECT_EQ(setAsideCount(), 1u);
        EXPECT_TRUE(LocalDataManager::load(LocalDataManager::KEY_GA).isNull());
        // asInt returns its argument when there is no number, so -1 stands for a lost entry and 4
        // for a recovered one.
        EXPECT_EQ(LocalDataManager::load(LocalDataManager::HELP_ID).asInt(-1), c.keepsHelpId ? 4 : -1);
        LocalDataManager::save(LocalDataManager::KEY_SOUND_VOLUME, Value(int32_t{0}));
        restart();
        EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_SOUND_VOLUME), Value(int32_t{0}));
        // A recovered entry must also survive the rewrite caused by the volume save, which
        // replaces the file it was recovered into.
        EXPECT_EQ(LocalDataManager::load(LocalDataManager::HELP_ID).asInt(-1), c.keepsHelpId ? 4 : -1);
    }
}

TEST_F(LocalDataManagerTest, AnEarlySaveIsKept) {
    // No init yet: the store object is made by the save itself.
    LocalDataManager::save(LocalDataManager::KEY_SOUND_VOLUME, Value(int32_t{1}));
    restart();
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_SOUND_VOLUME), Value(int32_t{1}));
}

TEST_F(LocalDataManagerTest, StorageDirectoryIsFixedOnceInUse) {
    LocalDataManager::init();
    // The refusal shows both in the return value and in the trace, so a caller that ignores the
    // result still leaves a message.
    EXPECT_FALSE(LocalDataManager::setStorageDirectory(root / "other"));
    EXPECT_TRUE(trace.contains("cannot change"));
}

TEST_F(LocalDataManagerTest, MissingStorageDirectoryKeepsTheStoreInMemory) {
    // SetUp has already chosen a directory; the reset allows another one to be set.
    LocalDataManager::resetForTests();
    // A plain file in the middle of the path makes creating the directory fail whatever the user's
    // permissions are.
    std::ofstream(root / "plain-file") << "x";
    ASSERT_TRUE(LocalDataManager::setStorageDirectory(root / "plain-file" / "storage"));
    LocalDataManager::init();
    LocalDataManager::save(LocalDataManager::KEY_GA, Value("UA-9"));
    LocalDataManager::save(LocalDataManager::KEY_AUTH, Value("secret"), true);
    LocalDataManager::save(LocalDataManager::createKey("temp", true), Value(int32_t{5}));
    // Plain, encrypted and temporary values are all still answered within this run, although there
    // is no directory to write them to.
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_GA).asString(), "UA-9");
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::KEY_AUTH).asString(), "secret");
    EXPECT_EQ(LocalDataManager::load(LocalDataManager::createKey("temp", true)), Value(int32_t{5}));
    EXPECT_TRUE(trace.contains("cannot create the storage directory"));
}

}  // namespace

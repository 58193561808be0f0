/*
 * Runs Archive, a persistent key/value store, against a real temporary directory and checks its
 * events, its plain and encrypted values, its recovery of damaged files and its life without a
 * directory. The fixture gives a test its own directory, and restart() stands for a new run of the
 * program: it resets the single instance and loads from that directory again. Some tests go behind
 * the archive's back, decoding the file with BinaryCodec or opening EncryptedStore on the same
 * directory. Events and trace text gather in the fixture, so record() has to come before the calls
 * whose events are counted.
 */
#include "app/archive/Archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <type_traits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "app/archive/ArchiveEvent.h"
#include "runtime/store/EncryptedStore.h"
#include "runtime/value/BinaryCodec.h"
#include "tests/support/ProcessTest.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using app::Archive;
using app::ArchiveEvent;
using rt::Value;

class ArchiveTest : public testsupport::ProcessTest {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string ending in them,
        // and root may be taken only afterwards. The fatal assertion leaves SetUp before root is
        // set.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-archive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        testsupport::ProcessTest::SetUp();
        // The directory is set on the class, not on an instance, so it must be known before the
        // test body first loads the archive.
        Archive::setStorageDirectory(root);
    }
    void TearDown() override {
        testsupport::ProcessTest::TearDown();
        // The setting outlives the test; it is cleared before the directory is deleted so that no
        // later archive is pointed at a path that is gone.
        Archive::setStorageDirectory({});
        fs::remove_all(root);
    }

    // A new run of the application on the same storage directory.
    Archive& restart() {
        // Callers go on with the returned reference, since the one they held belongs to the run
        // that ended.
        Archive::resetForTests();
        Archive& a = Archive::archive();
        // Tests with a damaged, missing or irregular store file come through here too, so load()
        // has to report success after a recovery as well.
        EXPECT_TRUE(a.load());
        return a;
    }
    void record(Archive& a) {
        for (const char* type : {ArchiveEvent::LOAD, ArchiveEvent::WRITE, ArchiveEvent::DELETE, ArchiveEvent::SAVE}) {
            // The listener gets the base type; the cast by reference throws if another kind of
            // event arrives. A clone is stored so that the values can be examined after dispatch
            // has ended.
            a.addEventListener(type, [this](rt::Event& e) {
                auto& ae = dynamic_cast<ArchiveEvent&>(e);
                events.push_back(ae.clone());
            });
        }
    }
    // A file that cannot be opened gives an empty vector, not an error.
    std::vector<uint8_t> fileBytes() {
        std::ifstream in(root / Archive::FILE_NAME, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void writeFile(const std::vector<uint8_t>& b) {
        // Truncation matters when shorter content replaces longer: without it the old tail would
        // stay behind a cut file.
        std::ofstream out(root / Archive::FILE_NAME, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    bool fileHolds(std::string_view text) {
        auto b = fileBytes();
        return std::search(b.begin(), b.end(), text.begin(), text.end()) != b.end();
    }
    size_t setAsideCount() {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(root)) {
            // rfind with position 0 can match only at the start, so this is a prefix test. Entries
            // of every kind count, because a directory, a FIFO or a link can be set aside too.
            if (e.path().filename().string().rfind("slots_data.corrupt-", 0) == 0) ++n;
        }
        return n;
    }

    fs::path root;
    // In order of dispatch across all four recorded types, so an index is a place in the sequence
    // of events.
    std::vector<ArchiveEvent> events;
    testsupport::TraceCapture trace;
};

TEST_F(ArchiveTest, IsASingleton) {
    Archive& a = Archive::archive();
    EXPECT_EQ(&a, &Archive::archive());
    // Only getInstance makes one: the compiler refuses any other construction.
    static_assert(!std::is_default_constructible_v<Archive> && !std::is_copy_constructible_v<Archive>);
    EXPECT_EQ(&a, &Archive::archive());
}

TEST_F(ArchiveTest, EventsOfWriteRemoveSaveAndLoad) {
    Archive& a = Archive::archive();
    record(a);
    EXPECT_TRUE(a.load());
    a.write("k", Value("one"));
    a.write("k", Value("one"));  // unchanged: nothing
    // The fourth argument saves at once, which is why a save event comes between this write and
    // the delete.
    a.write("k", Value("two"), false, true);
    a.remove("k");
    a.remove("k");  // absent: nothing
    EXPECT_TRUE(a.save());

    // Seven calls give six events: the repeated write and the second remove give none, while the
    // write that also saves gives two.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, "load");
    EXPECT_FALSE(events[0].key);
    EXPECT_EQ(events[1].type, "write");
    EXPECT_EQ(events[1].key, "k");
    EXPECT_TRUE(events[1].oldValue.isNull());
    EXPECT_EQ(events[1].newValue.asString(), "one");
    EXPECT_EQ(events[2].type, "write");
    EXPECT_EQ(events[2].oldValue.asString(), "one");
    EXPECT_EQ(events[3].type, "save");
    EXPECT_EQ(events[4].type, "delete");
    EXPECT_EQ(events[4].oldValue.asString(), "two");
    EXPECT_TRUE(events[4].newValue.isNull());
    EXPECT_EQ(events[5].type, "save");
    // In the text form strings stand in quotes and an absent key or value is a bare null, so a key
    // named "null" stays distinguishable.
    EXPECT_EQ(events[2].toString(), "[ArchiveEvent type=\"write\" key=\"k\" oldValue=\"one\" newValue=\"two\"]");
    EXPECT_EQ(events[0].toString(), "[ArchiveEvent type=\"load\" key=null oldValue=null newValue=null]");
    EXPECT_FALSE(a.contains("k"));
}

TEST_F(ArchiveTest, EventTextFormHidesEncryptedValues) {
    Archive& a = Archive::archive();
    record(a);
    a.load();
    a.write("auth", Value("token-123"), true);
    // remove() is not told that the item was encrypted; its event has to learn that from the
    // stored item, or the old value would appear in the text form.
    a.remove("auth");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].newValue.asString(), "token-123");  // listeners still get the value
    EXPECT_EQ(events[1].toString().find("token-123"), std::string::npos);
    EXPECT_EQ(events[2].toString().find("token-123"), std::string::npos);
    // The secret mark must survive copying, since a copy that lost it would print the value.
    ArchiveEvent copy = events[1];
    EXPECT_EQ(copy.type, "write");
    EXPECT_EQ(copy.key, "auth");
    EXPECT_EQ(copy.newValue.asString(), "token-123");
    EXPECT_TRUE(copy.secret);
}

TEST_F(ArchiveTest, PlainValuesAreTheStoredObjectsAndSurviveARestart) {
    Archive& a = Archive::archive();
    a.load();
    Value map = Value::makeMap({{"user", Value::makeList({"t1"})}});
    a.write("key_notification_tournament", map);
    a.write("help_id", Value(int32_t{3}));
    a.write("key_last_exit_time", Value(1700000000.25));
    a.write("flag", Value(true));
    a.write("bytes", Value::makeBytes({0, 1, 2}));
    // 4000000000 is above the int32 limit of 2147483647, so storing it as a signed 32-bit number
    // would bring back a different value.
    a.write("big", Value(uint32_t{4000000000u}));
    // sameAs asks for the same object, not equal contents. The in-place change below reaches the
    // file only because the archive holds this very map.
    EXPECT_TRUE(a.read("key_notification_tournament").sameAs(map));
    // Changed in place and saved: the file has it, though no item changed.
    map.get("user").push(Value("t2"));
    a.save();

    Archive& b = restart();
    // After the restart the map is a new object decoded from the file, so only its contents can be
    // compared.
    EXPECT_EQ(b.read("key_notification_tournament"), Value::makeMap({{"user", Value::makeList({"t1", "t2"})}}));
    EXPECT_EQ(b.read("help_id"), Value(int32_t{3}));
    EXPECT_EQ(b.read("key_last_exit_time"), Value(1700000000.25));
    EXPECT_EQ(b.read("flag"), Value(true));
    EXPECT_EQ(b.read("bytes"), Value::makeBytes({0, 1, 2}));
    EXPECT_EQ(b.read("big"), Value(uint32_t{4000000000u}));
    EXPECT_EQ(b.read("none", Value("fallback")).asString(), "fallback");

    // The file is a map of "Item" objects.
    auto decoded = rt::BinaryCodec::decode(fileBytes());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->get("help_id").isTyped("Item"));
    EXPECT_EQ(decoded->get("help_id").get("encrypted"), Value(false));
}

TEST_F(ArchiveTest, EncryptedValuesKeepOnlyTheirKindNameInTheFile) {
    const std::string secret = "{\"auth_key\":\"s3cr\xc3\xa9t\",\"name\":\"\xd0\x96\xd0\xb5\xd0\xbd\xd1\x8f\"}";
    Archive& a = Archive::archive();
    a.load();
    a.write("auth", Value(secret), true);
    a.write("n", Value(-2.5), true);
    a.save();
    EXPECT_FALSE(fileHolds(secret));
    EXPECT_FALSE(fileHolds("s3cr"));
    EXPECT_FALSE(fileHolds("\xd0\x96\xd0\xb5\xd0\xbd\xd1\x8f"));
    // The kind name stays readable because decodeEncrypted() needs it to turn the block's bytes
    // back into a value.
    EXPECT_TRUE(fileHolds("String"));
    EXPECT_TRUE(fileHolds("Number"));

    // Fresh on every read.
    Value first = a.read("auth");
    EXPECT_EQ(first.asString(), secret);

    Archive& b = restart();
    EXPECT_EQ(b.read("auth").asString(), secret);
    EXPECT_EQ(b.read("n"), Value(-2.5));
    auto decoded = rt::BinaryCodec::decode(fileBytes());
    ASSERT_TRUE(decoded);
    // For an encrypted item the "value" field holds the kind name; the value itself lies in the
    // separate block store.
    EXPECT_EQ(decoded->get("auth").get("value").asString(), "String");
    EXPECT_EQ(decoded->get("auth").get("encrypted"), Value(true));
}

TEST_F(ArchiveTest, EncryptionFlagCountsForUnchangedValues) {
    Archive& a = Archive::archive();
    record(a);
    a.load();
    a.write("auth", Value("token"));
    a.save();
    // Shows that the search does find the clear text, which gives the opposite check after the
    // encrypted save its meaning.
    EXPECT_TRUE(fileHolds("token"));
    // The same text saved encrypted must leave the file's clear copy behind.
    a.write("auth", Value("token"), true);
    a.save();
    EXPECT_FALSE(fileHolds("token"));
    EXPECT_EQ(a.read("auth").asString(), "token");
    // And back to plain: the encrypted block goes.
    a.write("auth", Value("plain now"));
    // No explicit save() comes after the plain write, yet the block must already be gone when the
    // block store is opened directly.
    Archive::resetForTests();
    rt::StorageDir dir(root);
    rt::EncryptedStore store(dir);
    EXPECT_FALSE(store.contains("auth"));
}

TEST_F(ArchiveTest, EncryptedByteForms) {
    // Numbers are stored with the highest byte first: 258 is 1 * 256 + 2, hence 0 0 1 2, and -2 is
    // 0xfffffffe in two's complement. The double 1.5 is 0x3ff8000000000000: exponent 1023, and the
    // top fraction bit set for the half.
    struct Case {
        Value value;
        const char* kind;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {Value(true), "Boolean", {1}},
        {Value(false), "Boolean", {0}},
        {Value(int32_t{-2}), "int", {0xff, 0xff, 0xff, 0xfe}},
        {Value(int32_t{258}), "int", {0, 0, 1, 2}},
        {Value(uint32_t{0x80000001u}), "uint", {0x80, 0, 0, 1}},
        {Value(1.5), "Number", {0x3f, 0xf8, 0, 0, 0, 0, 0, 0}},
        {Value::makeBytes({9, 8}), "ByteArray", {9, 8}},
        {Value("\xc3\xa9t\xc3\xa9"), "String", {0xc3, 0xa9, 't', 0xc3, 0xa9}},
        {Value(""), "String", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kindName(), c.kind);
        EXPECT_EQ(Archive::encodeEncrypted(c.value), c.bytes) << c.kind;
        EXPECT_EQ(Archive::decodeEncrypted(c.kind, c.bytes), c.value) << c.kind;
    }
    // Encoding writes 1 for true, but reading accepts 7 as true as well.
    EXPECT_EQ(Archive::decodeEncrypted("Boolean", {7}), Value(true));
    // Kinds without a byte form of their own are read back as text: an "Array" block gives the
    // string "[]", not a list.
    EXPECT_EQ(Archive::decodeEncrypted("Date", {'a', 'b'}), Value("ab"));
    EXPECT_EQ(Archive::decodeEncrypted("Array", {'[', ']'}), Value("[]"));
    // Blocks too short for their kind read as missing.
    EXPECT_TRUE(Archive::decodeEncrypted("int", {1, 2}).isNull());
    // A Number needs eight bytes and an int four; a part of one must not be read as some other
    // number.
    EXPECT_TRUE(Archive::decodeEncrypted("Number", {1, 2, 3, 4}).isNull());
    EXPECT_TRUE(Archive::decodeEncrypted("Boolean", {}).isNull());
    // Other kinds keep their text form.
    EXPECT_EQ(Archive::encodeEncrypted(Value::makeList({1, "a"})),
              (std::vector<uint8_t>{'[', '1', ',', '"', 'a', '"', ']'}));
}

TEST_F(ArchiveTest, EncryptedItemWithoutItsBlockReadsAsFallback) {
    Archive& a = Archive::archive();
    a.load();
    a.write("auth", Value("secret"), true);
    a.save();
    Archive::resetForTests();
    // Leaves the store file with its item but takes away the block that the item refers to.
    fs::remove(root / rt::EncryptedStore::kDataFile);
    Archive& b = restart();
    // The item still counts as present, since its entry is in the store file; only reading it
    // needs the block.
    EXPECT_TRUE(b.contains("auth"));
    EXPECT_TRUE(b.read("auth").isNull());
    EXPECT_EQ(b.read("auth", Value("fb")).asString(), "fb");
}

TEST_F(ArchiveTest, DamagedFileIsSetAsideAndWhatCanBeReadIsKept) {
    {
        Archive& a = Archive::archive();
        a.load();
        a.write("a", Value("first"));
        a.write("b", Value::makeList({1, 2, 3}));
        a.write("c", Value("last"));
        a.save();
    }
    auto good = fileBytes();
    auto cut = good;
    // Three bytes off the end damage only the last entry, "c"; the two before it are still whole
    // and must be recovered.
    cut.resize(cut.size() - 3);
    writeFile(cut);

    Archive& b = restart();
    EXPECT_EQ(setAsideCount(), 1u);
    EXPECT_TRUE(trace.contains("the store file is damaged"));
    EXPECT_EQ(b.read("a").asString(), "first");
    EXPECT_EQ(b.read("b"), Value::makeList({1, 2, 3}));
    EXPECT_FALSE(b.contains("c"));
    // What was kept is on disk again at once.
    Archive& c = restart();
    EXPECT_EQ(c.read("a").asString(), "first");
    EXPECT_EQ(setAsideCount(), 1u);
}

TEST_F(ArchiveTest, EntriesThatAreNotItemsAreDroppedAndTheOriginalKept) {
    Value stored = Value::makeMap();
    Value item = Value::makeTyped("Item");
    item.set("value", Value("kept"));
    item.set("encrypted", false);
    stored.set("good", item);
    stored.set("plain", Value("not an item"));
    // This one has the right type, but its flag is a string where a Boolean is required.
    Value badFlag = Value::makeTyped("Item");
    badFlag.set("value", Value(1));
    badFlag.set("encrypted", Value("yes"));
    stored.set("badflag", badFlag);
    writeFile(*rt::BinaryCodec::encode(stored));

    Archive& a = restart();
    EXPECT_EQ(a.read("good").asString(), "kept");
    EXPECT_FALSE(a.contains("plain"));
    EXPECT_FALSE(a.contains("badflag"));
    // The file decodes without error, yet dropping entries is enough to set the original aside, so
    // that their data is not lost.
    EXPECT_EQ(setAsideCount(), 1u);
    Archive& b = restart();
    EXPECT_EQ(b.read("good").asString(), "kept");
    // The rewritten file holds nothing but valid items, so the second start has no reason to set
    // it aside.
    EXPECT_EQ(setAsideCount(), 1u);
}

// A FIFO used to hang the start; a directory, a device or a FIFO in the store's place then
// refused every save, so nothing was kept. It is set aside and a new store file written.
TEST_F(ArchiveTest, AStoreFileThatIsNoRegularFileIsSetAsideAndANewOneWritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"empty directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"directory with files",
         [](const fs::path& p) {
             fs::create_directory(p);
             // With a file inside, the directory cannot be taken away by a plain rmdir; it has to
             // be moved whole.
             std::ofstream(p / "inside") << "kept";
         }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so instance, trace, events and files are cleared by hand;
        // otherwise the count of one set-aside entry would include earlier cases.
        Archive::resetForTests();
        trace.clear();
        events.clear();
        for (const auto& e : fs::directory_iterator(root)) fs::remove_all(e.path());
        const fs::path file = root / Archive::FILE_NAME;
        c.make(file);
        Archive& a = Archive::archive();
        record(a);
        EXPECT_TRUE(a.load());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().type, ArchiveEvent::LOAD);
        EXPECT_TRUE(trace.contains("the store file is not a regular file; set aside as slots_data.corrupt-"));
        EXPECT_EQ(setAsideCount(), 1u);
        // symlink_status does not follow links, so a link left in the file's place would fail here
        // even if it led to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        a.write("k", Value("v"));
        EXPECT_TRUE(a.save());
        Archive& b = restart();
        EXPECT_EQ(b.read("k").asString(), "v");
        EXPECT_EQ(setAsideCount(), 1u);
    }
    // Setting the link aside must move the link itself and leave its target alone.
    EXPECT_TRUE(fs::exists("/dev/null"));
}

// The first save of an encrypted value writes its block, then the store file; a run that ended
// between the two used to lose the value (the login record: the next start was a guest's).
TEST_F(ArchiveTest, EncryptedFirstSaveCutShortBeforeTheStoreFileIsKept) {
    {
        rt::StorageDir dir(root);
        // Writing through the block store alone builds the state of an interrupted save: a block
        // exists, but no store file names it.
        rt::EncryptedStore blocks(dir);
        const std::string record = R"({"userId":"u1","authKey":"k\u00e9"})";
        // Only the key and the bytes are handed over, no kind name; the archive is still expected
        // to give the value back as text.
        ASSERT_TRUE(blocks.setItem("auth", Archive::encodeEncrypted(Value(record))));
    }
    ASSERT_FALSE(fs::exists(root / Archive::FILE_NAME));
    Archive& a = restart();
    EXPECT_EQ(a.read("auth").asString(), R"({"userId":"u1","authKey":"k\u00e9"})");
    EXPECT_TRUE(trace.contains("took back 1 encrypted values"));
    EXPECT_FALSE(fileHolds("u1"));
    // Taken back into the store file, so it no longer depends on the repair.
    Archive& b = restart();
    EXPECT_EQ(b.read("auth").asString(), R"({"userId":"u1","authKey":"k\u00e9"})");
    EXPECT_TRUE(fileHolds("auth"));
    // No save() follows, so with its second argument set the removal must reach the disk by
    // itself, block included, or the next start could take the value back.
    b.remove("auth", true);
    EXPECT_TRUE(restart().read("auth").isNull());
}

TEST_F(ArchiveTest, WithoutStorageDirectoryItLivesInMemory) {
    Archive::setStorageDirectory({});
    Archive& a = Archive::archive();
    EXPECT_TRUE(a.load());
    a.write("k", Value("v"));
    a.write("s", Value("secret"), true);
    // Without a directory load() succeeds but save() reports false; both values, the encrypted one
    // too, stay readable from memory.
    EXPECT_FALSE(a.save());
    EXPECT_EQ(a.read("k").asString(), "v");
    EXPECT_EQ(a.read("s").asString(), "secret");
    EXPECT_TRUE(trace.contains("no storage directory"));
}

}  // namespace

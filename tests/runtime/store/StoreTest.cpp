/*
 * Runs the storage layer against real files in a throwaway directory. StorageDir turns a path into
 * a private directory and hands out checked file paths, AtomicFile reads, replaces and sets aside
 * single files, and SharedStore and EncryptedStore are opened on a StorageDir. The persistence
 * tests share one shape: open a store in an inner scope, save, let it go, perhaps damage the raw
 * file, then open new objects on the same path to play a restart. Recovery is judged by the values
 * that come back, the number of ".corrupt-" files beside the original, and the traced messages.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/store/AtomicFile.h"
#include "runtime/store/EncryptedStore.h"
#include "runtime/store/SharedStore.h"
#include "runtime/store/StorageDir.h"
#include "runtime/value/BinaryCodec.h"
#include "tests/support/TraceCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace rt;

// GoogleTest builds a new fixture object for each test, so neither the directory nor the captured
// trace carries over from one test to the next.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards tmpl
        // itself holds the path of the directory that was made.
        std::string tmpl = (fs::temp_directory_path() / "tolvane-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override { fs::remove_all(root); }

    // Reads the raw bytes without going through AtomicFile. A file that cannot be opened gives an
    // empty vector, so a missing file looks the same as an empty one here.
    std::vector<uint8_t> readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Truncates and writes in place, bypassing AtomicFile, so a test can plant leftovers and
    // damaged content exactly as it wants them.
    void writeAll(const fs::path& p, const std::vector<uint8_t>& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Counts only in root/"app", so a test that uses it must open its store there. rfind with
    // position 0 is a prefix test: for "f" it counts names that begin with "f.corrupt-" and
    // ignores "f" itself.
    size_t countAside(const std::string& prefix) {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(root / "app")) {
            if (e.path().filename().string().rfind(prefix + ".corrupt-", 0) == 0) ++n;
        }
        return n;
    }
    static std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

    fs::path root;
    testsupport::TraceCapture trace;
};

// The mask keeps only the permission bits and drops the file type. If stat fails, the zeroed
// struct makes the result 0, and the expectation names the path.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

TEST_F(StoreTest, StorageDirectoryIsMadePrivate) {
    // Neither "a" nor "b" exists yet, so the constructor has to create the whole chain; the mode
    // is checked on the last level.
    StorageDir dir(root / "a" / "b");
    EXPECT_TRUE(dir.usable());
    EXPECT_EQ(modeOf(root / "a" / "b"), 0700u);
    ASSERT_TRUE(dir.file("slots_data"));
    EXPECT_EQ(*dir.file("slots_data"), root / "a" / "b" / "slots_data");
    for (const char* bad : {"", ".", "..", "a/b", "../x", "a\nb"}) EXPECT_FALSE(dir.file(bad)) << bad;
    // The explicit length keeps the embedded NUL. Without it the string would end after "a", which
    // is a valid name, and the check would prove nothing.
    EXPECT_FALSE(dir.file(std::string("a\0b", 3)));
}

// Every save cut short by a crash used to leave its temporary file behind for good.
TEST_F(StoreTest, OpeningTheDirectoryRemovesTemporariesLeftByInterruptedSaves) {
    fs::create_directories(root / "app");
    // A leftover is recognised by its shape: a leading dot, the target's name, ".tmp-" and then
    // six letters or digits.
    const std::vector<std::string> stale = {".slots_data.tmp-Ab12Cd", ".encrypted_store.dat.tmp-000000",
                                            ".shared_objects.tmp-zzzzzz"};
    // The near misses each break the shape in one place: "x.tmp-abcdef" has no leading dot, "abc"
    // is too short, "abcdefg" is too long, and "ab.cde" has six characters but one is a dot.
    const std::vector<std::string> kept = {"slots_data", ".hidden",        "x.tmp-abcdef",
                                           ".a.tmp-abc", ".a.tmp-abcdefg", ".x.tmp-ab.cde"};
    for (const auto& name : stale) writeAll(root / "app" / name, {1});
    for (const auto& name : kept) writeAll(root / "app" / name, {2});
    // The name alone would match, so this entry survives only if the cleanup also looks at the
    // file type. The count of 3 traced below leaves it out too.
    fs::create_directory(root / "app" / ".dir.tmp-ABCDEF");  // not a file of ours
    StorageDir dir(root / "app");
    ASSERT_TRUE(dir.usable());
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(root / "app" / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(root / "app" / name)) << name;
    EXPECT_TRUE(fs::is_directory(root / "app" / ".dir.tmp-ABCDEF"));
    EXPECT_TRUE(trace.contains("removed 3 temporary files"));
    // The name a real write uses is recognised.
    EXPECT_TRUE(AtomicFile::isTemporaryName(".slots_data.tmp-q1W2e3"));
}

// Each of the three causes has its own message, so a trace tells a path taken by a file from a
// directory that cannot be made and from no path at all.
TEST_F(StoreTest, UnusableStorageDirectoryIsReported) {
    writeAll(root / "file", {1});
    StorageDir notADir(root / "file");
    EXPECT_FALSE(notADir.usable());
    EXPECT_FALSE(notADir.file("x"));
    EXPECT_TRUE(trace.contains("not a usable directory"));

    StorageDir below(root / "file" / "sub");
    EXPECT_FALSE(below.usable());
    EXPECT_TRUE(trace.contains("cannot create the storage directory"));

    // The braces matter: with parentheses, StorageDir none(fs::path()) would declare a function
    // instead of an object.
    StorageDir none{fs::path()};
    EXPECT_FALSE(none.usable());
    EXPECT_TRUE(trace.contains("no storage directory"));
}

TEST_F(StoreTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    fs::path target = root / "data";
    ASSERT_TRUE(AtomicFile::write(target, bytesOf("first, longer content")));
    // The second content is shorter on purpose. Overwriting in place without truncating would
    // leave the tail of the first behind it.
    ASSERT_TRUE(AtomicFile::write(target, bytesOf("second")));
    auto r = AtomicFile::read(target);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, bytesOf("second"));
    EXPECT_EQ(modeOf(target), 0600u);
    // One entry means that neither of the two writes left its temporary beside the target.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++files;
    EXPECT_EQ(files, 1u);

    std::string error;
    // The parent directory does not exist and write does not create it; the call fails and fills
    // in the reason.
    EXPECT_FALSE(AtomicFile::write(root / "missing" / "data", bytesOf("x"), &error));
    EXPECT_FALSE(error.empty());

    // A directory in the way cannot be replaced; the write fails and cleans up after itself.
    fs::create_directory(root / "dir");
    EXPECT_FALSE(AtomicFile::write(root / "dir", bytesOf("x"), &error));
    EXPECT_TRUE(fs::is_directory(root / "dir"));
    files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++files;
    // The two entries are "data" and "dir"; a third would be a temporary left by the failed write.
    EXPECT_EQ(files, 2u);
}

// Missing means there is nothing at the path, while Failed means something is there that could not
// be read. Folding the two together would make an unreadable file look like a first start.
TEST_F(StoreTest, ReadTellsMissingFromFailed) {
    EXPECT_EQ(AtomicFile::read(root / "none").status, AtomicFile::ReadResult::Status::Missing);
    fs::create_directory(root / "dir");
    EXPECT_EQ(AtomicFile::read(root / "dir").status, AtomicFile::ReadResult::Status::Failed);
    writeAll(root / "big", std::vector<uint8_t>(100, 7));
    // The limit is inclusive: a file of 100 bytes fails with a limit of 99 and reads with a limit
    // of 100.
    EXPECT_EQ(AtomicFile::read(root / "big", 99).status, AtomicFile::ReadResult::Status::Failed);
    EXPECT_TRUE(AtomicFile::read(root / "big", 100).ok());
    writeAll(root / "empty", {});
    auto r = AtomicFile::read(root / "empty");
    // An empty file is a successful read of no bytes, neither Missing nor Failed.
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.bytes.empty());
}

// Opening a FIFO for reading waits for a writer; a store file that is one must not hang the start.
TEST_F(StoreTest, StoreFileThatIsAFifoIsRefusedAndSetAside) {
    for (const char* name : {SharedStore::kFile, EncryptedStore::kKeyFile, EncryptedStore::kDataFile}) {
        SCOPED_TRACE(name);
        fs::remove_all(root / "app");
        // This has to come before mkfifo, because it creates the directory that the FIFO is placed
        // in.
        StorageDir dir(root / "app");
        ASSERT_EQ(::mkfifo((root / "app" / name).c_str(), 0600), 0);
        EXPECT_EQ(AtomicFile::read(root / "app" / name).status, AtomicFile::ReadResult::Status::Failed);
        // Drops what the direct read above may have traced, so only the opening of the stores can
        // satisfy the message check.
        trace.clear();
        SharedStore shared(dir);
        EncryptedStore encrypted(dir);
        EXPECT_TRUE(trace.contains("not a regular file"));
        EXPECT_EQ(countAside(name), 1u);
        // The stores go on persisting in place of the FIFO.
        EXPECT_TRUE(shared.setField("s", "f", Value("v")));
        EXPECT_TRUE(encrypted.setItem("b", bytesOf("secret")));
        EXPECT_TRUE(encrypted.persistent());
        // These temporaries open the files anew, so the values must come from disk and not from
        // the memory of the stores above.
        EXPECT_EQ(SharedStore(dir).getField("s", "f").asString(), "v");
        EXPECT_EQ(EncryptedStore(dir).getItem("b"), bytesOf("secret"));
    }
}

TEST_F(StoreTest, SetAsideKeepsEachDamagedFile) {
    writeAll(root / "f", {1});
    auto a = AtomicFile::setAside(root / "f");
    ASSERT_TRUE(a);
    writeAll(root / "f", {2});
    auto b = AtomicFile::setAside(root / "f");
    ASSERT_TRUE(b);
    // Both files had the same name, so the second call must choose another one or it would
    // overwrite the first damaged copy.
    EXPECT_NE(*a, *b);
    EXPECT_EQ(readAll(*a), std::vector<uint8_t>{1});
    EXPECT_EQ(readAll(*b), std::vector<uint8_t>{2});
    EXPECT_FALSE(fs::exists(root / "f"));
    // With nothing left at the path there is nothing to move, and the result is empty.
    EXPECT_FALSE(AtomicFile::setAside(root / "f"));
}

TEST_F(StoreTest, EncryptedBlocksSurviveARestartAndStayOutOfTheFiles) {
    const std::string secret = "{\"user\":\"\xc3\x89milie \xd0\x96\"}";
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.setItem("auth", bytesOf(secret)));
        EXPECT_TRUE(store.setItem("other", bytesOf("x")));
        EXPECT_TRUE(store.removeItem("other"));
        // Removal reports whether the block was there, so repeating it gives false.
        EXPECT_FALSE(store.removeItem("other"));
    }
    EXPECT_EQ(modeOf(root / "app" / EncryptedStore::kKeyFile), 0600u);
    EXPECT_EQ(readAll(root / "app" / EncryptedStore::kKeyFile).size(), 32u);
    auto data = readAll(root / "app" / EncryptedStore::kDataFile);
    // std::search returns the end iterator when there is no match, so equality here means the
    // plain text does not occur in the file.
    EXPECT_EQ(std::search(data.begin(), data.end(), secret.begin(), secret.end()), data.end());
    // The first search would miss text that was split up or escaped differently; a short piece
    // with its two-byte first letter is looked for as well.
    std::string letters = "\xc3\x89milie";
    EXPECT_EQ(std::search(data.begin(), data.end(), letters.begin(), letters.end()), data.end());

    StorageDir dir(root / "app");
    EncryptedStore again(dir);
    EXPECT_EQ(again.getItem("auth"), bytesOf(secret));
    EXPECT_FALSE(again.getItem("other"));
    EXPECT_FALSE(again.getItem("never"));
}

TEST_F(StoreTest, ABlockThatDoesNotDecryptReadsAsMissingAndTheOthersStay) {
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        store.setItem("a", bytesOf("alpha"));
        store.setItem("b", bytesOf("beta"));
    }
    // Damage the sealed bytes of "a" inside the data file.
    fs::path dataFile = root / "app" / EncryptedStore::kDataFile;
    // The data file decodes to a map from block name to sealed bytes, which lets the test damage
    // one block and leave the file itself well formed.
    auto decoded = BinaryCodec::decode(readAll(dataFile));
    ASSERT_TRUE(decoded);
    // The flipped bit has to land in the bytes that decoded itself holds, or the encode below
    // would write the block back undamaged. at() throws if the block is shorter than 21 bytes.
    decoded->get("a").bytes()->at(20) ^= 0x01;
    // Swap in "b"'s block under a new name: the name is authenticated, so it must not open.
    decoded->set("c", decoded->get("b"));
    writeAll(dataFile, *BinaryCodec::encode(*decoded));

    StorageDir dir(root / "app");
    EncryptedStore store(dir);
    EXPECT_FALSE(store.getItem("a"));
    EXPECT_TRUE(trace.contains("\"a\" does not decrypt"));
    EXPECT_FALSE(store.getItem("c"));
    EXPECT_EQ(store.getItem("b"), bytesOf("beta"));
    // Writing another block keeps the undecryptable one as it is.
    store.setItem("d", bytesOf("delta"));
    StorageDir dir2(root / "app");
    EncryptedStore later(dir2);
    // contains asks only whether the block is present, so it is true for a block that getItem
    // cannot open.
    EXPECT_TRUE(later.contains("a"));
    EXPECT_EQ(later.getItem("b"), bytesOf("beta"));
    EXPECT_EQ(later.getItem("d"), bytesOf("delta"));
}

TEST_F(StoreTest, EncryptedStoreRecoversFromDamagedFiles) {
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        store.setItem("a", bytesOf("alpha"));
        store.setItem("b", bytesOf("beta"));
    }
    fs::path dataFile = root / "app" / EncryptedStore::kDataFile;
    auto data = readAll(dataFile);
    data.resize(data.size() - 3);  // cut into the last block ("b")
    writeAll(dataFile, data);
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        // Damage at the end costs only the block it reaches; the complete block before it is still
        // read from the cut file.
        EXPECT_EQ(store.getItem("a"), bytesOf("alpha"));
        EXPECT_FALSE(store.getItem("b"));
        EXPECT_EQ(countAside(EncryptedStore::kDataFile), 1u);
        EXPECT_TRUE(store.setItem("b", bytesOf("beta 2")));
    }
    // A key file of the wrong size is set aside; the blocks sealed with the old key read as missing.
    writeAll(root / "app" / EncryptedStore::kKeyFile, {1, 2, 3});
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        // The store has gone on with a new key and still saves. Reading "n" after the next opening
        // shows that this key reached the disk too.
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.getItem("a"));
        EXPECT_EQ(countAside(EncryptedStore::kKeyFile), 1u);
        EXPECT_TRUE(store.setItem("n", bytesOf("new")));
    }
    StorageDir dir(root / "app");
    EncryptedStore store(dir);
    EXPECT_EQ(store.getItem("n"), bytesOf("new"));
}

// What a damaged file still held must outlive the next start even when nothing new is stored
// in between: the damaged file is set aside, so the kept content has to be written back.
TEST_F(StoreTest, BlocksKeptFromADamagedEncryptedFileOutliveARestartWithoutSaves) {
    {
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        store.setItem("a", bytesOf("alpha"));
        store.setItem("b", bytesOf("beta"));
    }
    fs::path dataFile = root / "app" / EncryptedStore::kDataFile;
    auto data = readAll(dataFile);
    data.resize(data.size() - 3);  // cut into the last block ("b")
    writeAll(dataFile, data);
    {
        // Nothing is saved in this scope, so opening the store is the only step that can write the
        // kept block back.
        StorageDir dir(root / "app");
        EncryptedStore store(dir);
        EXPECT_EQ(store.getItem("a"), bytesOf("alpha"));
    }
    StorageDir dir(root / "app");
    EncryptedStore again(dir);
    EXPECT_EQ(again.getItem("a"), bytesOf("alpha"));
    EXPECT_FALSE(again.contains("b"));
    // The file written back is sound: only the original was set aside.
    EXPECT_EQ(countAside(EncryptedStore::kDataFile), 1u);
}

TEST_F(StoreTest, StoresKeptFromADamagedSharedFileOutliveARestartWithoutSaves) {
    {
        StorageDir dir(root / "app");
        SharedStore store(dir);
        store.setField("a", "value", Value("alpha"));
        store.setField("b", "value", Value("beta"));
    }
    fs::path file = root / "app" / SharedStore::kFile;
    auto data = readAll(file);
    // As with the encrypted file, the cut reaches only the last entry, so "a" stays complete and
    // "b" is lost.
    data.resize(data.size() - 2);  // cut into the last store ("b")
    writeAll(file, data);
    {
        StorageDir dir(root / "app");
        SharedStore store(dir);
        EXPECT_EQ(store.getField("a", "value").asString(), "alpha");
    }
    StorageDir dir(root / "app");
    SharedStore again(dir);
    EXPECT_EQ(again.getField("a", "value").asString(), "alpha");
    EXPECT_TRUE(again.getField("b", "value").isNull());
    // The file has been opened twice since the damage. A count of 1 shows that the second opening
    // found a sound file.
    EXPECT_EQ(countAside(SharedStore::kFile), 1u);
}

TEST_F(StoreTest, EncryptedStoreWithoutDirectoryWorksInMemory) {
    StorageDir none{fs::path()};
    EncryptedStore store(none);
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.setItem("a", bytesOf("alpha")));  // not persisted...
    EXPECT_EQ(store.getItem("a"), bytesOf("alpha"));    // ...but readable in this run
    EXPECT_TRUE(trace.contains("memory only"));
}

TEST_F(StoreTest, SharedStoreFlushesAtOnceAndSurvivesARestart) {
    {
        StorageDir dir(root / "app");
        SharedStore store(dir);
        EXPECT_TRUE(store.getField("k", "value").isNull());
        EXPECT_TRUE(store.setField("k", "value", Value("{\"a\":1}")));
        EXPECT_TRUE(store.setField("k2", "value", Value(int32_t{3})));
        // Saving a null value is accepted, and the field reads as null after the restart, just
        // like one that was never set.
        EXPECT_TRUE(store.setField("k2", "value", Value()));
        // Store names are free text kept inside one file, not file names, so the slashes and dots
        // that StorageDir refuses in a file name are allowed here.
        EXPECT_TRUE(store.setField("user/../x", "value", Value("odd name")));
        // Flushed at once: a second object on the same directory sees it.
        SharedStore other(dir);
        EXPECT_EQ(other.getField("k", "value").asString(), "{\"a\":1}");
    }
    StorageDir dir(root / "app");
    SharedStore store(dir);
    EXPECT_EQ(store.getField("k", "value").asString(), "{\"a\":1}");
    EXPECT_TRUE(store.getField("k2", "value").isNull());
    EXPECT_EQ(store.getField("user/../x", "value").asString(), "odd name");
    EXPECT_TRUE(store.removeStore("k"));
    EXPECT_FALSE(store.removeStore("k"));
    // Opened while the first store is still alive, so the removal must have been flushed at once,
    // as the saves are.
    SharedStore after(dir);
    EXPECT_TRUE(after.getField("k", "value").isNull());
}

TEST_F(StoreTest, SharedStoreSetsADamagedFileAside) {
    // Comes first because it creates the directory that the damaged file is then written into.
    StorageDir dir(root / "app");
    writeAll(root / "app" / SharedStore::kFile, bytesOf("garbage"));
    SharedStore store(dir);
    EXPECT_TRUE(store.getField("k", "value").isNull());
    EXPECT_EQ(countAside(SharedStore::kFile), 1u);
    EXPECT_TRUE(trace.contains("shared store's file is damaged"));
    EXPECT_TRUE(store.setField("k", "value", Value("v")));
    SharedStore again(dir);
    EXPECT_EQ(again.getField("k", "value").asString(), "v");
}

}  // namespace

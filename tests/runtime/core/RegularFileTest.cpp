/*
 * Checks which names count as plain file names, how a whole file is read within a size limit, and
 * how a new file is created without touching anything that exists. The fixture gives each test its
 * own root below the temporary directory and removes it afterwards. The target directory is left
 * unmade, so the writer has to create it. Refusals are checked by result and reason, and for
 * existing entries also by what is on disk afterwards.
 */
#include "runtime/core/RegularFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct NewFileTest : ::testing::Test {
    fs::path root;
    fs::path dir;
    // The zero in the middle exposes code that would treat the content as a C string and stop
    // after three bytes.
    std::vector<uint8_t> bytes{'p', 'n', 'g', 0, 1, 2};

    void SetUp() override {
        // Process id and test name keep parallel runs apart. The test name is only available while
        // a test runs, which is why the path is built here.
        root = fs::temp_directory_path() / ("tolvane-newfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        dir = root / "shots";
    }
    void TearDown() override { fs::remove_all(root); }
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(PlainFileName, OnlyNamesThatStayInTheirDirectory) {
    struct Case {
        std::string name;
        bool plain;
    };
    // The limit is 255 bytes, and two dots in a row are refused even inside a name. The case with
    // an embedded zero needs its length of 14 spelled out, or the string would end at "shot.png"
    // and count as plain.
    const Case cases[] = {
        {"shot.png", true},
        {".hidden", true},
        {"a b-c_d.png", true},
        {std::string(255, 'x'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../store", false},
        {"a..b", false},
        {"sub/shot.png", false},
        {"/etc/passwd", false},
        {"trail/", false},
        {std::string("shot.png\0/../x", 14), false},
        {std::string(256, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::isPlainFileName(c.name), c.plain);
    }
}

TEST_F(NewFileTest, AWholeFileIsReadIntoABufferOfItsOwnSizeWithinTheLimit) {
    struct Case {
        size_t size;
        size_t limit;
        bool ok;
    };
    const Case cases[] = {
        {0, 100, true},          {1, 100, true},     {4096, 1 << 20, true},
        {100000, 1 << 20, true}, {5000, 5000, true}, {5001, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> data(c.size);
        // The factor 7 is odd, so the pattern repeats only after 256 bytes and a smaller shift in
        // the data changes the comparison.
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
        // Size and limit both go into the name because writeNewFile refuses a name that is already
        // there.
        const std::string name = "f" + std::to_string(c.size) + "-" + std::to_string(c.limit);
        const fs::path p = rt::writeNewFile(dir, name, data);
        ASSERT_FALSE(p.empty());
        // The limit is inclusive: 5000 bytes pass a limit of 5000, and 5001 are TooLarge.
        const rt::FileReadResult r = rt::readRegularFile(p, c.limit);
        ASSERT_EQ(r.ok(), c.ok) << r.error;
        if (!c.ok) {
            EXPECT_EQ(r.fault, rt::FileReadResult::Fault::TooLarge);
            continue;
        }
        EXPECT_EQ(r.bytes, data);
        // Resource files and fonts stay in memory as read: no room left over beside them.
        EXPECT_EQ(r.bytes.capacity(), r.bytes.size());
    }
    // A missing file has a status of its own, while a directory in a file's place is a NotRegular
    // fault.
    EXPECT_EQ(rt::readRegularFile(dir / "none", 100).status, rt::FileReadResult::Status::Missing);
    EXPECT_EQ(rt::readRegularFile(dir, 100).fault, rt::FileReadResult::Fault::NotRegular);
}

TEST_F(NewFileTest, CreatesTheDirectoryAndANewFileWithTheBytes) {
    std::string error;
    const fs::path p = rt::writeNewFile(dir, "one.png", bytes, &error);
    ASSERT_EQ(p, dir / "one.png") << error;
    EXPECT_EQ(contents(p), std::string("png\0\1\2", 6));
    EXPECT_TRUE(fs::is_regular_file(p));
}

TEST_F(NewFileTest, NeverOpensOrReplacesWhatIsThereAndNeverWritesOutside) {
    fs::create_directories(dir);
    const fs::path outside = root / "slots_data";
    { std::ofstream(outside) << "store"; }
    { std::ofstream(dir / "old.png") << "old"; }
    fs::create_symlink(outside, dir / "link.png");
    // The target does not exist, so a check that follows links would find the name free, and
    // creating through the link would put a file outside dir.
    fs::create_symlink(root / "nothing-yet", dir / "dangling.png");
    fs::create_directory(dir / "folder.png");
    // Nobody reads from this FIFO, so a blocking open for writing would wait without end.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {"old.png", "exists already"},    {"link.png", "exists already"}, {"dangling.png", "exists already"},
        {"folder.png", "exists already"}, {"fifo.png", "exists already"}, {"../slots_data", "not a plain file name"},
        {"..", "not a plain file name"},  {"", "not a plain file name"},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(rt::writeNewFile(dir, c.name, bytes, &error).empty());
        EXPECT_EQ(error, c.why);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // the FIFO did not block
    EXPECT_EQ(contents(outside), "store");
    EXPECT_EQ(contents(dir / "old.png"), "old");
    EXPECT_FALSE(fs::exists(root / "nothing-yet"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.png"));
}

TEST_F(NewFileTest, ADirectoryThatCannotBeMadeIsReported) {
    // root has to exist first: otherwise the stream would fail silently, nothing would take the
    // name, and the directory could be made after all.
    fs::create_directories(root);
    { std::ofstream(root / "shots") << "a file where the directory should be"; }
    std::string error;
    EXPECT_TRUE(rt::writeNewFile(dir, "one.png", bytes, &error).empty());
    EXPECT_NE(error.find("cannot open the directory"), std::string::npos) << error;
}

}  // namespace

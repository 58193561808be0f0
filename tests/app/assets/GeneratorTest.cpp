/*
 * Runs the asset generator as a separate program and judges it by its exit status and its output
 * files. Each test works in its own temporary directory on a copy of the tables, so a table can be
 * spoiled without touching the source tree. One test regenerates everything and compares it byte
 * for byte with the built media; the others append one bad row and expect a refusal. The order is
 * to copy the tables, change them if needed, then run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

namespace {

using namespace assettest;
namespace fs = std::filesystem;

// Runs the generator without a shell; its exit status, or -1 when it could not run.
int runGenerator(const fs::path& source, const fs::path& out) {
    // The two macros must be defined as strings by the build. Arguments go over as a list, so a
    // path with spaces needs no quoting. The art comes from the source tree even when the tables
    // come from the copy.
    return runQuietly({TOLVANE_ASSETGEN, "--source", source.string(), "--fonts", TOLVANE_FONT_DIR, "--out",
                       out.string(), "--art", (sourceDir() / "assets" / "art").string()});
}

// Gives a test a fresh directory with the three tables under src; the tests write their output to
// out beside it.
struct GeneratorFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised test names contain a slash, as in "ABadTextureRowFailsTheBuild/zero_size",
        // which would otherwise add a directory level.
        for (char& c : name) c = c == '/' ? '_' : c;
        // The process id and the test name keep tests that run at the same time apart.
        dir = fs::path(::testing::TempDir()) / ("assetgen-" + std::to_string(getpid()) + "-" + name);
        // Leftovers have to go first, because copy_file by default fails when its target exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        for (const char* t : {"textures.tsv", "fonts.tsv", "sounds.tsv"}) {
            fs::copy_file(sourceDir() / "assets" / t, dir / "src" / t);
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    void appendTexture(const std::string& row) {
        // The temporary stream closes at the end of this statement, so the row is on disk before
        // the generator starts. The copied table has to end with a line break, or the row would
        // join its last line.
        std::ofstream(dir / "src" / "textures.tsv", std::ios::app) << row << "\n";
    }
};

TEST_F(GeneratorFixture, SameTablesGiveTheSameBytes) {
    ASSERT_EQ(runGenerator(dir / "src", dir / "out"), 0);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(mediaDir())) {
        if (!e.is_regular_file()) continue;
        // The path below the media directory, such as fonts/fonts.xml, finds the counterpart in
        // the new output.
        const fs::path rel = fs::relative(e.path(), mediaDir());
        EXPECT_EQ(readBytes(e.path()), readBytes(dir / "out" / "media" / rel)) << rel;
        // The total has to come to 22, so an empty media directory cannot pass with nothing
        // compared.
        ++files;
    }
    // Four atlases (picture and layout), seven fonts, six sounds and their index.
    EXPECT_EQ(files, 4u * 2 + 7 + 6 + 1);
}

// A row has the columns name, atlas, width, height, slice and look, parted by tabs. The first
// member becomes part of the test's name.
struct BadRow {
    const char* what;
    const char* row;
};

class GeneratorRefuses : public GeneratorFixture, public ::testing::WithParamInterface<BadRow> {};

TEST_P(GeneratorRefuses, ABadTextureRowFailsTheBuild) {
    appendTexture(GetParam().row);
    // Exactly 1 is asked for, because -1 would mean that the program did not run at all. The
    // unchanged tables give 0 in the test above, so the refusal is due to the added row.
    EXPECT_EQ(runGenerator(dir / "src", dir / "out"), 1);
}

// Each row is meant to be wrong in one way. "slice outside", for example, starts at x 18 and is 4
// wide, which ends at 22 in a picture of 20.
INSTANTIATE_TEST_SUITE_P(
    Rows, GeneratorRefuses,
    ::testing::Values(BadRow{"repeated", "slots/frame\tatlas0\t40\t40\t-\tbutton:green,up"},
                      BadRow{"font atlas", "extra\tfonts\t40\t40\t-\tbutton:green,up"},
                      BadRow{"unknown atlas", "extra\tatlas7\t40\t40\t-\tbutton:green,up"},
                      BadRow{"zero size", "extra\tatlas0\t0\t40\t-\tbutton:green,up"},
                      BadRow{"not a number", "extra\tatlas0\t4x\t40\t-\tbutton:green,up"},
                      BadRow{"slice outside", "extra\tatlas0\t20\t20\t9:18,2,4,4\tbutton:green,up"},
                      BadRow{"slice malformed", "extra\tatlas0\t20\t20\t9:1,2\tbutton:green,up"},
                      BadRow{"unknown look", "extra\tatlas0\t20\t20\t-\tstar"},
                      // The labelled rectangle of old is no look any more.
                      BadRow{"plain rectangle", "extra\tatlas0\t20\t20\t-\trect"},
                      BadRow{"empty look", "extra\tatlas0\t20\t20\t-\t:green"},
                      BadRow{"unknown colour", "extra\tatlas0\t40\t20\t-\tbutton:pink2,up"},
                      BadRow{"unknown state", "extra\tatlas0\t40\t20\t-\tbutton:green,sideways"},
                      BadRow{"unknown glyph", "extra\tatlas0\t40\t40\t-\ticon:kettle,blue"},
                      BadRow{"unknown plate", "extra\tatlas0\t40\t40\t-\tplate:velvet"},
                      BadRow{"frame out of range", "extra\tatlas0\t40\t40\t-\tspinner:13,12"},
                      BadRow{"frame not a number", "extra\tatlas0\t40\t40\t-\tshine:x,8"},
                      BadRow{"title without text", "extra\tatlas0\t40\t40\t-\ttitle:gold"},
                      BadRow{"banner of no art", "extra\tatlas0\t40\t40\t-\tbanner:nosuch,X,0,1"},
                      BadRow{"banner of no symbol", "extra\tatlas0\t40\t40\t-\tbanner:bramblo,X,0,42"},
                      BadRow{"banner bad hue", "extra\tatlas0\t40\t40\t-\tbanner:bramblo,X,warm,1"},
                      BadRow{"missing field", "extra\tatlas0\t20\t20\t-"},
                      // The art atlases are nearly full; a picture of this size cannot join them.
                      BadRow{"overflow", "extra\tatlas1\t2048\t600\t-\tplate:list"}),
    [](const auto& caseInfo) {
        std::string n = caseInfo.param.what;
        // GoogleTest accepts only letters, digits and underscores here, and the names must differ
        // from each other.
        for (char& c : n) c = c == ' ' ? '_' : c;
        return n;
    });

}  // namespace

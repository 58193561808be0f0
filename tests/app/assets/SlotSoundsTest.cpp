// The sounds the lobby's table and the machines' art name: each a file the build made, heard,
// as long as its art says, and made the same way on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/app/assets/AssetFiles.h"

namespace {

using namespace assettest;
namespace fs = std::filesystem;

// Paths in the tables and the art, such as "sounds/ot/reel_stop.wav", are relative to this folder,
// the parent of the media folder.
fs::path resourceDir() { return mediaDir().parent_path(); }
fs::path artDir() { return sourceDir() / "assets" / "art"; }

struct NamedSound {
    std::string name, file, by;
    double ms = 0;  // 0: the lobby's table gives no length
};

// Every sound the lobby's table and the art files name, read here independently of the generator.
std::vector<NamedSound> namedSounds() {
    std::vector<NamedSound> out;
    for (const auto& row : readTable(sourceDir() / "assets" / "sounds.tsv"))
        out.push_back({row.at("name"), row.at("file"), "sounds.tsv", 0});
    // Directory order is unspecified, so callers must not rely on the order of the art's entries.
    for (const auto& e : fs::directory_iterator(artDir())) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const nlohmann::json art = nlohmann::json::parse(in);
        // An art file without a "sounds" array adds nothing. A missing name or file throws and
        // fails the test, while a missing durationMs becomes 0, which turns the length check off
        // for that sound.
        for (const auto& s : art.value("sounds", nlohmann::json::array()))
            out.push_back({s.at("name"), s.at("file"), e.path().filename().string(), s.value("durationMs", 0.0)});
    }
    return out;
}

TEST(SlotSounds, EverySoundTheLobbyAndTheArtNameIsAHeardFileOfItsLength) {
    const std::vector<NamedSound> named = namedSounds();
    std::set<std::string> artFiles;
    for (const NamedSound& s : named) {
        SCOPED_TRACE(s.by + ": " + s.name + " " + s.file);
        const std::optional<Wave> w = readWave(resourceDir() / s.file);
        // The assertion ends the test here, before an empty optional could be dereferenced below.
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(w->channels, 1u);
        EXPECT_EQ(w->rate, 22050u);
        // Heard and normalised: loud enough to hear next to the others, never clipped.
        EXPECT_GT(w->peak(), 8000);
        // 32767 is the largest 16-bit sample, so a wave that touches full scale counts as clipped.
        EXPECT_LT(w->peak(), 32767);
        if (s.ms > 0) {
            // The tolerance is two samples at 22050 Hz, about 0.09 ms. For example, 200 ms is 4410
            // samples, and a file one sample shorter or longer still passes.
            EXPECT_NEAR(w->seconds(), s.ms / 1000.0, 2.0 / 22050);
        }
        // The set folds several names for one file into one entry, so a shared file is not
        // reported as a copy of itself below.
        if (s.by != "sounds.tsv") artFiles.insert(s.file);
    }
    // Each machine's sounds are its own: no two files of the art are the same recording.
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const std::string& f : artFiles) {
        // The whole file content is the key. When it is already taken, emplace leaves the map
        // alone and returns the earlier entry, so the message can name both files.
        const auto [it, added] = seen.emplace(readBytes(resourceDir() / f), f);
        EXPECT_TRUE(added) << f << " sounds exactly as " << it->second;
    }
    // Without any art sounds the duplicate check would pass without comparing anything.
    EXPECT_FALSE(artFiles.empty());
}

// The dominant pitch by zero crossings per second.
double crossingsPerSecond(const Wave& w) {
    // Counts sign changes between neighbouring samples, with zero taken as positive. A pure tone
    // changes sign twice per cycle, so 440 Hz gives about 880; the result serves for comparing
    // sounds, not as a frequency in hertz.
    size_t n = 0;
    for (size_t i = 1; i < w.samples.size(); ++i) n += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    return static_cast<double>(n) / w.seconds();
}

TEST(SlotSounds, LineWinsClimbWithEachLineShownAndTheSpinLoopHasNoSeam) {
    // Starting from 0, the first line win only needs some crossings; each later one must beat the
    // file before it, so the files have to be read in ascending order.
    double last = 0;
    for (int n = 1; n <= 15; ++n) {
        const auto w = readWave(resourceDir() / ("sounds/ot/main_win_line_" + std::to_string(n) + ".wav"));
        ASSERT_TRUE(w.has_value()) << n;
        const double pitch = crossingsPerSecond(*w);
        EXPECT_GT(pitch, last) << "line win " << n << " is no higher than the one before";
        last = pitch;
    }
    // The reels' loop plays on into its own start: its ends meet, and it does not fade out.
    const auto loop = readWave(resourceDir() / "sounds/ot/reel_rotation.wav");
    ASSERT_TRUE(loop.has_value());
    const auto& s = loop->samples;
    // The jump from the last sample back to the first must stay under a fiftieth of the peak: with
    // a peak of 10000, under 200.
    EXPECT_LT(std::abs(s.back() - s.front()), loop->peak() / 50);
    // Mean absolute amplitude of a stretch; count must not be zero, and the stretch must lie
    // inside the samples.
    auto level = [&](size_t from, size_t count) {
        double e = 0;
        for (size_t i = from; i < from + count; ++i) e += std::abs(static_cast<double>(s[i]));
        return e / static_cast<double>(count);
    };
    const size_t tenth = s.size() / 10;
    // The last tenth must be more than half as loud as the first, which a fade-out to silence
    // would fail.
    EXPECT_GT(level(s.size() - tenth, tenth), 0.5 * level(0, tenth));
}

// A copy of the art folder and the recipe table that a case may spoil, and the generator run on it.
struct SlotSoundsFixture : ::testing::Test {
    // Private to one process and one test, so cases running in parallel do not spoil each other's
    // copies.
    fs::path dir;
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterised tests contain a slash, which would otherwise turn into a nested
        // folder.
        for (char& c : name) c = c == '/' ? '_' : c;
        dir = fs::path(::testing::TempDir()) / ("slotsounds-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        for (const auto& e : fs::directory_iterator(artDir()))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / "art" / e.path().filename());
        fs::copy_file(sourceDir() / "assets" / "slot_sounds.tsv", dir / "slot_sounds.tsv");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the generator's exit status: the tests expect 0 for a good recipe table and art, 1
    // for a refusal. It reads only the copies in dir, never the source tree.
    int run(const fs::path& out) const {
        return runQuietly({TOLVANE_ASSETGEN, "--slot-sounds", (dir / "slot_sounds.tsv").string(), "--art",
                           (dir / "art").string(), "--out", out.string()});
    }
    // A file that cannot be opened reads as an empty string, which addArtSound then reports as a
    // missing array.
    std::string read(const fs::path& f) const {
        std::ifstream in(dir / f);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is written out before the generator starts.
    void write(const fs::path& f, const std::string& text) const { std::ofstream(dir / f) << text; }
};

TEST_F(SlotSoundsFixture, TheGeneratorMakesTheSameBytesOnEveryRun) {
    ASSERT_EQ(run(dir / "one"), 0);
    ASSERT_EQ(run(dir / "two"), 0);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir / "one")) {
        if (!e.is_regular_file()) continue;
        // The path below "one" finds the same file in the second run and in the build's resources.
        const fs::path rel = fs::relative(e.path(), dir / "one");
        const std::vector<uint8_t> bytes = readBytes(e.path());
        EXPECT_EQ(bytes, readBytes(dir / "two" / rel)) << rel;
        EXPECT_EQ(bytes, readBytes(resourceDir() / rel)) << rel << " differs from the build's";
        ++files;
    }
    std::set<std::string> artFiles;
    for (const NamedSound& s : namedSounds())
        if (s.by != "sounds.tsv") artFiles.insert(s.file);
    // The loop checks only files that were made, so the count is what catches an art sound that
    // was left out.
    EXPECT_EQ(files, artFiles.size());
}

struct Spoil {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and spaces.
    const char* what;
    std::function<void(SlotSoundsFixture&)> apply;
};

// A new sound in OT's art, before the ones it has.
void addArtSound(SlotSoundsFixture& f, const std::string& entry) {
    std::string art = f.read("art/ostravin.json");
    const size_t at = art.find("\"sounds\": [");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of the searched text, so the entry lands right after the bracket. The comma
    // behind it needs an existing entry to follow; an empty array would become broken JSON.
    art.insert(at + 11, entry + ",");
    f.write("art/ostravin.json", art);
}

void addRow(SlotSoundsFixture& f, const std::string& row) {
    // Appending keeps the existing rows, and relies on the table ending in a newline.
    std::ofstream(f.dir / "slot_sounds.tsv", std::ios::app) << row << "\n";
}

// A new sound named by the art, made by the given recipe (file, kind, frequency, step).
std::function<void(SlotSoundsFixture&)> newSound(const std::string& entry, const std::string& recipe) {
    // Captures by copy, because the closure runs long after newSound's parameters are gone.
    return [=](SlotSoundsFixture& f) {
        addArtSound(f, entry);
        addRow(f, recipe);
    };
}

const char* const kHum = R"({"name": "main_hum", "file": "sounds/ot/main_hum.wav", "durationMs": 200})";

class SlotSoundsRefused : public SlotSoundsFixture, public ::testing::WithParamInterface<Spoil> {};

TEST_P(SlotSoundsRefused, AndTheBuildStops) {
    GetParam().apply(*this);
    // Exactly 1 is expected, so any other failing status does not count as a refusal.
    EXPECT_EQ(run(dir / "out"), 1);
}

// Cases built with newSound add an art entry and a row for the same file, so neither is refused
// for lacking its partner and only the intended fault is left.
INSTANTIATE_TEST_SUITE_P(
    Faults, SlotSoundsRefused,
    ::testing::Values(
        Spoil{"a named sound without a row", [](SlotSoundsFixture& f) { addArtSound(f, kHum); }},
        Spoil{"a row no art names", [](SlotSoundsFixture& f) { addRow(f, "sounds/ot/unused.wav\tclick\t2000\t0"); }},
        Spoil{"two rows for one file",
              [](SlotSoundsFixture& f) { addRow(f, "sounds/ot/reel_stop.wav\tthud\t150\t0"); }},
        Spoil{"an unknown kind", newSound(kHum, "sounds/ot/main_hum.wav\tkazoo\t300\t0")},
        Spoil{"a step that is no number", newSound(kHum, "sounds/ot/main_hum.wav\tclick\t300\ttwo")},
        Spoil{"a frequency out of range", newSound(kHum, "sounds/ot/main_hum.wav\tclick\t5\t0")},
        Spoil{"a named sound without a length", newSound(R"({"name": "main_hum", "file": "sounds/ot/main_hum.wav"})",
                                                         "sounds/ot/main_hum.wav\tclick\t300\t0")},
        Spoil{"a file outside the sounds folder",
              newSound(R"({"name": "main_hum", "file": "sounds/../../hum.wav", "durationMs": 200})",
                       "sounds/../../hum.wav\tclick\t300\t0")},
        Spoil{"one file with two lengths",
              [](SlotSoundsFixture& f) {
                  addArtSound(f, R"({"name": "reel_stop2", "file": "sounds/ot/reel_stop.wav", "durationMs": 900})");
              }},
        Spoil{"an art file that is no JSON",
              [](SlotSoundsFixture& f) { f.write("art/broken.json", "{\"sounds\": ["); }}),
    [](const auto& caseInfo) {
        // GoogleTest allows no spaces in parameter names: "a row no art names" becomes
        // "a_row_no_art_names".
        std::string n = caseInfo.param.what;
        for (char& c : n) c = c == ' ' ? '_' : c;
        return n;
    });

}  // namespace

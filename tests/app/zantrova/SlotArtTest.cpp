#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/view/zantrova/SlotArt.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/sound/SoundMixer.h"

namespace {

namespace fs = std::filesystem;

// A copy of the art folder in which a machine's bonus file can be added or spoilt.
class SlotArtFiles : public ::testing::Test {
protected:
    fs::path dir;
    rt::SoundMixer mixer;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("slot_art_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(TOLVANE_ART_DIR))
            if (e.path().extension() == ".json") fs::copy_file(e.path(), dir / e.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(SlotArtFiles, AMachinesBonusFileIsLoadedWhenPresentAndItsFaultsRefuseTheArt) {
    for (const char* f : {"pellidor_bonus.json", "bramblo_bonus.json", "vorrick_bonus.json", "tazzeli_bonus.json"}) {
        EXPECT_TRUE(app::SlotArt::optional(f)) << f;
        fs::remove(dir / f);
    }
    EXPECT_FALSE(app::SlotArt::optional("bramblo.json"));
    {
        rt::ClipLibrary library{&mixer};
        std::vector<std::string> errors;
        EXPECT_TRUE(app::SlotArt::load(library, dir, &errors)) << (errors.empty() ? "" : errors.front());
        EXPECT_NE(library.symbol("Bramblo"), nullptr);
    }
    write("bramblo_bonus.json", R"({"format": 1, "symbols": [{"name": "BonusMarkBB", "frames": 2}]})");
    {
        rt::ClipLibrary library{&mixer};
        EXPECT_TRUE(app::SlotArt::load(library, dir));
        ASSERT_NE(library.symbol("BonusMarkBB"), nullptr);
    }
    write("bramblo_bonus.json", R"({"format": 1, "symbols": [{"name": "BonusMarkBB"}]})");
    {
        rt::ClipLibrary library{&mixer};
        std::vector<std::string> errors;
        EXPECT_FALSE(app::SlotArt::load(library, dir, &errors));
        EXPECT_FALSE(errors.empty());
    }
    // A main file missing is a fault, never skipped.
    fs::remove(dir / "bramblo.json");
    rt::ClipLibrary library{&mixer};
    EXPECT_FALSE(app::SlotArt::load(library, dir));
}

}  // namespace

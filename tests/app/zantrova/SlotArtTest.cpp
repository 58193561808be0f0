#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/view/zantrova/SlotArt.h"
#include "runtime/clip/ArtSymbol.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/render/VectorTextField.h"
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
    // A machine whose own file still draws a plain bonus screen loads without its bonus file; one
    // whose root takes the bonus file's screens needs it.
    const struct {
        const char *bonus, *machine, *screen;
    } files[] = {{"pellidor_bonus.json", "pellidor.json", "BonusGamePD"},
                 {"bramblo_bonus.json", "bramblo.json", "BonusGameBB"},
                 {"vorrick_bonus.json", "vorrick.json", "BonusGameVC"},
                 {"tazzeli_bonus.json", "tazzeli.json", "BonusGameTZ"}};
    for (const auto& f : files) {
        EXPECT_TRUE(app::SlotArt::optional(f.bonus)) << f.bonus;
        std::ifstream in(dir / f.machine);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find(std::string("\"name\": \"") + f.screen + "\"") != std::string::npos) fs::remove(dir / f.bonus);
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

// A person reads every word of the machines' art whole: no text runs out of its field, where the
// classic layer would cut it off.
TEST_F(SlotArtFiles, EveryTextOfTheSlotArtFitsItsField) {
    rt::ClipLibrary library{&mixer};
    std::vector<std::string> errors;
    ASSERT_TRUE(app::SlotArt::load(library, dir, &errors)) << (errors.empty() ? "" : errors.front());
    int texts = 0;
    for (const std::string& name : library.names()) {
        for (const rt::ArtChild& c : library.symbol(name)->children) {
            if (!c.text || c.text->text.empty()) continue;
            ++texts;
            rt::VectorTextFormat format;
            format.font = rt::ClipRenderer::outlineFontFor(c.text->font, rt::ResourceDefaults::outlineFontDir());
            format.size = c.text->size;
            format.bold = c.text->bold;
            rt::VectorTextField field;
            field.setDefaultTextFormat(format);
            field.setMultiline(c.text->multiline);
            field.setText(c.text->text);
            ASSERT_TRUE(field.hasFont());
            EXPECT_LE(field.textWidth() + 2 * rt::VectorTextField::GUTTER, c.text->width + 0.5)
                << name << "/" << c.name << " \"" << c.text->text << "\" at " << c.text->size;
        }
    }
    EXPECT_GT(texts, 1000);
}

}  // namespace

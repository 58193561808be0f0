#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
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
        dir =
            fs::temp_directory_path() / ("slot_art_" + std::to_string(::getpid()) + "_" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    // The bonus files not made yet, and those taken away above, are passed over.
    {
        rt::ClipLibrary library{&mixer};
        std::vector<std::string> errors;
        EXPECT_TRUE(app::SlotArt::load(library, dir, &errors)) << (errors.empty() ? "" : errors.front());
        EXPECT_NE(library.symbol("Bramblo"), nullptr);
    }
    // BB's file holds its screens, which its root uses: one symbol more is loaded with them, one
    // without its frames refuses the art.
    std::string bonus;
    {
        std::ifstream in(dir / "bramblo_bonus.json");
        bonus.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t last = bonus.rfind(']');
    ASSERT_NE(last, std::string::npos);
    auto withSymbol = [&](const std::string& symbol) {
        return bonus.substr(0, last) + ", " + symbol + bonus.substr(last);
    };
    write("bramblo_bonus.json", withSymbol(R"({"name": "BonusMarkBB", "frames": 2})"));
    {
        rt::ClipLibrary library{&mixer};
        EXPECT_TRUE(app::SlotArt::load(library, dir));
        ASSERT_NE(library.symbol("BonusMarkBB"), nullptr);
        EXPECT_NE(library.symbol("Bramblo"), nullptr);
    }
    write("bramblo_bonus.json", withSymbol(R"({"name": "BonusMarkBB"})"));
    {
        rt::ClipLibrary library{&mixer};
        std::vector<std::string> errors;
        EXPECT_FALSE(app::SlotArt::load(library, dir, &errors));
        EXPECT_FALSE(errors.empty());
    }
    // A main file missing is a fault, never skipped.
    write("bramblo_bonus.json", bonus);
    fs::remove(dir / "bramblo.json");
    rt::ClipLibrary library{&mixer};
    EXPECT_FALSE(app::SlotArt::load(library, dir));
}

// At start-up only the host's files are read; the machines' are deferred, and once loaded the
// library holds what loading everything at once gives.
TEST_F(SlotArtFiles, TheStartReadsTheHostsFilesAndDefersTheMachinesToTheSameEnd) {
    rt::ClipLibrary all{&mixer};
    ASSERT_TRUE(app::SlotArt::load(all, dir));
    rt::SoundMixer startMixer;
    rt::ClipLibrary started{&startMixer};
    std::vector<std::string> errors;
    ASSERT_TRUE(app::SlotArt::start(started, dir, &errors)) << (errors.empty() ? "" : errors.front());
    size_t deferred = 0;
    for (const std::string& f : app::SlotArt::files()) {
        EXPECT_EQ(app::SlotArt::forHost(f), f == "slots_common.json" || f == "quiblo_buttons.json") << f;
        if (!app::SlotArt::forHost(f) && fs::exists(dir / f)) ++deferred;
    }
    EXPECT_EQ(started.deferredCount(), deferred);
    EXPECT_GT(deferred, 0u);
    // The host's screen is there at once, without loading a machine's file.
    EXPECT_NE(started.symbol("QuibloButtonsScreen"), nullptr);
    EXPECT_EQ(started.deferredCount(), deferred);
    EXPECT_EQ(started.names(), all.names());
    EXPECT_EQ(started.deferredCount(), 0u);
    EXPECT_TRUE(started.deferredErrors().empty());
    EXPECT_EQ(startMixer.sounds().names(), mixer.sounds().names());
}

TEST_F(SlotArtFiles, TheStartRefusesAMissingMachineFileAndKeepsASpoiltOneForLater) {
    {
        rt::ClipLibrary library{&mixer};
        fs::rename(dir / "ostravin.json", dir / "ostravin.moved");
        std::vector<std::string> errors;
        EXPECT_FALSE(app::SlotArt::start(library, dir, &errors));
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [](const std::string& e) { return e.find("ostravin.json") != std::string::npos; }));
        fs::rename(dir / "ostravin.moved", dir / "ostravin.json");
    }
    // A spoilt machine file is only found when it is read; those before it still load.
    write("tazzeli.json", "{ not json");
    rt::SoundMixer own;
    rt::ClipLibrary library{&own};
    EXPECT_TRUE(app::SlotArt::start(library, dir));
    library.loadDeferred();
    EXPECT_FALSE(library.deferredErrors().empty());
    EXPECT_NE(library.symbol("Bramblo"), nullptr);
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

// The drawing of a symbol's figure (its shapes after the plate), as geometry only.
std::string figureOf(const rt::ArtSymbol& face) {
    std::ostringstream out;
    for (size_t i = 1; i < face.shapes.size(); ++i) {
        const rt::ArtShape& s = face.shapes[i];
        out << static_cast<int>(s.type) << ":" << s.rect.x << "," << s.rect.y << "," << s.rect.width << ","
            << s.rect.height;
        for (const auto& p : s.points) out << ";" << p.x << "," << p.y;
        out << "|";
    }
    return out.str();
}

std::string nameOf(const rt::ArtSymbol& face) {
    for (const auto& c : face.children)
        if (c.text && c.name == "name") return c.text->text;
    return "";
}

// Every reel symbol of PD, BB, VC and TZ is drawn for that machine, not OT's figure recoloured,
// and within a machine no two symbols share a figure, a plate or a name.
TEST_F(SlotArtFiles, EachMachineDrawsItsOwnSymbolsAndTellsThemApart) {
    rt::ClipLibrary library{&mixer};
    ASSERT_TRUE(app::SlotArt::load(library, dir));
    for (const std::string code : {"PD", "BB", "VC", "TZ"}) {
        std::set<std::string> figures, plates, names;
        for (int s = 0; s < 9; ++s) {
            const auto face = library.symbol("SymbolFace" + code + std::to_string(s));
            const auto ot = library.symbol("SymbolFaceOT" + std::to_string(s));
            ASSERT_TRUE(face && ot) << code << s;
            ASSERT_GT(face->shapes.size(), 1u) << code << s;
            EXPECT_NE(figureOf(*face), figureOf(*ot)) << code << s;
            figures.insert(figureOf(*face));
            const auto& plate = face->shapes.front().fill;
            ASSERT_TRUE(plate && plate->isGradient()) << code << s;
            plates.insert(std::to_string(plate->gradient.front().color) + "/" +
                          std::to_string(plate->gradient.back().color));
            names.insert(nameOf(*face));
        }
        EXPECT_EQ(figures.size(), 9u) << code;
        EXPECT_EQ(plates.size(), 9u) << code;
        EXPECT_EQ(names.size(), 9u) << code;
    }
    // The symbols the machines' games name: VC's lock is symbol 0, its bonus symbol 1.
    EXPECT_EQ(nameOf(*library.symbol("SymbolFaceVC0")), "LOCK");
    EXPECT_EQ(nameOf(*library.symbol("SymbolFaceVC1")), "BONUS");
    for (const char* code : {"PD", "BB", "TZ"})
        EXPECT_EQ(nameOf(*library.symbol(std::string("SymbolFace") + code + "0")), "BONUS");
}

// The frames the machines' main games count on: each animated symbol's run, each character's labels.
TEST_F(SlotArtFiles, TheMachinesMainScreensCarryTheLabelsTheirGamesPlay) {
    rt::ClipLibrary library{&mixer};
    ASSERT_TRUE(app::SlotArt::load(library, dir));
    struct Run {
        const char* symbol;
        const char* label;
        int first;
        int last;  // the run's stop
    };
    const Run runs[] = {
        {"SymbolBB", "play1", 10, 18},
        {"SymbolTZ", "play1", 10, 18},
        {"SymbolVC", "play1", 10, 18},
        {"SymbolVC", "play2", 19, 27},
        {"SymbolPD", "play1", 10, 18},
        {"SymbolPD", "play3", 19, 27},
        {"MainTamrikBB", "breath", 1, 40},
        {"MainTamrikBB", "danceF", 281, 320},
        {"MainEyeBB", "rotateRF", 65, 80},
        {"MainStrawberryTZ", "lineWin", 1, 20},
        {"MainStrawberryTZ", "rollEyes_ccw", 61, 84},
        {"MainManVC", "Smoke", 1, 30},
        {"MainManVC", "manToastDown", 215, 230},
        {"KeyMeterVC", "key0", 2, 21},
        {"KeyMeterVC", "key9", 182, 201},
        {"KeyMeterVC", "key+", 202, 221},
        {"MainPellidorPD", "check", 169, 188},
        {"MainMousePD", "scratchU", 93, 108},
        {"MainCarbonPD", "play", 13, 20},
    };
    for (const Run& r : runs) {
        const auto s = library.symbol(r.symbol);
        ASSERT_NE(s, nullptr) << r.symbol;
        EXPECT_EQ(s->frameOfLabel(r.label), r.first) << r.symbol << " " << r.label;
        ASSERT_LT(r.last, static_cast<int>(s->stops.size())) << r.symbol;
        for (int f = r.first; f < r.last; ++f) EXPECT_FALSE(s->stops[static_cast<size_t>(f)]) << r.symbol << f;
        EXPECT_TRUE(s->stops[static_cast<size_t>(r.last)]) << r.symbol << " " << r.label;
    }
    // The reels' rest layout is the one their game's gap gives (PD's cells stand without gaps),
    // and the window shows three rows.
    for (const auto& [code, gap] : {std::pair{"PD", 0.0}, std::pair{"BB", 16.0}, std::pair{"VC", 16.0}}) {
        const std::string c = code;
        for (int k = 1; k <= 5; ++k) {
            std::map<std::string, double> y;
            for (const auto& child : library.symbol("Reel" + c + std::to_string(k))->children)
                y[child.name] = child.placement.y;
            EXPECT_EQ(y["el4"], 144 + gap) << c << k;
            EXPECT_EQ(y["el3"], 144 + 2 * gap + 96) << c << k;
            EXPECT_EQ(y["el2"], 144 + 3 * gap + 192) << c << k;
            EXPECT_EQ(y["el1"], 144 + 4 * gap + 288) << c << k;
            EXPECT_EQ(y["el5"], 48) << c << k;
            EXPECT_EQ(y["window"], 144 + gap) << c << k;
        }
        EXPECT_EQ(library.symbol("ReelWindow" + c)->shapes.front().rect.height, 288 + 2 * gap) << c;
    }
    // Where each machine's main screen holds them.
    const std::pair<const char*, std::vector<std::string>> screens[] = {
        {"MainGamePD", {"pellidor", "mouse", "gear", "carbon"}},
        {"MainGameBB", {"tamrik", "eye"}},
        {"MainGameVC", {"man", "msgKey"}},
        {"MainGameTZ", {"strawberry"}},
    };
    for (const auto& [screen, clips] : screens) {
        std::set<std::string> kids;
        for (const auto& c : library.symbol(screen)->children) kids.insert(c.name);
        for (const auto& c : clips) EXPECT_TRUE(kids.count(c)) << screen << " " << c;
        EXPECT_EQ(kids.count("steam") + kids.count("fire"), 0u) << screen;
    }
}

}  // namespace

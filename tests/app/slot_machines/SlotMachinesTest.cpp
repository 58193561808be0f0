// The dev server's downloaded titles as the client plays them: each module's art fits its
// family's code, and the family's machine, made of the module's art, runs it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/slots/frame/GameShell.h"
#include "app/view/SlotMachines.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "devserver/DevSlotModules.h"
#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipRenderer.h"
#include "runtime/clip/ClipText.h"
#include "runtime/crypto/SignedArchive.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/sound/SoundRecorder.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::SlotModule;
using devserver::DevSlotModules;
using nlohmann::json;
using rt::Ed25519;

// A key made by a formula gives the same signatures on each run and needs no key file. The tests
// sign modules with it and read them with kPublic.
const Ed25519::Key kSecret = [] {
    Ed25519::Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(5 * i + 3);
    return k;
}();
// Derived from kSecret, so it must stay below it: globals in one source file are initialized in
// the order they are written.
const Ed25519::Key kPublic = *Ed25519::publicKeyOf(kSecret);

// The word that each family's machine names in its OPEN line to the math server. It is read with
// at(), so a family without an entry here makes the test throw.
const std::map<std::string, std::string> kWords{
    {"OT", "OSTRAVIN"}, {"PD", "PELLIDOR"}, {"BB", "BRAMBLO"}, {"VC", "VORRICK"}, {"TZ", "TAZZELI"}};

// Parsing with exceptions off turns a missing or broken file into a discarded JSON value instead
// of a throw.
json familyArt(const std::string& family) {
    std::ifstream in(slottest::artDir() / DevSlotModules::family(family)->artFile);
    return json::parse(in, nullptr, false);
}

// Signs whatever art it is given, so a module with altered art still has a valid signature and its
// refusal has to come from the check against the family.
std::string moduleOf(const DevSlotModules::Title& t, const std::string& art) {
    return *rt::SignedArchive::pack({{"machine.json", DevSlotModules::descriptor(t)}, {"art.json", art}}, kSecret);
}

// An unknown name throws, which gtest reports as a failure of the test that asked.
const DevSlotModules::Title& title(const std::string& name) {
    for (const auto& t : DevSlotModules::titles())
        if (t.name == name) return t;
    throw std::runtime_error("no title " + name);
}

class SlotMachinesTest : public slottest::SlotWorld {
protected:
    // The module has to carry the title's id and is measured against the families that known()
    // takes from the shared library, the same way the host's test below reads it.
    SlotModule::Result read(const DevSlotModules::Title& t, const std::string& file) {
        return SlotModule::read(file, kPublic, t.id, app::SlotMachines::known(library));
    }
};

TEST_F(SlotMachinesTest, EveryTitleFitsItsFamilyWithItsOwnNameAndColours) {
    auto files = DevSlotModules::build(kSecret, slottest::artDir());
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 12u) << "every downloaded title is served";
    EXPECT_EQ(title("Pellidor").family, "PD");
    std::set<std::string> families;
    // Maps a background colour to the machine that has it. The built-in machines go in first, so a
    // title is compared with them as well as with the titles before it.
    std::map<uint32_t, std::string> backgrounds;
    for (const char* builtIn : {"Ostravin", "Bramblo", "Tazzeli", "Vorrick"}) {
        // The colour is read from the first child, so main_game has to be the first one in a
        // built-in machine; the check below guards that.
        const auto& main = library.symbol(builtIn)->children.front();
        ASSERT_EQ(main.name, "main_game");
        backgrounds[main.symbol->shapes.front().fill->color] = builtIn;
    }
    for (const auto& t : DevSlotModules::titles()) {
        auto r = read(t, files->at(t.file));
        ASSERT_TRUE(r.module) << t.name << ": " << r.error;
        EXPECT_EQ(r.module->family, t.family);
        families.insert(t.family);
        const auto game = r.module->game();
        // Unlike in the loop above, the screen is found by name, so its place among the module's
        // children doesn't matter.
        const rt::ArtChild* main = nullptr;
        for (const auto& c : game->children)
            if (c.name == "main_game") main = &c;
        ASSERT_NE(main, nullptr) << t.name;
        // The symbol's name must be unknown to the shared library: a title that reused a built-in
        // screen would show that machine's name and colour.
        EXPECT_EQ(library.symbol(main->symbolName), nullptr) << t.name << ": its main screen is its own";
        bool named = false;
        // The name is looked for among the text children of the main screen itself, not deeper in
        // its clips.
        for (const auto& c : main->symbol->children) named |= c.text && c.text->text == t.name;
        EXPECT_TRUE(named) << t.name << " shows its name";
        const uint32_t colour = main->symbol->shapes.front().fill->color;
        // emplace() leaves the map alone and returns false when the colour is taken, so the
        // message can then name the machine that already has it.
        EXPECT_TRUE(backgrounds.emplace(colour, t.name).second)
            << t.name << " has the colour of " << backgrounds[colour];
    }
    EXPECT_EQ(families.size(), 5u) << "the titles spread over the five families";
}

// Starts from art that fits, breaks one thing per case and expects a reason that names the place.
// The unchanged art is read at the end and must be accepted, which shows that the changes cause
// the refusals and not the way the modules are packed.
TEST_F(SlotMachinesTest, ArtThatDoesNotFitItsFamilyIsRefused) {
    const auto& t = title("Doruvel");
    const json good = json::parse(*DevSlotModules::art(t, familyArt(t.family), nullptr));
    // Returns a reference into the art, so the changes below write straight into the copy they are
    // given. The same goes for childOf and symbolAt.
    auto symbolOf = [](json& art, const std::string& name) -> json& {
        for (auto& s : art["symbols"])
            if (s["name"] == name) return s;
        throw std::runtime_error("no symbol " + name);
    };
    auto childOf = [](json& symbol, const std::string& name) -> json& {
        for (auto& c : symbol["children"])
            if (c["name"] == name) return c;
        throw std::runtime_error("no child " + name);
    };
    // The module's own symbol that the machine's child at the path is made of.
    auto symbolAt = [&](json& art, std::initializer_list<const char*> path) -> json& {
        // The walk goes by child names, since symbols can be named differently in each module. For
        // {"main_game", "msgLimit"} it finds the symbol game, takes the symbol name of its child
        // main_game, looks that symbol up, and does the same for msgLimit.
        json* s = &symbolOf(art, "game");
        for (const char* name : path) s = &symbolOf(art, childOf(*s, name)["symbol"].get<std::string>());
        return *s;
    };
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* where;  // in the reason
    } cases[] = {
        {"a screen missing",
         [&](json& a) {
             auto& children = symbolOf(a, "game")["children"];
             for (size_t i = 0; i < children.size(); ++i)
                 if (children[i]["name"] == "risk_game") children.erase(i);
         },
         "game/risk_game: missing"},
        {"a reel renamed", [&](json& a) { childOf(symbolAt(a, {"main_game"}), "rail3")["name"] = "reel3"; },
         "game/main_game/rail3: missing"},
        {"another frame count",
         [&](json& a) {
             auto& s = symbolAt(a, {"main_game", "msgLimit"});
             // One frame more than the family's code expects is enough to be refused, as the count
             // has to match exactly.
             s["frames"] = s["frames"].get<int>() + 1;
         },
         "game/main_game/msgLimit: "},
        {"the labels gone", [&](json& a) { symbolAt(a, {"tablo"})["labels"] = json::object(); },
         "game/tablo: other labels"},
        {"a text field for a clip",
         [&](json& a) {
             auto& c = childOf(symbolOf(a, "game"), "fpsText");
             // The child keeps its name but becomes a text field, so the check has to compare
             // kinds and not only look for the name.
             c.erase("symbol");
             c["text"] = "0";
         },
         "game/fpsText: of another kind"},
        {"no machine", [&](json& a) { symbolOf(a, "game")["name"] = "machine"; }, "no symbol game"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up.
        json art = good;
        // The helpers throw when a symbol or child is not found. That means the case no longer
        // matches the art, and it must not pass for a refusal.
        ASSERT_NO_THROW(c.change(art)) << c.what;
        auto r = read(t, moduleOf(t, art.dump()));
        EXPECT_FALSE(r.module) << c.what;
        EXPECT_NE(r.error.find(c.where), std::string::npos) << c.what << ": " << r.error;
    }
    auto r = read(t, moduleOf(t, good.dump()));
    EXPECT_TRUE(r.module) << r.error;
    // On another family the same art does not fit.
    DevSlotModules::Title onOT = t;
    // The id stays the same and the archive is signed anew with OT in its descriptor, so the
    // family is what no longer agrees with the art.
    onOT.family = "OT";
    r = read(onOT, moduleOf(onOT, good.dump()));
    EXPECT_FALSE(r.module);
    EXPECT_NE(r.error.find("does not fit family OT"), std::string::npos) << r.error;
}

// Machines declare sounds of one name ("bonus_hit" in PD, BB and TZ, ...): each machine's sound
// channel plays its own machine's file, built in or made of a module of its family, whichever
// machine's art was loaded last.
TEST_F(SlotMachinesTest, EveryMachinePlaysItsOwnFileOfASoundNameOthersDeclareToo) {
    const struct {
        const char* family;
        const char* sound;
    } cases[] = {{"PD", "bonus_hit"},  {"BB", "bonus_hit"}, {"TZ", "bonus_hit"},
                 {"PD", "bonus_win"},  {"VC", "bonus_win"}, {"PD", "bonus_lose"},
                 {"VC", "bonus_lose"}, {"PD", "sbns_lose"}, {"BB", "sbns_lose"}};
    auto files = DevSlotModules::build(kSecret, slottest::artDir());
    ASSERT_TRUE(files);
    // Plays a sound the way a machine does, by sending the channel clip to the frame labelled with
    // the sound's name, and returns the file of the last play recorded. It returns "nothing" if
    // there is no play or the last one has another name.
    auto played = [&](std::shared_ptr<const rt::ArtSymbol> channel, const std::string& sound) {
        rt::Clip clip(std::move(channel), "sound", &mixer);
        clip.enterFirstFrame();
        clip.gotoAndStop(sound);
        const auto plays = sounds->entries(rt::SoundRecorder::Kind::Play);
        return plays.empty() || plays.back().name != sound ? std::string("nothing") : plays.back().file;
    };
    for (const auto& c : cases) {
        const std::string family = c.family;
        std::string code = family;
        // Gives the folder name, so PD with bonus_hit expects sounds/pd/bonus_hit.wav. The inner
        // cast is there because tolower is undefined for negative char values.
        for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string own = "sounds/" + code + "/" + c.sound + ".wav";
        const std::string channel = "SoundChannel" + family;
        ASSERT_TRUE(library.symbol(channel)) << channel;
        // The built-in channel is played first, then the copy in each module of the family; both
        // must lead to the same file.
        EXPECT_EQ(played(library.symbol(channel), c.sound), own) << family << " built in";
        for (const auto& t : DevSlotModules::titles()) {
            if (t.family != family) continue;
            auto r = read(t, files->at(t.file));
            ASSERT_TRUE(r.module) << t.name << ": " << r.error;
            std::shared_ptr<const rt::ArtSymbol> copy;
            // A module's copy of the channel is known by the end of its name, such as
            // _SoundChannelPD.
            for (const auto& s : r.module->symbols)
                if (s->name.size() > channel.size() && s->name.ends_with("_" + channel)) copy = s;
            ASSERT_TRUE(copy) << t.name;
            EXPECT_EQ(played(copy, c.sound), own) << t.name;
        }
    }
}

// One title started by the host from its module, against the dev server's math side.
struct TitleMachine : slottest::SlotWorld, ::testing::WithParamInterface<DevSlotModules::Title> {
    // Not owned: the stage's root holds the host from SetUp until TearDown removes it, so the
    // pointer must not be used after that.
    app::AndroidZantrovaApi* host = nullptr;
    rt::ClipRenderer renderer{stage};

    void SetUp() override {
        SlotWorld::SetUp();
        host = &stage.root().add(std::make_unique<app::AndroidZantrovaApi>(
            context(), [] {}, socket.get()));
        // The host can only make a machine for a family it knows, so the families are registered
        // before a test hands it a module.
        app::SlotMachines::registerFamilies(*host);
        host->addedToStage();
        // Points the host at the fixture's own math server on this computer, at the port that
        // server listens on.
        host->setClientId(5, "user1", "127.0.0.1", math.port());
    }
    void TearDown() override { stage.root().removeChild(host); }
    // Null when the host has no game or the game is not a GameShell. The test uses this to see
    // both the start and the end of a machine.
    app::GameShell* machine() const { return dynamic_cast<app::GameShell*>(host->game()); }
};

// Follows one title from its signed module to a running machine: it connects, shows its name,
// plays one spin and is closed. The steps depend on each other, so they end the test at the first
// one that fails.
TEST_P(TitleMachine, TheFamilysMachineMadeOfTheModulesArtPlaysIt) {
    const auto& t = GetParam();
    auto files = DevSlotModules::build(kSecret, slottest::artDir());
    // Checked first because at() below would throw for a title that was not built.
    ASSERT_TRUE(files && files->count(t.file));
    auto r = SlotModule::read(files->at(t.file), kPublic, t.id, app::SlotMachines::known(library));
    ASSERT_TRUE(r.module) << r.error;
    ASSERT_TRUE(host->setLoadedGame(t.id, std::move(r.module)));
    ASSERT_NE(machine(), nullptr);
    EXPECT_EQ(host->getCurrentGameId(), t.id);
    EXPECT_EQ(machine()->name(), "game");
    // The machine gets to its main screen over several rounds, so the test waits for the state
    // instead of counting frames.
    ASSERT_TRUE(pump([&] { return machine()->subgame() == app::GameShell::MAIN; }));
    frames(1);
    // A spin needs credit to take the stake from, so the test waits for the CKHC command and a
    // credit above 0 before it looks at the lines received.
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "CKHC") && machine()->getCredit() > 0; }));
    // Compares only the start of the line: 5 characters for "OPEN " and then the word, so 13 for
    // PELLIDOR. What follows the word is left open.
    EXPECT_EQ(received(1).front().substr(0, 5 + kWords.at(t.family).size()), "OPEN " + kWords.at(t.family));
    const rt::Clip* main = machine()->childClip("main_game");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->childText("moduleTitle"), nullptr);
    EXPECT_EQ(main->childText("moduleTitle")->text(), t.name);

    // A spin through the panel's START: the stake leaves the credit.
    const auto before = machine()->getCredit();
    frames(3);
    // START is held for one whole frame and then released, so the machine gets a frame in which to
    // see the press.
    host->getButtons()->press(app::QuibloButtons::START);
    frames(1);
    host->getButtons()->release(app::QuibloButtons::START);
    // Each try also advances a frame, because the machine needs frames to send ROTA and to take
    // the stake off.
    ASSERT_TRUE(pump([&] {
        frames(1);
        return receivedCommand(1, "ROTA") && machine()->getCredit() < before;
    }));

    host->setVisible(true);
    frames(2);
    // Pictures are saved only when the variable is set, one per title under its id, so a normal
    // run writes none.
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) {
        rt::DrawList list;
        renderer.drawInto(list);
        rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000)
            .savePng(std::string(dir) + "/module_" + std::to_string(t.id) + ".png");
    }
    // Going back to the choice of games takes the machine down, so machine() has no game left to
    // return.
    host->setGameWithId(app::QuibloInterface::Choose);
    EXPECT_EQ(machine(), nullptr);
}

// Runs the test once per title. Test names may hold only letters, digits and underscores and must
// differ, so the title's id serves as the name.
INSTANTIATE_TEST_SUITE_P(Titles, TitleMachine, ::testing::ValuesIn(DevSlotModules::titles()),
                         [](const auto& test) { return std::to_string(test.param.id); });

}  // namespace

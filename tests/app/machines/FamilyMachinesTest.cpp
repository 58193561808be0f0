#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DrawListRasterizer.h"
#include "runtime/sound/SoundRecorder.h"
#include "runtime/window/SdlAudio.h"
#include "tests/app/machines/FamilyWorld.h"
#include "tests/support/GeneratedAssets.h"

namespace {

using app::GameShell;
using slottest::FamilyMachine;
using slottest::Machine;

TEST_P(FamilyMachine, OpensWithItsWordAndVersionAndAsksForTheFuseOnlyWhereItKeepsOne) {
    start();
    const Machine& m = GetParam();
    EXPECT_EQ(received(1).front(), m.open);
    EXPECT_EQ(machine()->version(), m.version);
    std::vector<std::string> opening{"OPEN", "CONF", "HELP", "GTRE"};
    if (m.fuse) opening.push_back("GETF");
    opening.insert(opening.end(), {"GALL", "CKHC"});
    EXPECT_EQ(math.commandsOf(1), opening);
    EXPECT_EQ(shown("creditText"), "   10000");

    // After a max bet: the bet, then the fuse where the machine keeps one.
    machine()->send("SMXB");
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GETB"); }));
    // A marker behind whatever the reply made the machine send.
    machine()->send("GETL");
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GETL"); }));
    const std::vector<std::string> withFuse{"GETB", "GETF", "GETL"}, without{"GETB", "GETL"};
    EXPECT_EQ(after("SMXB"), m.fuse ? withFuse : without);
}

TEST_P(FamilyMachine, ItsRootHoldsTheClipsOfItsArtAndTheMachineDrawsOnItsOwnColours) {
    start();
    const char* clips[] = {"main_game",   "risk_game", "bonus_game", "help_game",
                           "blue_screen", "tablo",     "msgbox",     "fpsText"};
    for (const char* c : clips) EXPECT_NE(machine()->childClip(c), nullptr) << c;
    EXPECT_EQ(machine()->childClip("super_game") != nullptr, std::string(GetParam().name) != "TZ");
    host->setVisible(true);
    frames(2);
    rt::DrawList list;
    renderer.drawInto(list);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 960, 640, 0xFF000000);
    if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR"))
        b.savePng(std::string(dir) + "/machine_" + GetParam().name + ".png");
}

// A change to the score board, then what displays show (null: the machine has no such display).
struct BoardStep {
    std::function<void(GameShell&)> change;
    std::vector<std::pair<const char*, const char*>> shown;
};

std::function<void(GameShell&)> bet(int64_t v) {
    return [v](GameShell& m) { m.setBet(v); };
}
std::function<void(GameShell&)> lines(int64_t v) {
    return [v](GameShell& m) { m.setLines(v); };
}
std::function<void(GameShell&)> stake(int64_t v) {
    return [v](GameShell& m) { m.setInputWin(v); };
}

TEST_P(FamilyMachine, TheScoreBoardFollowsTheMachinesRules) {
    // BB: two cells each side whatever the bet; the lines in their own display.
    const std::vector<BoardStep> bb{
        {bet(5), {{"bplLText", "5 "}, {"bplRText", " 5"}}},
        {bet(12), {{"bplLText", "12"}, {"bplRText", "12"}, {"bplLHalfText", nullptr}}},
        {lines(7), {{"lineText", "     7"}, {"winText", "        "}, {"totalBetText", "    84"}}},
        {[](GameShell& m) { m.setWin(40); }, {{"winText", "      40"}, {"lineText", "      "}}},
    };
    // The others: half cells for a bet above 9, no lines display, then each its own win and stake.
    std::vector<BoardStep> steps{
        {bet(5), {{"bplLText", "5"}, {"bplLHalfText", "  "}}},
        {bet(12), {{"bplLText", " "}, {"bplRHalfText", "12"}, {"lineText", nullptr}}},
        {lines(7), {}},
    };
    const std::string name = GetParam().name;
    if (name == "PD") {
        // One blank after the lines, the total bet and a stake below 100000.
        steps.push_back({stake(123456), {{"winText", "      7 "}}});
        steps.push_back({lines(9), {{"totalBetText", "  108 "}}});
        steps.push_back({stake(99999), {{"totalBetText", "99999 "}}});
        steps.push_back({stake(123456), {{"totalBetText", "123456"}}});
    } else if (name == "TZ") {
        // Five cells: a six-digit stake never shows as another number.
        steps.push_back({stake(123456), {{"winText", "     7  "}, {"totalBetText", "?????"}}});
        steps.push_back({stake(54321), {{"totalBetText", "54321"}}});
    } else if (name != "BB") {
        steps.push_back({stake(123456), {{"winText", "     7  "}, {"totalBetText", "123456"}}});
    }
    start();
    GameShell& m = *machine();
    for (const BoardStep& step : name == "BB" ? bb : steps) {
        step.change(m);
        for (const auto& [display, text] : step.shown) {
            if (!text) {
                EXPECT_EQ(m.display(display), nullptr) << display;
                continue;
            }
            ASSERT_NE(m.display(display), nullptr) << display;
            EXPECT_EQ(shown(display), text) << display;
        }
    }
    if (name == "PD") {
        EXPECT_NE(m.childClip("main_game")->childClip("bplRHalfText"), nullptr);
    }
}

TEST_P(FamilyMachine, ASpinAsksForTheGameStateFirstOnlyOnTazzeli) {
    start();
    frames(1);
    ASSERT_TRUE(pump([&] { return math.linesOf(1, false).size() >= (GetParam().fuse ? 7u : 6u); }));
    frames(2);
    host->getButtons()->press(app::QuibloButtons::START);
    frames(1);
    host->getButtons()->release(app::QuibloButtons::START);
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "ROTA"); }));
    const auto all = math.commandsOf(1);
    const auto rota = std::find(all.begin(), all.end(), "ROTA");
    ASSERT_NE(rota, all.begin());
    const bool tz = std::string(GetParam().name) == "TZ";
    EXPECT_EQ(*(rota - 1) == "GALL", tz) << *(rota - 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "GALL"), tz ? 2 : 1);
    // The reels turn on the reply, after the state.
    ASSERT_TRUE(pump([&] { return !machine()->mainGame() || machine()->getCredit() < 10000; }));
    EXPECT_EQ(machine()->getCredit(), 10000 - 9);
}

// What the window's player would make of each sound played since the recorder was cleared: every
// one is a file of the build that holds more than silence.
std::vector<std::string> playedUnheard(const rt::SoundMixer& mixer, const rt::SoundRecorder& sounds) {
    std::vector<std::string> unheard;
    for (const std::string& name : sounds.playedNames()) {
        const rt::Sound* s = mixer.sounds().find(name);
        std::ifstream in(testsupport::generatedResources() / (s ? s->file : std::string("-")), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto pcm = rt::SdlAudio::decodeWav(bytes);
        float peak = 0;
        if (pcm)
            for (float v : *pcm) peak = std::max(peak, std::fabs(v));
        if (peak < 0.1f) unheard.push_back(name);
    }
    return unheard;
}

TEST_P(FamilyMachine, ASpinItsReelStopsAWinAndTheTakeEachPlayASoundThatIsHeard) {
    startToWait();
    struct Step {
        const char* what;
        std::function<void()> run;
        std::function<bool(const std::string&)> expected;
        size_t times;
    };
    const Step steps[] = {
        {"the spin, its reels' stops and the line win", [&] { winAndOffer(100); },
         [](const std::string& n) { return n == "main_start" || n == "reel_stop" || n == "main_win_line_1"; }, 7},
        {"the take's count-up",
         [&] {
             tap(app::QuibloButtons::START);
             frame();
             ASSERT_EQ(game()->mode(), app::MainGameFamily::MOVE_WIN);
             for (int n = 0; n < 600 && game()->mode() == app::MainGameFamily::MOVE_WIN; ++n) frame();
         },
         [](const std::string& n) { return n.rfind("move_num_", 0) == 0; }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        sounds->clear();
        step.run();
        const auto played = sounds->playedNames();
        EXPECT_GE(static_cast<size_t>(std::count_if(played.begin(), played.end(), step.expected)), step.times);
        EXPECT_EQ(playedUnheard(mixer, *sounds), std::vector<std::string>{});
    }
}

// The cells a shown line win takes wear their symbol's win look until the line display is reset
// by the next spin: by the item's mask, or without one along the line while the symbol lasts.
TEST_P(FamilyMachine, TheCellsOfEachShownLineWinWearTheirSymbolsWinLook) {
    using Cells = std::vector<app::WinCells::Cell>;
    struct Case {
        const char* what;
        const char* rota;
        Cells cells;
        int symbol;  // of the first cell
    };
    const Case cases[] = {
        {"no mask: the line's cells while they show the symbol",
         "ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:100",
         {{0, 0}},
         3},
        {"no mask, the whole line",
         "ROTA 5:4:3 5:4:3 5:4:3 5:4:3 5:4:3 L:3:2:100",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
         3},
        {"the mask's cells", "ROTA 6:5:4 5:4:6 6:4:5 1:2:3 1:2:3 L:4:4:100:021--", {{0, 0}, {1, 2}, {2, 1}}, 4},
        {"two lines",
         "ROTA 7:7:7 7:7:7 7:7:7 1:2:3 1:2:3 L:7:1:50:111-- L:7:2:50:000--",
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
         7},
    };
    startToWait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        math.script("ROTA", devserver::ScriptStep::reply(c.rota));
        tap(app::QuibloButtons::START);
        ASSERT_TRUE(pump([&] { return receivedCommand(1, "ROTA"); }));
        math.holdWin(1, 100);
        // Nothing before the first item is shown.
        for (int n = 0; n < 600 && game()->winLines().empty(); ++n) {
            EXPECT_EQ(game()->winCells().shown(), Cells{});
            frame();
        }
        for (int n = 0; n < 600 && game()->mode() != app::MainGameFamily::TAKE_OR_RISK; ++n) frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
        EXPECT_EQ(game()->winCells().shown(), c.cells);
        const auto [reel, row] = c.cells.front();
        EXPECT_EQ(clip("main_game.winCells.cell" + std::to_string(reel + 1) + std::to_string(row))->currentFrame(),
                  c.symbol + 2);
        // Taken: the looks stay through the count-up and go with the line display's reset.
        tap(app::QuibloButtons::START);
        for (int n = 0; n < 900 && !(game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8)); ++n)
            frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
        EXPECT_EQ(game()->winCells().shown(), Cells{});
    }
}

INSTANTIATE_TEST_SUITE_P(Built, FamilyMachine, ::testing::ValuesIn(slottest::kMachines), slottest::machineName);

}  // namespace

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/slots/machines/pd/MainPD.h"
#include "app/slots/machines/pd/myMainGamePD.h"
#include "app/slots/machines/pd/myMsgBoxPD.h"
#include "runtime/clip/ArtSymbol.h"
#include "tests/app/machines/FamilyWorld.h"

namespace {

using app::GameShell;
using app::myMainGamePD;
using app::QuibloButtons;
using devserver::ScriptStep;

// Machine PD's main game on the host against the dev server's math side, frame by frame.
struct PDMainGame : slottest::FamilyMachine {
    myMainGamePD* pd() const { return dynamic_cast<myMainGamePD*>(game()); }
    app::myMsgBoxPD* strip() const { return dynamic_cast<app::myMsgBoxPD*>(machine()->msgBox()); }
    // The strip's icons as the WIN scene showed them: each icon's frame.
    std::vector<int> icons;
    // A scripted spin played up to the offer (or the end of its items).
    void spin(const std::string& reply) {
        math.script("ROTA", ScriptStep::reply("ROTA " + reply));
        tap(QuibloButtons::START);
        icons.clear();
        for (int n = 0; n < 600 && game()->mode() != app::MainGameFamily::TAKE_OR_RISK &&
                        game()->mode() != app::MainGameFamily::INIT && machine()->subgame() == GameShell::MAIN;
             ++n) {
            frame();
            if (icons.empty() && machine()->childClip("msgbox")->currentLabel() == "win")
                for (uint32_t i = 0; i < app::myMsgBoxPD::ICONS; ++i) icons.push_back(strip()->icon(i)->currentFrame());
        }
    }
    int hidden() const { return strip()->icon(0)->symbol()->frameOfLabel("hide").value_or(-1); }
};

TEST_P(PDMainGame, ALineItemsMaskNamesItsCellsAndTheStripShowsTheSymbolAndItsCount) {
    startToWait();
    // Reel 2's middle and reel 3's bottom cell show symbol 2; the strips end in their windows.
    spin("1:1:1 5:2:6 2:7:8 3:3:3 4:4:4 L:2:4:30:-12--");
    ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
    EXPECT_EQ(pd()->animElements(), (std::vector<std::string>{"1,1", "2,2"}));
    ASSERT_NE(strip(), nullptr);
    // Two icons of symbol 2 (its frame 3), the others hidden.
    EXPECT_EQ(icons, (std::vector<int>{3, 3, hidden(), hidden(), hidden()}));
    // While the win is offered the winning cells of symbol 2 play; the others stand.
    frameN(3);
    EXPECT_EQ(game()->rail(1)->clipAt(1)->currentLabel(), "play3");
    EXPECT_EQ(game()->rail(2)->clipAt(2)->currentLabel(), "play3");
    EXPECT_NE(game()->rail(0)->clipAt(1)->currentLabel(), "play3");
    // The win with one blank after it.
    EXPECT_EQ(shown("winText"), "     30 ");
    tap(QuibloButtons::START);
    EXPECT_NE(game()->rail(1)->clipAt(1)->currentLabel(), "play3");  // taking stops them
}

TEST_P(PDMainGame, WinningCellsOfAnotherSymbolStandStillButTheStripStillCountsThem) {
    startToWait();
    spin("5:5:5 5:5:5 5:5:5 3:3:3 4:4:4 L:5:1:40:111--");
    ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
    frameN(3);
    for (int r = 0; r < 3; ++r) EXPECT_NE(game()->rail(r)->clipAt(1)->currentLabel(), "play3") << r;
    EXPECT_EQ(icons, (std::vector<int>{6, 6, 6, hidden(), hidden()}));
}

TEST_P(PDMainGame, TheWinShowsWithABlankBelowAHundredThousandAndWithoutOneFromThere) {
    startToWait();
    struct Case {
        int64_t win;
        const char* shown;
    };
    for (const Case c : {Case{150, "    150 "}, Case{99999, "  99999 "}, Case{100000, "  100000"}}) {
        SCOPED_TRACE(c.win);
        spin("1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 L:3:2:" + std::to_string(c.win) + ":11111");
        ASSERT_EQ(game()->mode(), app::MainGameFamily::TAKE_OR_RISK);
        EXPECT_EQ(shown("winText"), c.shown);
        EXPECT_EQ(machine()->getWin(), c.win);
        math.holdWin(1, c.win);
        tap(QuibloButtons::START);  // take; BET held moves the rest at once
        panel()->press(QuibloButtons::BET);
        for (int n = 0; n < 3000 && game()->mode() != app::MainGameFamily::WAIT; ++n) frame();
        panel()->release(QuibloButtons::BET);
        ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
        EXPECT_EQ(shown("winText"), "        ");
    }
}

TEST_P(PDMainGame, AGallWinOfNothingClearsTheWin) {
    startToWait();
    machine()->setWin(25);
    EXPECT_EQ(shown("winText"), "      25");
    machine()->send("GALL");
    ASSERT_TRUE(pump([&] { return receivedCommand(1, "GALL") && math.linesOf(1, false).size() > 0; }));
    frameN(3);
    // The win is gone; the display shows the lines again, as after every GALL.
    EXPECT_EQ(machine()->getWin(), 0);
    EXPECT_EQ(shown("winText"), "      9 ");
}

TEST_P(PDMainGame, AMaskOfAnotherFormEndsInTheErrorRecovery) {
    startToWait();
    for (const char* item : {"L:2:4:30:-12-", "L:2:4:30:-13--", "L:2:4:30:-1x--"}) {
        SCOPED_TRACE(item);
        math.script("ROTA", ScriptStep::reply(std::string("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 ") + item));
        const size_t resets = sentCount("RESE");
        tap(QuibloButtons::START);
        ASSERT_TRUE(pump([&] { return sentCount("RESE") > resets; }));
        for (int n = 0; n < 400 && !(game()->mode() == app::MainGameFamily::WAIT && panel()->isEnabled(8)); ++n)
            frame();
        ASSERT_EQ(game()->mode(), app::MainGameFamily::WAIT);
    }
}

TEST_P(PDMainGame, TheMascotBamsOnEachSpinAndABonusWithoutALineWinCheersThenSmiles) {
    startToWait();
    math.script("BONS", ScriptStep::silence());
    math.script("ROTA", ScriptStep::reply("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 B:0"));
    tap(QuibloButtons::START);
    std::set<std::string> labels;
    for (int n = 0; n < 800 && machine()->subgame() == GameShell::MAIN; ++n) {
        frame();
        labels.insert(clip("main_game.pellidor")->currentLabel());
    }
    EXPECT_TRUE(labels.count("take") && labels.count("bam")) << labels.size();
    EXPECT_TRUE(labels.count("chSm1") || labels.count("chSm2"));
    EXPECT_EQ(machine()->subgame(), GameShell::BONUS);
}

TEST_P(PDMainGame, TheMouseOpensItsUmbrellaWhenTheFuseComesAndClosesItWhenItGoes) {
    startToWait();
    EXPECT_EQ(pd()->mouse()->suffix(), "");
    math.script("GETF", ScriptStep::reply("GETF 1"));
    machine()->send("GETF");
    std::vector<std::string> seen;
    for (int n = 0; n < 400; ++n) {
        frame();
        const std::string l = clip("main_game.mouse")->currentLabel();
        if (seen.empty() || seen.back() != l) seen.push_back(l);
    }
    ASSERT_GE(seen.size(), 3u);
    const auto down = std::find(seen.begin(), seen.end(), "down");
    ASSERT_NE(down, seen.end());
    ASSERT_LT(down + 2, seen.end());
    EXPECT_EQ(*(down + 1), "umbrellaU");
    EXPECT_EQ(*(down + 2), "upU");
    EXPECT_EQ(sounds->playCount("main_mouse"), 1u);
    EXPECT_EQ(pd()->mouse()->suffix(), "U");
    // The fuse goes four frames into the fuse's blink: the plain blink goes on from there.
    math.script("GETF", ScriptStep::reply("GETF 0"));
    rt::Clip* mouse = clip("main_game.mouse");
    mouse->gotoAndStop("blink");
    const int blink = mouse->currentFrame();
    mouse->gotoAndPlay("blinkU");
    const int blinkU = mouse->currentFrame();
    frameN(4);
    const int into = mouse->currentFrame() - blinkU;
    EXPECT_EQ(into, 4);
    machine()->send("GETF");
    ASSERT_TRUE(pump([&] { return machine()->getFuse() == 0; }));
    EXPECT_EQ(pd()->mouse()->suffix(), "");
    EXPECT_EQ(mouse->currentFrame(), blink + into);
    EXPECT_EQ(mouse->currentLabel(), "blink");
}

TEST_P(PDMainGame, TheIdleMascotYawnsFromItsYawnThresholdAndTwiceFromTheSecond) {
    startToWait();
    rt::Clip* mascot = pd()->pellidor()->animation();
    ASSERT_NE(mascot, nullptr);
    // The frames at which "take" and "yawn" start, by the game's idle count.
    std::vector<uint32_t> takes, yawns;
    int previous = mascot->currentFrame();
    for (int i = 0; i < 9000; ++i) {
        const uint32_t n = pd()->noAction();
        frame();
        const int f = mascot->currentFrame();
        const std::string l = mascot->currentLabel();
        if (f != previous && (l == "take" || l == "yawn") && mascot->symbol()->frameOfLabel(l) == f)
            (l == "take" ? takes : yawns).push_back(n);
        previous = f;
    }
    ASSERT_GT(takes.size(), 6u);
    auto between = [](const std::vector<uint32_t>& v, uint32_t from, uint32_t to) {
        return static_cast<double>(std::count_if(v.begin(), v.end(), [&](uint32_t n) { return n > from && n < to; }));
    };
    // No yawn before the first threshold, yawns after it, and more of them per sequence after the
    // second, where every sequence opens and closes with one.
    ASSERT_FALSE(yawns.empty());
    EXPECT_GT(yawns.front(), myMainGamePD::YAWN);
    const uint32_t settled = 300;  // the sequence under way when a threshold passes ends first
    const double once = between(yawns, myMainGamePD::YAWN + settled, myMainGamePD::YAWN_TWICE) /
                        between(takes, myMainGamePD::YAWN + settled, myMainGamePD::YAWN_TWICE);
    const double twice = between(yawns, myMainGamePD::YAWN_TWICE + settled, 100000) /
                         between(takes, myMainGamePD::YAWN_TWICE + settled, 100000);
    EXPECT_GT(once, 0.5);
    EXPECT_GT(twice, once * 1.5);
}

INSTANTIATE_TEST_SUITE_P(PD, PDMainGame, ::testing::Values(slottest::kMachines[3]), slottest::machineName);

}  // namespace

/*
 * Plays machine TZ as a whole, from the START tap to the taken win, against replies scripted on
 * the dev server's math side. A test first calls start(), queues its replies with math.script
 * before the tap that asks for them, and then runs frames until a condition holds. Timing is
 * checked by counting frames, and results are read from the clips' labels, the displays and the
 * lines sent. A scripted reply does not touch the server's account, so a test that takes a win
 * also puts that win there with holdWin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/slots/frame/myAnimation.h"
#include "app/slots/frame/myRail.h"
#include "devserver/ScriptStep.h"
#include "tests/app/machines_tz/TZWorld.h"

namespace {

using app::QuibloButtons;
using devserver::ScriptStep;

const std::string kStrips = "1:2:3 2:3:4 3:4:5 4:5:6 5:6:7";

struct MachineTZ : slottest::TZWorld {
    // Frames until the condition holds; false after the bound.
    bool until(const std::function<bool()>& done, int bound = 6000) {
        for (int i = 0; i < bound; ++i) {
            if (done()) return true;
            frame();
        }
        // Checked once more after the last frame, so a condition met exactly on frame number bound
        // still counts.
        return done();
    }
};

// The bonus reply gives two lives, one spin with two reels paying 3 each, and two losses. That
// makes 2 * 3 = 6 total bets of 9, so 54 credits.
TEST_F(MachineTZ, ABonusIsAnnouncedFor534FramesThenTheBonusGamePlaysAndTheTakePaysItsWin) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0"));
    math.script("BONS", ScriptStep::reply("BONS 2 5:2:3 0:0:0 0:0:0"));
    tap(QuibloButtons::START);
    ASSERT_TRUE(until([&] { return sounds->playCount("bonus_music") == 1; }));
    EXPECT_EQ(game()->mode(), app::MainGameFamily::SHOW_WIN);
    // The 534th frame still belongs to the main screen, and the switch falls on the 535th.
    frames(534);
    EXPECT_EQ(machine()->subgame(), app::GameShell::MAIN);
    frame();
    EXPECT_EQ(machine()->subgame(), app::GameShell::BONUS);
    // The main game already stands in TAKE while the bonus plays. That is why the win is taken
    // later without another tap.
    EXPECT_EQ(game()->mode(), app::MainGameFamily::TAKE);
    EXPECT_EQ(commands().back(), "BONS");
    EXPECT_EQ(clip("tablo")->currentLabel(), "bonus");
    // The bonus game plays to its end on its own and hands the main game its win.
    ASSERT_TRUE(until([&] { return machine()->subgame() == app::GameShell::MAIN; }));
    EXPECT_EQ(machine()->getWin(), 6 * 9);
    EXPECT_EQ(sentCount("GETW"), 0u);
    // The scripted replies left the server's account alone; it holds the win as its model would.
    const int64_t credit = math.session(1)->credit;
    math.holdWin(1, 6 * 9);
    ASSERT_TRUE(until([&] { return machine()->getCredit() == credit + 6 * 9; }, 8000));
    EXPECT_EQ(sentCount("TAKE"), 1u);
}

TEST_F(MachineTZ, TheAnnouncementStartsTheBonusSymbolOnceAndNeverAgain) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA 0:0:0 0:0:0 0:0:0 4:5:6 5:6:7 B:0"));
    math.script("BONS", ScriptStep::silence());
    tap(QuibloButtons::START);
    ASSERT_TRUE(until([&] { return sounds->playCount("bonus_music") == 1; }));
    // Symbol 0's cells play their 8-frame animation once and rest on its stop frame.
    frames(40);
    rt::Clip* cell = game()->rail(0)->clipAt(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->currentLabel(), "stop1");
    // 40 + 200 = 240 frames, which is still within the 534 of the announcement, so the reels are
    // being watched before the switch to the bonus game.
    frames(200);
    EXPECT_EQ(cell->currentLabel(), "stop1");
}

TEST_F(MachineTZ, MotionBlurReachesTheMainAndTheBonusReels) {
    // Set before start(), because start() creates the machine and the reels have to pick the
    // setting up from there.
    host->setParam("motion-blur", "1");
    start();
    EXPECT_TRUE(game()->rail(0)->motionBlur());
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(bonus()->rail(k)->motionBlur());
}

TEST_F(MachineTZ, AfterACountedWinTheBoardKeepsItsBlankWinUntilTheNextSpinsStateOrALineChange) {
    start();
    // The spin pass has to come last, since it ends with a spin that gets no reply.
    for (const bool byLine : {true, false}) {
        SCOPED_TRACE(byLine ? "a line button" : "the next spin");
        math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " L:3:2:40"));
        tap(QuibloButtons::START);
        math.holdWin(1, 40);
        ASSERT_TRUE(until([&] { return game()->mode() == app::MainGameFamily::TAKE_OR_RISK; }));
        tap(QuibloButtons::START);  // take
        ASSERT_TRUE(until([&] { return game()->mode() == app::MainGameFamily::WAIT && machine()->getWin() == 0; }));
        frames(200);  // the cleanup and a long wait
        EXPECT_EQ(clip("tablo")->currentLabel(), "win");
        EXPECT_EQ(machine()->display("winText")->shown(), "        ");
        if (byLine) {
            tap(QuibloButtons::LINE3);
            EXPECT_EQ(clip("tablo")->currentLabel(), "line");
            EXPECT_EQ(machine()->display("winText")->shown(), "     3  ");
        } else {
            // Without a reply there is no result to show, so the board's change to "line" comes
            // from the spin's own start.
            math.script("ROTA", ScriptStep::silence());
            tap(QuibloButtons::START);
            ASSERT_TRUE(
                until([&] { return receivedCommand(1, "ROTA") && clip("tablo")->currentLabel() == "line"; }, 50));
            EXPECT_EQ(machine()->display("winText")->shown(), "     3  ");
        }
    }
}

TEST_F(MachineTZ, TheStrawberryIdlesWithRestsBetweenAndCheersEveryLineWinAtOnce) {
    start();
    rt::Clip* berry = clip("main_game.strawberry");
    ASSERT_NE(berry, nullptr);
    const std::vector<std::string> idle{"closeEyes", "rollEyes_cw", "rollEyes_ccw"};
    auto idling = [&] { return std::find(idle.begin(), idle.end(), berry->currentLabel()) != idle.end(); };
    // The first mascot step picks an idle run; when it is over, the strawberry rests 120 frames
    // and then 30 to 329 more before the next one starts.
    ASSERT_TRUE(until([&] { return idling(); }, 5));
    int last = berry->currentFrame();
    int stoodFrom = -1, next = -1;
    // stoodFrom is the first step on which the frame number stays the same, and next is the first
    // step after it on which the number changes. Their distance is the length of the rest: 120 +
    // 30 = 150 at least and 120 + 329 = 449 at most, with two frames of slack in the upper check.
    for (int n = 0; n < 1000 && next < 0; ++n) {
        frame();
        const int f = berry->currentFrame();
        if (f == last && stoodFrom < 0) stoodFrom = n;
        if (f != last && stoodFrom >= 0) next = n;
        last = f;
    }
    // next is still -1 if no second run began within the 1000 frames, and the differences below
    // would then mean nothing.
    ASSERT_GE(next, 0);
    EXPECT_GE(next - stoodFrom, 150);
    EXPECT_LE(next - stoodFrom, 451);
    EXPECT_TRUE(idling());
    // A line win cuts whatever runs or rests: "lineWin" plays as the win is shown.
    ASSERT_TRUE(until([&] { return !game()->strawberry()->wait(); }, 600));
    ASSERT_TRUE(until([&] { return game()->strawberry()->wait(); }, 600));
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " L:3:2:40"));
    tap(QuibloButtons::START);
    ASSERT_TRUE(until([&] { return machine()->getWin() == 40; }, 600));
    EXPECT_EQ(berry->currentLabel(), "lineWin");
    EXPECT_FALSE(game()->strawberry()->wait());
}

TEST_F(MachineTZ, EveryEntryToTheMainScreenStandsTheStrawberryOnItsLineWinPose) {
    start();
    rt::Clip* berry = clip("main_game.strawberry");
    // The strawberry must have left "lineWin" first, otherwise the checks below would pass without
    // the screen change doing anything.
    ASSERT_TRUE(until([&] { return berry->currentLabel() != "lineWin"; }, 5));
    machine()->setGame(app::GameShell::HELP);
    machine()->setGame(app::GameShell::MAIN);
    EXPECT_EQ(berry->currentFrame(), 1);
    EXPECT_EQ(berry->currentLabel(), "lineWin");
}

}  // namespace

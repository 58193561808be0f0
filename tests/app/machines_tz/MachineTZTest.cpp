#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        return done();
    }
};

TEST_F(MachineTZ, ABonusIsAnnouncedFor534FramesThenTheBonusGamePlaysAndTheTakePaysItsWin) {
    start();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0"));
    math.script("BONS", ScriptStep::reply("BONS 2 5:2:3 0:0:0 0:0:0"));
    tap(QuibloButtons::START);
    ASSERT_TRUE(until([&] { return sounds->playCount("bonus_music") == 1; }));
    EXPECT_EQ(game()->mode(), app::MainGameFamily::SHOW_WIN);
    frames(534);
    EXPECT_EQ(machine()->subgame(), app::GameShell::MAIN);
    frame();
    EXPECT_EQ(machine()->subgame(), app::GameShell::BONUS);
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
    frames(200);
    EXPECT_EQ(cell->currentLabel(), "stop1");
}

TEST_F(MachineTZ, MotionBlurReachesTheMainAndTheBonusReels) {
    host->setParam("motion-blur", "1");
    start();
    EXPECT_TRUE(game()->rail(0)->motionBlur());
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(bonus()->rail(k)->motionBlur());
}

}  // namespace

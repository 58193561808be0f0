/*
 * Plays whole bonus rounds of the VC machine against scripted math replies and checks the screens,
 * the requests and the money at the end. The replies are queued per command before the spin; the B
 * items of the spin then lead the machine through its screens while until() steps the frames and
 * the test taps the buttons a player would press. A second test cuts the round short with an
 * incomplete reply and checks that the machine gets back to a playable main screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/machines/vc/myBonusGameVC.h"
#include "app/slots/machines/vc/mySuperGameVC.h"
#include "tests/app/machines_vc/VCWorld.h"

namespace {

using app::GameShell;
using app::QuibloButtons;
using devserver::ScriptStep;

struct VCMachineBonus : vctest::VCWorld {
    app::myBonusGameVC* bonus() const { return dynamic_cast<app::myBonusGameVC*>(machine()->screen(GameShell::BONUS)); }
    app::mySuperGameVC* super() const { return dynamic_cast<app::mySuperGameVC*>(machine()->screen(GameShell::SUPER)); }
};

TEST_F(VCMachineBonus, ABonusThenSuperSpinPlaysBothGamesAndTheWholeWinReachesTheCredit) {
    start();
    // The spin's own request takes the first reply, the super game's the second; its "+" gives the
    // player the key that the third choice below needs.
    for (const char* r : {"GETK 2", "GETK +"}) math.script("GETK", ScriptStep::reply(r));
    math.script("BONS", ScriptStep::reply("BONS 4:900 0:0 0:0 1 5"));
    math.script("BNSL", ScriptStep::reply("BNSL 5"));
    // One reply per lock, in the order of the choices. The third is empty because the key opens
    // that lock, which pays nothing.
    for (const char* r : {"BNSO 2", "BNSO 3", "BNSO", "BNSO 4", "BNSO 5"}) math.script("BNSO", ScriptStep::reply(r));
    math.script("SBNS", ScriptStep::reply("SBNS 450"));
    spin("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 B:1 B:0");
    ASSERT_GE(until([&] { return machine()->subgame() == GameShell::BONUS; }), 0);
    EXPECT_TRUE(machine()->secondBonus());
    EXPECT_EQ(clip("bonus_game")->visible(), true);
    // The player picks boxes by their buttons, then LEFT, RIGHT, the key, LEFT and RIGHT.
    const uint32_t choices[] = {QuibloButtons::LINE3, QuibloButtons::LINE7, QuibloButtons::LINE9, QuibloButtons::LINE3,
                                QuibloButtons::LINE7};
    size_t choice = 0;
    std::vector<int> screens{GameShell::BONUS};
    int finishFrames = -1;
    // The predicate does the playing as well as the checking: whenever a game waits for a choice
    // it taps one, so the run ends within the frame limit.
    ASSERT_GE(until(
                  [&] {
                      const int s = machine()->subgame();
                      if (screens.back() != s) screens.push_back(s);
                      if (s == GameShell::BONUS && bonus()->mode() == app::myBonusGameVC::WAIT) {
                          // Taps the lowest enabled box button and stops there, so one waiting
                          // frame opens at most one box.
                          for (uint32_t id = 0; id < 5; ++id)
                              if (panel()->isEnabled(id)) {
                                  tap(id);
                                  break;
                              }
                      }
                      if (s == GameShell::SUPER && super()->mode() == app::mySuperGameVC::WAIT && choice < 5)
                          tap(choices[choice++]);
                      // Set to 0 on the first frame seen in FINISH, then raised on later frames
                      // still on the super screen; the frame that shows MAIN is not counted.
                      if (s == GameShell::SUPER && super()->mode() == app::mySuperGameVC::FINISH && finishFrames < 0)
                          finishFrames = 0;
                      else if (finishFrames >= 0 && s == GameShell::SUPER) ++finishFrames;
                      return s == GameShell::MAIN;
                  },
                  20000),
              0);
    EXPECT_EQ(screens, (std::vector<int>{GameShell::BONUS, GameShell::SUPER, GameShell::MAIN}));
    EXPECT_EQ(finishFrames, 711);  // frames on the super screen after the count ends; MAIN on the next
    // The box and lock numbers count 9 credits each: 918 + 54 + 126 + 450 = 1548.
    const int64_t prize = 918 + (1 + 5) * 9 + (2 + 3 + 4 + 5) * 9 + 450;
    EXPECT_EQ(machine()->getWin(), prize);
    EXPECT_EQ(sentCount("GETW"), 4u);  // the full indicator, the boxes, the locks, the super prize
    for (const char* r : {"BNSO -1", "BNSO 1", "BNSO 0"}) EXPECT_GE(sentCount(r), 1u) << r;
    // The scripted replies left the account alone; it holds the prize as its model would, and the
    // take pays it.
    const int64_t credit = math.session(1)->credit;
    math.holdWin(1, prize);
    ASSERT_GE(until([&] { return machine()->getCredit() >= credit + prize; }, 20000), 0);
    EXPECT_EQ(machine()->getCredit(), credit + prize);
    EXPECT_EQ(sentCount("TAKE"), 1u);
}

TEST_F(VCMachineBonus, AShortBonusReplyEndsInTheErrorRecoveryAndTheMachinePlaysOn) {
    start();
    // Two pairs, where the full reply in the test above has three pairs and more numbers after
    // them.
    math.script("BONS", ScriptStep::reply("BONS 0:0 0:0"));
    spin("ROTA 1:2:3 2:3:4 3:4:5 4:5:6 5:6:7 B:1");
    ASSERT_GE(until([&] { return sentCount("RESE") == 1; }), 0);
    // Being on MAIN is not enough for the next spin: the game must also wait and button 8 be
    // enabled.
    ASSERT_GE(until([&] {
                  return machine()->subgame() == GameShell::MAIN && game()->mode() == app::MainGameFamily::WAIT &&
                         panel()->isEnabled(8);
              }),
              0);
    EXPECT_EQ(machine()->getWin(), 0);
}

}  // namespace

/*
 * Runs machine PD as a whole, from the START button to the credit, with scripted server replies in
 * place of random results. Each test queues its replies first, spins into the bonus with a B:0
 * item and then steps frames until the subgame changes. What is checked is the hand-over between
 * main game, trolleys and crates: the order of screens, the commands sent and the win carried
 * along. The loops have frame limits, so a machine that gets stuck fails an expectation and does
 * not hang the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/slots/machines/pd/myBonusGamePD.h"
#include "app/slots/machines/pd/mySuperGamePD.h"
#include "tests/app/machines/FamilyWorld.h"

namespace {

using app::GameShell;
using app::QuibloButtons;
using devserver::ScriptStep;

// Machine PD on the classic stage through its host, against the dev server's math side.
struct PDOnTheMachine : slottest::FamilyMachine {};

// Three symbols for each of the five reels. No line item is added to them, so the whole win comes
// from the bonus games.
const std::string kStrips = "1:2:3 2:3:4 3:4:5 4:5:6 5:6:7";

TEST_P(PDOnTheMachine, ABonusSpinAnnouncesForTwoHundredSixtyFramesThenPlaysTrolleysAndCratesToTheCredit) {
    // This reply must be queued before startToWait, since the fuse is already expected to be set
    // when the start is over.
    math.script("GETF", ScriptStep::reply("GETF 1"));
    startToWait();
    EXPECT_EQ(machine()->getFuse(), 1u);
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0"));
    math.script("BONS", ScriptStep::reply("BONS 5 10 0 20 25"));
    math.script("SBNS", ScriptStep::reply("SBNS 3"));
    tap(QuibloButtons::START);
    for (int n = 0; n < 600 && sounds->playCount("bonus_music") == 0; ++n) frame();
    ASSERT_EQ(sounds->playCount("bonus_music"), 1u);
    // The border is checked from both sides: after 260 frames the main game is still on, and the
    // very next frame opens the bonus.
    frameN(260);
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    frame();
    ASSERT_EQ(machine()->subgame(), GameShell::BONUS);
    EXPECT_EQ(sent().back(), "BONS");
    // The player pulls the levers by the trolley buttons, the right crate by RIGHT.
    std::vector<int> screens{GameShell::BONUS};
    bool mainUnderSuper = false;
    std::string boardOnSuper;
    for (int n = 0; n < 8000 && machine()->subgame() != GameShell::MAIN; ++n) {
        const int s = machine()->subgame();
        if (screens.back() != s) screens.push_back(s);
        if (s == GameShell::SUPER) {
            mainUnderSuper =
                machine()->childClip("main_game")->visible() && machine()->childClip("super_game")->visible();
            boardOnSuper = machine()->childClip("tablo")->currentLabel();
        }
        // A button is tapped every eighth frame, going round the five trolleys: n = 0 gives button
        // 0, n = 8 button 1 and n = 40 button 0 again. Taps that come while a trolley opens are
        // lost, and later rounds make up for them.
        const uint32_t id = s == GameShell::SUPER ? QuibloButtons::LINE7 : static_cast<uint32_t>((n / 8) % 5);
        if (n % 8 == 0) tap(id);
        else frame();
    }
    screens.push_back(machine()->subgame());
    EXPECT_EQ(screens, (std::vector<int>{GameShell::BONUS, GameShell::SUPER, GameShell::MAIN}));
    EXPECT_TRUE(mainUnderSuper);
    EXPECT_EQ(boardOnSuper, "super");
    // Every trolley opened, one of them on the forgiven mud.
    std::vector<std::string> trolleys;
    for (int i = 1; i <= 5; ++i) trolleys.push_back(clip("bonus_game.item" + std::to_string(i))->currentLabel());
    EXPECT_EQ(std::count(trolleys.begin(), trolleys.end(), "mud"), 1);
    EXPECT_EQ(std::count(trolleys.begin(), trolleys.end(), "get"), 4);
    EXPECT_EQ(sounds->playCount("bonus_lose_fuse"), 1u);
    // The bonus gives 5+10+20+25 = 60 and the crate 3, so the prize is 63 * 9 = 567. Each of the
    // two games asks GETW once for its own part.
    const int64_t prize = (60 + 3) * 9;
    EXPECT_EQ(machine()->getWin(), prize);
    EXPECT_EQ(sentCount("GETW"), 2u);
    // The scripted replies left the server's account alone; it holds the prize as its model
    // would, and the take pays it.
    const int64_t credit = math.session(1)->credit;
    math.holdWin(1, prize);
    for (int n = 0; n < 8000 && machine()->getCredit() < credit + prize; ++n) frame();
    EXPECT_EQ(machine()->getCredit(), credit + prize);
    EXPECT_EQ(sentCount("TAKE"), 1u);
}

TEST_P(PDOnTheMachine, WithoutTheFuseTheMudEndsTheBonusAndNoSuperGameFollows) {
    startToWait();
    EXPECT_EQ(machine()->getFuse(), 0u);
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0"));
    math.script("BONS", ScriptStep::reply("BONS 5 10 0 20 25"));
    tap(QuibloButtons::START);
    for (int n = 0; n < 1000 && machine()->subgame() != GameShell::BONUS; ++n) frame();
    ASSERT_EQ(machine()->subgame(), GameShell::BONUS);
    panel()->press(QuibloButtons::AUTOPLAY);
    frame();
    panel()->release(QuibloButtons::AUTOPLAY);
    // Minus one marks "not yet handed over", as 0 could be a real win. The win is read on the
    // first frame outside the bonus, before the main game can start moving it to the credit.
    int64_t handedOver = -1;
    for (int n = 0; n < 8000 && handedOver < 0; ++n) {
        frame();
        if (machine()->subgame() != GameShell::BONUS) handedOver = machine()->getWin();
    }
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    EXPECT_EQ(handedOver, 15 * 9);
    EXPECT_EQ(sentCount("SBNS"), 0u);
    EXPECT_EQ(sounds->playCount("bonus_lose"), 1u);
}

TEST_P(PDOnTheMachine, ASuperReplyOfNothingPlaysFicoAndReturnsWithoutGETW) {
    startToWait();
    math.script("ROTA", ScriptStep::reply("ROTA " + kStrips + " B:0"));
    // Five wins open all the trolleys, so the super game follows here even without a fuse.
    math.script("BONS", ScriptStep::reply("BONS 1 1 1 1 1"));
    math.script("SBNS", ScriptStep::reply("SBNS 0"));
    tap(QuibloButtons::START);
    for (int n = 0; n < 1000 && machine()->subgame() != GameShell::BONUS; ++n) frame();
    panel()->press(QuibloButtons::AUTOPLAY);
    frame();
    panel()->release(QuibloButtons::AUTOPLAY);
    for (int n = 0; n < 8000 && machine()->subgame() != GameShell::SUPER; ++n) frame();
    ASSERT_EQ(machine()->subgame(), GameShell::SUPER);
    // The bonus has already sent its own GETW, so the count is taken here and must not grow during
    // the super game.
    const size_t getw = sentCount("GETW");
    std::string mascot;
    for (int n = 0; n < 3000 && machine()->subgame() == GameShell::SUPER; ++n) {
        frame();
        const std::string l = clip("super_game.pellidorPos.pellidor")->currentLabel();
        // Any label that begins with "fico" is kept, because the mascot may have moved on by the
        // time the game ends. If none appeared, the string stays empty and the check after the
        // loop fails.
        if (l.rfind("fico", 0) == 0) mascot = l;
    }
    EXPECT_EQ(mascot.rfind("fico", 0), 0u);
    EXPECT_EQ(sentCount("GETW"), getw);
    EXPECT_EQ(sounds->playCount("sbns_lose"), 1u);
    EXPECT_NE(machine()->subgame(), GameShell::SUPER);
}

INSTANTIATE_TEST_SUITE_P(PD, PDOnTheMachine, ::testing::Values(slottest::kMachines[3]), slottest::machineName);

}  // namespace

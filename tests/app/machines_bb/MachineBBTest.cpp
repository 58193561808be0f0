#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/bb/BonusGameBB.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines_bb/BBWorld.h"

namespace {

using app::GameShell;
using app::QuibloButtons;
using Lines = std::vector<std::string>;

// Machine BB's bonus round against the dev server's math side.
struct BBOnTheMachine : slottest::BBWorld {
    Lines rounds() const { return sentOf({"BONS", "GETW", "SBNS", "TAKE"}); }
    // Plays a won bonus to the main screen: the ropes by their buttons in turn, the right board by
    // LINE7; the screens passed on the way.
    std::vector<int> playRound() {
        std::vector<int> screens;
        for (int n = 0; n < 8000 && machine()->subgame() != GameShell::MAIN; ++n) {
            const int s = machine()->subgame();
            if (screens.empty() || screens.back() != s) screens.push_back(s);
            const uint32_t id = s == GameShell::SUPER ? QuibloButtons::LINE7 : static_cast<uint32_t>((n / 8) % 5);
            if (n % 8 == 0) tap(id);
            else frame();
        }
        screens.push_back(machine()->subgame());
        return screens;
    }
};

TEST_F(BBOnTheMachine, ABonusSpinAnnouncesFor180FramesThenPlaysRopesAndBoardsAndTheTakePaysTheWhole) {
    start();
    math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 0:0:0 4:5:6 5:6:7 B:0"));
    math.script("BONS", devserver::ScriptStep::reply("BONS 5 10 5 10 5"));
    math.script("SBNS", devserver::ScriptStep::reply("SBNS 20"));
    tap(QuibloButtons::START);
    rt::Clip* sound = machine()->findClip("main_game/sound");
    ASSERT_NE(sound, nullptr);
    int music = -1, bonusAt = -1, n = 0;
    for (; n < 2000 && bonusAt < 0; ++n) {
        frame();
        if (music < 0 && sound->currentLabel() == "bonus_music") music = n;
        if (machine()->subgame() == GameShell::BONUS) bonusAt = n;
    }
    ASSERT_GE(bonusAt, 0);
    EXPECT_EQ(bonusAt - music, 181);  // 180 frames of the announcement, then the switch
    EXPECT_EQ(panel()->button(QuibloButtons::LINE1)->name().value_or(""), "ROPE");
    const auto screens = playRound();
    EXPECT_EQ(screens, (std::vector<int>{GameShell::BONUS, GameShell::SUPER, GameShell::MAIN}));
    const int64_t prize = (35 + 20) * 9;
    EXPECT_EQ(machine()->getWin(), prize);
    // The scripted replies left the server's account alone; it holds the prize as its model would,
    // and the take pays it.
    const int64_t credit = math.session(1)->credit;
    math.holdWin(1, prize);
    for (n = 0; n < 8000 && machine()->getCredit() < credit + prize; ++n) frame();
    EXPECT_EQ(machine()->getCredit(), credit + prize);
    EXPECT_EQ(rounds(), (Lines{"BONS", "GETW", "SBNS", "GETW", "TAKE"}));
    // The games' sounds reach the machine's sound channel.
    for (const char* s : {"bonus_eat", "bonus_raise", "move_num_bonus", "sbns_music", "sbns_open", "sbns_win"})
        EXPECT_GT(sounds->playCount(s), 0u) << s;
    EXPECT_EQ(sounds->playCount("bonus_hit"), 0u);
}

TEST_F(BBOnTheMachine, SixValuesNeverLeadToTheSuperGameAndAnEmptySuperReplyEndsInTheRecovery) {
    start();
    math.script("ROTA", devserver::ScriptStep::reply("ROTA 1:2:3 2:3:4 0:0:0 4:5:6 5:6:7 B:0"));
    math.script("BONS", devserver::ScriptStep::reply("BONS 5 5 5 5 5 5"));
    tap(QuibloButtons::START);
    for (int n = 0; n < 2000 && machine()->subgame() != GameShell::BONUS; ++n) frame();
    const auto screens = playRound();
    EXPECT_EQ(screens, (std::vector<int>{GameShell::BONUS, GameShell::MAIN}));
    const Lines sent = rounds();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SBNS"), 0);
    EXPECT_EQ(machine()->getWin(), 25 * 9);
    EXPECT_EQ(sounds->playCount("sbns_music"), 0u);
    // A super game whose reply is empty: the machine resets the session and comes back to MAIN.
    math.holdWin(1, 25 * 9);
    for (int n = 0; n < 4000 && machine()->getWin() > 0; ++n) frame();
    math.script("SBNS", devserver::ScriptStep::reply("SBNS"));
    machine()->setGame(GameShell::SUPER);
    for (int n = 0; n < 400 && !receivedCommand(1, "GTRE"); ++n) frame();
    for (int n = 0; n < 400 && machine()->subgame() != GameShell::MAIN; ++n) frame();
    EXPECT_EQ(machine()->subgame(), GameShell::MAIN);
    EXPECT_EQ(sentOf({"SBNS", "RESE"}), (Lines{"SBNS", "RESE"}));
}

}  // namespace

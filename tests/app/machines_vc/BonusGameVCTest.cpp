/*
 * Plays the VC bonus game on its own, with a shell that records what the game sends, switches to
 * and logs. A BONS reply holds three indicators as level:total and then the box values in the
 * order of picking, whichever boxes are picked. start() resets the game and hands it such a reply,
 * and playUntil() and playOut() then run frames and pick boxes by themselves. start() expects BONS
 * to be the only line sent so far, so a test that plays several rounds clears the sent lines, and
 * the recorded switches too, before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/slots/machines/vc/myBonusGameVC.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/SlotMath.h"
#include "tests/app/machines_vc/VCScreens.h"

namespace {

using app::myBonusGameVC;
using app::QuibloButtons;
using vctest::glyphs;
using vctest::Lines;

class VCBonusGame : public vctest::VCScreenWorld {
protected:
    rt::Clip* clip = nullptr;
    // Works on the clip, which the stage owns, and on the shell of the base fixture, so both have
    // to outlive it.
    std::unique_ptr<myBonusGameVC> bonus;

    void SetUp() override {
        VCScreenWorld::SetUp();
        clip = &stage.root().add(library.create("BonusGameVC", "bonus"));
        bonus = std::make_unique<myBonusGameVC>(clip, main.get());
    }
    // remove() runs while the clip and the shell that the game was built on still exist.
    void TearDown() override { bonus->remove(); }

    rt::Clip* part(const std::string& name) const { return clip->childClip(name); }
    // A box prize has two places and an indicator total five. Unused places on the left read as
    // spaces, so a prize of 1 is " 1".
    std::string prize(int box) const { return glyphs(part("prize" + std::to_string(box)), 2); }
    std::string total(int ind) const { return glyphs(part("indPrize" + std::to_string(ind)), 5); }
    // Started on the reply; each pick by the button of the first closed box.
    void start(const std::string& reply) {
        bonus->reset();
        ASSERT_EQ(main->sent, Lines{"BONS"});
        bonus->onMath("BONS", reply);
    }
    void pickFirstClosed() {
        // Ids 0 to 4 belong to boxes 1 to 5. An opened box's button stays disabled while the next
        // pick is offered, so the lowest enabled id is the first closed box. If no button is
        // enabled, nothing is picked.
        for (uint32_t id = 0; id < 5; ++id) {
            if (panel->isEnabled(id)) {
                hold(*bonus, id);
                return;
            }
        }
    }
    // Played until the game is in the mode, picking whenever it waits for a pick.
    void playUntil(int mode) {
        // until gives the number of frames it ran, and a negative result means that the condition
        // was not met in time.
        ASSERT_GE(until(*bonus,
                        [&] {
                            // The condition itself does the picking. When WAIT is the mode asked
                            // for it must not pick, because the pick would leave the very mode the
                            // caller wants to stop in.
                            if (bonus->mode() == myBonusGameVC::WAIT && mode != myBonusGameVC::WAIT) pickFirstClosed();
                            return bonus->mode() == mode;
                        }),
                  0);
    }
    // Played to the switch, picking whenever the game waits for a pick.
    void playOut() {
        ASSERT_GE(until(*bonus,
                        [&] {
                            if (bonus->mode() == myBonusGameVC::WAIT) pickFirstClosed();
                            return !main->switched.empty();
                        }),
                  0);
    }
};

// Value 1 is the tongs: it counts as a box prize and also raises indicator 1 from level 4 to 5,
// which is full. The indicator's total is paid in credits and the boxes in total bets of 9, so the
// win ends at 918 + (1 + 5) * 9 = 972.
TEST_F(VCBonusGame, TheWorkedExampleFillsTheTongsIndicatorPaysItInCreditsAndCountsTheBoxes) {
    main->win = 0;
    start("4:900 0:0 0:0 1 5");
    // An indicator's frame is its level plus one, so level 0 stands on frame 1.
    EXPECT_EQ(part("ind1")->currentFrame(), 5);  // level 4
    EXPECT_EQ(total(1), "  900");
    frame(*bonus);
    EXPECT_EQ(panel->button(QuibloButtons::LINE9)->name().value_or(""), "BOX");
    ASSERT_TRUE(panel->isEnabled(QuibloButtons::LINE9));
    pickFirstClosed();
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() == myBonusGameVC::PRIZE; }), 0);
    EXPECT_EQ(part("box1")->currentLabel(), "blowTong");
    EXPECT_EQ(prize(1), " 1");
    EXPECT_EQ(part("back1")->currentLabel(), "show");
    EXPECT_EQ(total(1), "  900");  // the amount shows with the level
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() == myBonusGameVC::MOVE_IND_WIN_BEGIN; }), 0);
    EXPECT_EQ(part("ind1")->currentFrame(), 6);  // level 5
    EXPECT_EQ(total(1), "  918");                // 900 + 2 x total bet
    EXPECT_NE(std::find(main->log.begin(), main->log.end(), "sound bonus_full"), main->log.end());
    frame(*bonus);
    ASSERT_EQ(main->sent, (Lines{"BONS", "GETW"}));
    // Entry 1 is the first GETW. It goes out before any credit of the indicator is added to the
    // win.
    EXPECT_EQ(main->winAtSend[1], 0);
    // The 90-frame pause, then the total counted one credit a unit.
    const size_t at = wins.size();
    ASSERT_GE(until(*bonus, [&] { return main->win > 0; }), 0);
    // 90 frames of pause, and then 20 until the counter's first step.
    EXPECT_GE(wins.size() - at, 90u + 20u);
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() != myBonusGameVC::MOVE_IND_WIN; }), 0);
    EXPECT_EQ(main->win, 918);
    EXPECT_EQ(part("ind1")->currentFrame(), 1);
    EXPECT_EQ(total(1), "    0");
    EXPECT_EQ(bonus->level(0), 0);
    playOut();
    EXPECT_EQ(part("box2")->currentLabel(), "hide");  // counted and taken away
    // One GETW for the full indicator and a second for the count of the boxes.
    EXPECT_EQ(main->sent, (Lines{"BONS", "GETW", "GETW"}));
    EXPECT_EQ(main->win, 918 + (1 + 5) * 9);
    EXPECT_EQ(main->switched, std::vector<int>{app::IGameShell::MAIN});
}

// In the first case 5 + 10 + 15 + 20 + 25 = 75, and the sixth value finds no box left. In the
// second, 7 has no item and leaves its box on "stop" but still counts, so 7 + 2 + 3 = 12, and the
// 0 ends the picking with box 5 closed. A negative value acts like the 0: it ends the picking and
// counts nothing.
TEST_F(VCBonusGame, TheItemOfEachValueShowsInTheBoxAndEveryWinningValueCountsInTotalBets) {
    struct Case {
        const char* reply;
        std::vector<const char*> labels;  // the boxes' item labels after the picks
        int64_t counted;                  // total bets
    };
    for (const Case& c :
         {Case{"0:0 0:0 0:0 5 10 15 20 25 30", {"blowClock", "blowHammer", "blowJack", "blowLamp", "blowWheel"}, 75},
          Case{"0:0 0:0 0:0 7 2 3 0", {"stop", "blowSledge", "blowSaw", "loseEnd", "play5"}, 12},
          Case{"0:0 0:0 0:0 -4", {"loseEnd", "play2", "play3", "play4", "play5"}, 0}}) {
        SCOPED_TRACE(c.reply);
        main->switched.clear();
        main->sent.clear();
        main->win = 10;
        start(c.reply);
        std::vector<std::string> seen(5);
        ASSERT_GE(until(*bonus,
                        [&] {
                            if (bonus->mode() == myBonusGameVC::WAIT) pickFirstClosed();
                            // The labels are taken before the count starts, because a box that has
                            // been counted is hidden and would no longer show its item.
                            if (bonus->mode() == myBonusGameVC::MOVE_WIN_BEGIN)
                                for (int i = 0; i < 5; ++i)
                                    seen[static_cast<size_t>(i)] = part("box" + std::to_string(i + 1))->currentLabel();
                            return !main->switched.empty();
                        }),
                  0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], c.labels[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(main->win, 10 + c.counted * 9);
        // Values 2 and 3 only raise their indicators from 0 to 1, so no indicator is paid and the
        // single GETW is the one for the boxes.
        EXPECT_EQ(main->sentCount("GETW"), 1u);
        EXPECT_EQ(main->sentCount("BONS"), 1u);
    }
}

TEST_F(VCBonusGame, FivePicksEndThePickingAndNoSixthIsOffered) {
    start("0:0 0:0 0:0 5 5 5 5 5 5");
    int offers = 0;
    ASSERT_GE(until(*bonus,
                    [&] {
                        if (bonus->mode() == myBonusGameVC::WAIT) {
                            ++offers;
                            pickFirstClosed();
                        }
                        // The range check relies on the modes being numbered in order from
                        // MOVE_WIN_BEGIN to FINISH.
                        return bonus->mode() >= myBonusGameVC::MOVE_WIN_BEGIN && bonus->mode() <= myBonusGameVC::FINISH;
                    }),
              0);
    EXPECT_EQ(offers, 5);
    for (uint32_t id = 0; id <= QuibloButtons::START; ++id) EXPECT_FALSE(panel->isEnabled(id));
}

// Both passes play the same losing reply. Only the shell's second flag differs, and it sends the
// game on to SUPER instead of MAIN.
TEST_F(VCBonusGame, AnEmptyFirstBoxCountsNothingAndLeavesSixtyFramesAfterTheCountingBegins) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        main->switched.clear();
        main->sent.clear();
        main->second = second;
        main->win = 0;
        start("0:0 0:0 0:0 0");
        playUntil(myBonusGameVC::MOVE_WIN_BEGIN);
        EXPECT_EQ(part("box1")->currentLabel(), "loseEnd");
        EXPECT_NE(std::find(main->log.begin(), main->log.end(), "sound bonus_lose"), main->log.end());
        frame(*bonus);  // the counting begins: GETW
        EXPECT_EQ(main->sent, (Lines{"BONS", "GETW"}));
        const int n = until(*bonus, [&] { return !main->switched.empty(); });
        // One frame finds nothing to count; FINISH counts 60 down and leaves on the next.
        EXPECT_EQ(n, 1 + 60 + 1);
        EXPECT_EQ(main->switched, std::vector<int>{second ? app::IGameShell::SUPER : app::IGameShell::MAIN});
        EXPECT_EQ(main->win, 0);
    }
}

// Value 2 raises indicator 2 from level 2 to 3 and adds three total bets to it, where the tongs
// add two to theirs. The rise shows only when PRIZE is over, so the old level and total are
// checked first.
TEST_F(VCBonusGame, AToolBelowFullChangesOnlyItsIndicatorWhenItRises) {
    main->totalBet = 9;
    start("1:50 2:10 0:0 2 0");
    playUntil(myBonusGameVC::PRIZE);
    EXPECT_EQ(part("ind2")->currentFrame(), 3);
    EXPECT_EQ(total(2), "   10");
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() != myBonusGameVC::PRIZE; }), 0);
    EXPECT_EQ(part("ind2")->currentFrame(), 4);  // level 3
    EXPECT_EQ(total(2), "   37");                // 10 + 3 x 9
    EXPECT_EQ(part("ind1")->currentFrame(), 2);
    EXPECT_EQ(total(1), "   50");
    // GETW is sent early only for a full indicator, and level 3 is below that.
    EXPECT_EQ(main->sentCount("GETW"), 0u);
    playOut();
    EXPECT_EQ(main->win, 2 * 9);  // the tool's own value; the indicator pays only when full
}

// 123456 needs six places where the total has five, and 100 needs three where the prize has two.
// Only the display gives up: the win still grows by 100 * 9 = 900.
TEST_F(VCBonusGame, ValuesWiderThanTheirCellsShowQuestionMarksButCountInFull) {
    main->win = 0;
    start("0:123456 0:0 0:0 100 0");
    EXPECT_EQ(total(1), "?????");
    playUntil(myBonusGameVC::SHOW_WIN);
    EXPECT_EQ(prize(1), "??");
    EXPECT_EQ(part("box1")->currentLabel(), "stop");  // no item of its own
    playOut();
    EXPECT_EQ(main->win, 900);
}

// The replies fail in different ways: missing parts, no values, something that is not a number, a
// double space, wrong colons, a negative level or too many digits. Level 5 is refused as well,
// since an indicator that reaches it is paid and goes back to 0 within the same game.
TEST_F(VCBonusGame, MalformedRepliesEndInTheErrorRecoveryAndReadNothingMore) {
    for (const char* reply :
         {"", "0:0 0:0 0:0", "0:0 0:0 x:0 5", "0:0 0:0 0:0 x", "0:0 0:0 0:0 5  10", "1 2 3 4", "5:0 0:0 0:0 5",
          "0:1234567890 0:0 0:0 5", "0:0:0 0:0 0:0 5", "-1:0 0:0 0:0 5", "0:0 0:0 0:0 12345678901"}) {
        SCOPED_TRACE(reply);
        main->errors.clear();
        bonus->reset();
        bonus->onMath("BONS", reply);
        EXPECT_EQ(main->errors, std::vector<std::string>{myBonusGameVC::BONS_ERROR});
        EXPECT_EQ(part("ind1")->currentFrame(), 1);
        // Blank and not "    0", even for replies whose first indicator is well formed. A reply is
        // therefore checked to its end before any of it is shown.
        EXPECT_EQ(total(1), "     ");
        frame(*bonus);
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
        bonus->onMath("BONS", "0:0 0:0 0:0 5");  // a late reply changes nothing
        frame(*bonus);
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
    }
}

TEST_F(VCBonusGame, AClickedBoxShowsTheFirstValueAndAnOpenedBoxTakesNoSecondPick) {
    start("0:0 0:0 0:0 10 5 0");
    frame(*bonus);
    ASSERT_TRUE(stage.tap("bonus/box4"));
    EXPECT_EQ(main->count("sound button_click"), 1u);
    // The tap closes the offer at once, without waiting for the next frame, so a second box cannot
    // be picked along with the first.
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() == myBonusGameVC::WAIT; }), 0);
    // Box 4 was picked first and so gets the first value, 10.
    EXPECT_EQ(prize(4), "10");
    EXPECT_EQ(part("box4")->currentLabel(), "blowHammer");
    EXPECT_FALSE(panel->isEnabled(3));
    EXPECT_TRUE(panel->isEnabled(0));
    stage.tap("bonus/box4");
    // A tap on the opened box neither leaves WAIT nor adds a click sound.
    EXPECT_EQ(bonus->mode(), myBonusGameVC::WAIT);
    EXPECT_EQ(main->count("sound button_click"), 1u);
}

TEST_F(VCBonusGame, TheBoxesIdleSixFramesApartAndAutoplayTakesThemInOrder) {
    bonus->reset();
    for (int i = 1; i <= 5; ++i) {
        const rt::Clip* b = part("box" + std::to_string(i));
        EXPECT_EQ(b->currentLabel(), "play" + std::to_string(i));
        // Each box has its own run of 48 frames in the clip and starts 6 frames further into it
        // than the box before. Box 3, for example, stands on 1 + 96 + 12 = 109.
        EXPECT_EQ(b->currentFrame(), 1 + 48 * (i - 1) + 6 * (i - 1));
    }
    main->autoPlayOn = true;
    bonus->onMath("BONS", "0:0 0:0 0:0 5 0");
    std::vector<int> opened;
    ASSERT_GE(until(*bonus,
                    [&] {
                        for (int i = 1; i <= 5; ++i)
                            if (part("box" + std::to_string(i))->currentLabel().rfind("play", 0) != 0 &&
                                std::find(opened.begin(), opened.end(), i) == opened.end())
                                opened.push_back(i);
                        return !main->switched.empty();
                    }),
              0);
    // The second value is 0, so autoplay stops after box 2.
    EXPECT_EQ(opened, (std::vector<int>{1, 2}));
    for (uint32_t id = 0; id < 5; ++id) EXPECT_FALSE(panel->isEnabled(id));
}

TEST_F(VCBonusGame, AButtonHeldWhenTheReplyComesOpensOneFrameAfterTheOfferAndTheLowerIdWins) {
    bonus->reset();
    // Pressed in the order 3, 2 so that the test can tell the lower id from the earlier press. Id
    // 2 is box 3.
    panel->press(3);
    panel->press(2);
    frame(*bonus);
    EXPECT_EQ(bonus->mode(), myBonusGameVC::INIT);  // no reply yet: nothing opens
    bonus->onMath("BONS", "0:0 0:0 0:0 5 5");
    frame(*bonus);  // the offer enables the buttons
    EXPECT_EQ(bonus->mode(), myBonusGameVC::WAIT);
    frame(*bonus);
    EXPECT_EQ(bonus->mode(), myBonusGameVC::OPEN);
    // OPEN is only entered on the frame before; the box starts its animation on this one.
    frame(*bonus);
    EXPECT_EQ(part("box3")->currentLabel(), "blowStart");
    EXPECT_EQ(part("box4")->currentLabel(), "play4");
    panel->release(3);
    panel->release(2);
}

// The lift needs an open offer, a closed box and a player who picks by hand. The steps below take
// these away in turn: before the reply, after the pick, on an opened box and under autoplay.
TEST_F(VCBonusGame, AClosedBoxRisesUnderThePointerWhileThePickIsOpen) {
    auto over = [&](const char* path) {
        // The bounds are read anew on each call, because a lifted box has moved.
        const rt::ArtRect b = stage.find(path)->globalBounds();
        stage.pointerMove(b.x + b.width / 2, b.y + b.height / 2);
    };
    auto away = [&] { stage.pointerMove(-100, -100); };
    rt::Clip* box2 = part("box2");
    rt::Clip* box4 = part("box4");
    const double top2 = box2->y(), top4 = box4->y();
    bonus->reset();
    over("bonus/box2");
    EXPECT_EQ(box2->y(), top2);  // no reply yet: no pick, no look
    away();
    bonus->onMath("BONS", "0:0 0:0 0:0 5 10 0");
    frame(*bonus);
    over("bonus/box2");
    EXPECT_EQ(box2->y(), top2 - myBonusGameVC::HOVER_LIFT);
    away();
    EXPECT_EQ(box2->y(), top2);
    // The box is lifted again before the tap, so the next check shows that the pick itself lowers
    // it.
    over("bonus/box2");
    ASSERT_TRUE(stage.tap("bonus/box2"));
    EXPECT_EQ(box2->y(), top2);  // picked: the look goes with the pick
    ASSERT_GE(until(*bonus, [&] { return bonus->mode() == myBonusGameVC::WAIT; }), 0);
    over("bonus/box2");
    EXPECT_EQ(box2->y(), top2);  // opened: no look
    over("bonus/box4");
    EXPECT_EQ(box4->y(), top4 - myBonusGameVC::HOVER_LIFT);
    away();
    main->autoPlayOn = true;
    bonus->reset();
    bonus->onMath("BONS", "0:0 0:0 0:0 5 10 0");
    frame(*bonus);
    over("bonus/box4");
    EXPECT_EQ(box4->y(), top4);
}

// The server credits its own account when it answers BONS, and the game has to reach the same win
// from the reply alone. Both wins start each round at 0 so that they can be compared directly.
TEST_F(VCBonusGame, WithTheDevServersDrawTheWinGrowsByWhatTheServerCredits) {
    const devserver::SlotMath slotMath(devserver::SlotDesign::forGame("VORRICK"));
    devserver::SlotMath::Random draws(17);
    devserver::SlotAccount a;  // one account: its indicators carry over from game to game
    a.bet = 2;
    // Nine times the account's bet of 2, so both sides count in the same total bet.
    main->totalBet = 18;
    int filled = 0;  // games in which an indicator paid its total
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        a.bonusPending = true;
        a.state = 2;
        a.win = 0;
        main->win = 0;
        main->switched.clear();
        main->sent.clear();
        const auto reply = slotMath.answer(a, "BONS", "", draws);
        ASSERT_TRUE(reply && reply->rfind("BONS ", 0) == 0);
        // Drops the leading "BONS " of five characters, since onMath takes the command and its
        // arguments separately.
        start(reply->substr(5));
        // The log is not cleared between rounds, so a full indicator shows as a rise in the count
        // during this game.
        const size_t fullBefore = main->count("sound bonus_full");
        playOut();
        EXPECT_EQ(main->win, a.win) << *reply;
        // Adds at most 1 per game, however many indicators filled in it.
        filled += main->count("sound bonus_full") > fullBefore;
    }
    // Makes sure the payout of a full indicator was really among the games compared. A change to
    // the server's draws can make this fail although the game still counts correctly.
    EXPECT_GT(filled, 0);
}

}  // namespace

/*
 * Plays BB's rope bonus and its super game against a recording shell, with the math reply handed
 * in by the test. A round begins with reset, which asks for the values; onMath delivers them, and
 * frames then carry the screen through its modes until it switches the shell to the next game. The
 * shell's log, the win noted for each frame and the mode noted for each frame are the evidence for
 * order and timing. The drawing tests at the end reuse the same fixture and compare rendered
 * pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/slots/frame/MathLine.h"
#include "app/slots/machines/bb/BonusGameBB.h"
#include "app/slots/machines/bb/SuperGameBB.h"
#include "devserver/BrambloMath.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines/BonusScreens.h"

namespace {

using app::BonusGameBB;
using app::IGameShell;
using app::QuibloButtons;
using app::SuperGameBB;
using Lines = std::vector<std::string>;

using slottest::glyphs;

class BBBonusGames : public slottest::BonusScreens<BonusGameBB, SuperGameBB> {
protected:
    BBBonusGames() : BonusScreens({"BonusGameBB", "SuperGameBB", "rope", "", 2, 4000}) {}

    // Looked up anew on each call through "pos", the clip that carries the mascot from place to
    // place.
    rt::Clip* tamrik() const { return bonusClip->findClip("pos/tamrik"); }
};

TEST_F(BBBonusGames, HelmetZerosAndTheNumberOfValuesDecideThePicksTheCountAndTheSuperGame) {
    struct Case {
        const char* reply;
        // Becomes the shell's flag before the round starts; any value above 0 grants a single
        // helmet.
        uint64_t fuse;
        int64_t counted;  // total bets added to the win
        size_t picks;     // ropes pulled
        int next;
    };
    // Values add up until a hit that no helmet takes. Reply "0 10 5 10 5" with the flag set loses
    // the helmet on the 0 and counts 10 + 5 + 10 + 5 = 30. The super game needs exactly five
    // values and no unsaved hit, so four or six values lead back to the main game.
    const Case cases[] = {
        {"5 10 5 10 5", 0, 35, 5, IGameShell::SUPER},
        {"0 10 5 10 5", 1, 30, 5, IGameShell::SUPER},  // the helmet takes the first hit
        {"0 0 5 10 5", 1, 0, 2, IGameShell::MAIN},     // the second hit ends the picking
        {"10 0", 0, 10, 2, IGameShell::MAIN},
        {"5 5 5 5 5 5", 0, 25, 5, IGameShell::MAIN},  // six values: never the super game
        {"5 5 5 5 0", 1, 20, 5, IGameShell::SUPER},   // the helmet lost on the fifth value
        {"5 5 5 5", 1, 20, 5, IGameShell::MAIN},      // the missing fifth value is a hit
        {"5 0 5 5 5", 0, 5, 2, IGameShell::MAIN},
        {"0 5 5 5 5", 2, 20, 5, IGameShell::SUPER},
        {"0 0 5 5 5", 2, 0, 2, IGameShell::MAIN},  // a flag above 1 is still one helmet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " fuse " + std::to_string(c.fuse));
        clear();
        main->win = 0;
        main->fuse = c.fuse;
        // With autoplay on, the screen pulls the ropes itself and no input is needed.
        main->autoPlayOn = true;
        playBonus(c.reply);
        // A value is worth that many total bets of 9, so 35 counted gives 315.
        EXPECT_EQ(main->win, c.counted * 9);
        EXPECT_EQ(main->switched, std::vector<int>{c.next});
        // Each pull stops the sounds once, which makes this count the number of ropes pulled.
        EXPECT_EQ(main->count("stopAllSounds"), c.picks);
        EXPECT_EQ(main->count("sound sbns_music"), c.next == IGameShell::SUPER ? 1u : 0u);
        EXPECT_EQ(main->sent, (Lines{"BONS", "GETW"}));
        EXPECT_EQ(main->winAtSend[1], 0);  // GETW before any counting
        // The dev server counts the same.
        std::vector<int64_t> values;
        for (const auto& f : app::MathLine::fields(c.reply)) values.push_back(std::stoll(f));
        // The flag is reduced to yes or no here as well, so 2 and 1 must give the same outcome on
        // both sides. A rule changed on one side only fails at this point.
        const auto o = devserver::BrambloRules::outcome(values, c.fuse > 0);
        EXPECT_EQ(o.counted, c.counted);
        EXPECT_EQ(o.super, c.next == IGameShell::SUPER);
    }
}

TEST_F(BBBonusGames, PicksRevealTheValuesInReplyOrderWhicheverRopeIsChosenAndCountThemInThatOrder) {
    main->win = 40;
    playBonus("5 10 15 20 25", {4, -2, 0, -4, 2});
    EXPECT_EQ(main->switched, std::vector<int>{IGameShell::SUPER});
    // 5 + 10 + 15 + 20 + 25 is 75 total bets, so the win ends at 40 + 675 = 715.
    EXPECT_EQ(main->win, 40 + 75 * 9);
    // Each step adds one total bet; the values are reached one after the other in pick order.
    int64_t sum = 40;
    size_t at = 0;
    for (int64_t v : {5, 10, 15, 20, 25}) {
        sum += v * 9;
        // The running sums are 85, 175, 310, 490 and 715. Each search starts where the last one
        // ended, so they must turn up one after the other in time.
        const auto it = std::find(wins.begin() + static_cast<long>(at), wins.end(), sum);
        ASSERT_NE(it, wins.end()) << v;
        at = static_cast<size_t>(it - wins.begin());
    }
    // Between two frames the win stands still or grows by one total bet; it never jumps or falls.
    for (size_t i = 1; i < wins.size(); ++i) EXPECT_TRUE(wins[i] == wins[i - 1] || wins[i] - wins[i - 1] == 9);
    // Rope 5 was pulled first and kept its value; every count ends on "0".
    for (int i = 0; i < 5; ++i) EXPECT_EQ(prizeShown(i), " 0") << i;
    EXPECT_EQ(main->count("sound button_click"), 2u);
    EXPECT_EQ(main->count("sound bonus_eat"), 5u);
    EXPECT_EQ(main->count("sound bonus_raise"), 5u);
    EXPECT_EQ(main->count("sound bonus_hit"), 0u);
}

TEST_F(BBBonusGames, ThePanelNamesTheRopesAndOffersOnlyTheClosedOnesOnceTheReplyIsThere) {
    bonus->reset();
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(panel->button(i)->name().value_or(""), "ROPE");
        EXPECT_FALSE(panel->isEnabled(i));
    }
    // Thirty frames without a reply show that waiting alone never opens the pick.
    for (int i = 0; i < 30; ++i) frame(*bonus);
    EXPECT_EQ(bonus->mode(), BonusGameBB::INIT);  // no reply: no pick
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
    bonus->onMath("BONS", "7 8");
    // The bonus offers its buttons in a frame, not in onMath, so this step is needed before the
    // panel is read.
    frame(*bonus);
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE9));
    ASSERT_TRUE(stage.tap("bonus/rope3"));
    // The tap starts the pull at once, with no frame in between, and the panel is closed in the
    // same step.
    EXPECT_EQ(bonus->mode(), BonusGameBB::OPEN);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE1));
    EXPECT_EQ(bonusClip->childClip("pos")->currentFrame(), 3);
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::INIT; }));
    // Reaching INIT again does not yet offer the ropes; the following frame does.
    frame(*bonus);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE5));  // rope 3 is pulled
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE7));
    // Index 2 is rope 3. It shows 7 because it was the first pick, and the first pick takes the
    // first value.
    EXPECT_EQ(prizeShown(2), " 7");
    // A click on the pulled rope does nothing; holding two buttons pulls the lower id.
    stage.tap("bonus/rope3");
    EXPECT_EQ(bonus->mode(), BonusGameBB::WAIT);
    panel->press(3);
    panel->press(1);
    frame(*bonus);
    EXPECT_EQ(bonus->select(), 1);
    panel->release(3);
    panel->release(1);
}

TEST_F(BBBonusGames, AClosedRopeAndABoardLookDifferentUnderThePointerWhileThePickIsOpen) {
    auto over = [&](const char* path) {
        // The bounds are read on each call because the look itself scales or moves the clip.
        const rt::ArtRect b = stage.find(path)->globalBounds();
        stage.pointerMove(b.x + b.width / 2, b.y + b.height / 2);
    };
    rt::Clip* rope3 = bonusClip->childClip("rope3");
    superClip->setVisible(false);  // above the bonus screen
    bonus->reset();
    over("bonus/rope3");
    EXPECT_EQ(rope3->scaleX(), 1);  // no reply yet: no pick, no look
    // Leaving the rope first makes the next move a fresh entry, now with the pick open.
    stage.pointerMove(-100, -100);
    bonus->onMath("BONS", "5 5");
    frame(*bonus);
    over("bonus/rope3");

    EXPECT_GT(rope3->scaleX(), 1);
    stage.pointerMove(-100, -100);
    EXPECT_EQ(rope3->scaleX(), 1);
    // The pointer rests on the rope again, so the scale is raised before the tap and the check
    // after it means something.
    over("bonus/rope3");
    ASSERT_TRUE(stage.tap("bonus/rope3"));
    EXPECT_EQ(rope3->scaleX(), 1);  // picked: the look goes with the pick
    superClip->setVisible(true);
    bonusClip->setVisible(false);
    rt::Clip* board = superClip->childClip("tablo1");
    // The resting height, taken before reset, is what the board must return to.
    const double top = board->y();
    super->reset();
    super->onMath("SBNS", "5");
    over("super/tablo1");
    // A smaller y is higher on the screen: the board lifts under the pointer. No frame was needed
    // after onMath here, unlike in the bonus.
    EXPECT_LT(board->y(), top);
    stage.pointerMove(-100, -100);
    EXPECT_EQ(board->y(), top);
    over("super/tablo1");
    ASSERT_TRUE(stage.tap("super/tablo1"));
    EXPECT_EQ(board->y(), top);
}

TEST_F(BBBonusGames, TheRopeFollowsThePullAndTheObjectFallsCatchesAndRisesOnItsFrames) {
    struct Case {
        const char* reply;
        int catchFrame;  // the frame of the fall on which the mascot catches or is hit
        int endFrame;    // the frame of the fall after which the object is gone
    };
    for (const Case c : {Case{"10", 19, 33}, Case{"0", 27, 35}}) {
        SCOPED_TRACE(c.reply);
        clear();
        main->autoPlayOn = true;
        bonus->reset();
        bonus->onMath("BONS", c.reply);
        rt::Clip* rope = bonusClip->childClip("rope1");
        ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::OPEN; }));
        // The frame on which the pull begins; the offsets below are measured from it, so they hold
        // wherever the label lies in the timeline.
        const int base = tamrik()->currentFrame();
        EXPECT_EQ(tamrik()->currentLabel(), "pull");
        std::vector<std::string> ropeAt;
        while (bonus->mode() == BonusGameBB::OPEN) {
            frame(*bonus);
            const int d = tamrik()->currentFrame() - base;
            // Picks the offsets around the changes: the rope still swings on 15 and follows from
            // 16. A "-" after the label marks a hidden rope, which is first seen on offset 56.
            if (d == 15 || d == 16 || d == 32 || d == 40 || d == 56)
                ropeAt.push_back(std::to_string(d) + ":" + rope->currentLabel() + (rope->visible() ? "" : "-"));
        }
        EXPECT_EQ(ropeAt, (Lines{"15:swing", "16:pull", "32:pulled1", "40:pulled2", "56:pulled2-"}));
        frame(*bonus);  // END_OPEN
        EXPECT_EQ(bonus->mode(), BonusGameBB::PRIZE);
        EXPECT_EQ(bonusClip->childClip("pos")->currentFrame(), 2);
        rt::Clip* object = bonusClip->childClip("prize");
        EXPECT_EQ(object->x(), 128);
        EXPECT_EQ(object->y(), -96);
        // A value other than 0 drops a "banan"; a 0 drops one of the hard objects.
        const bool banana = std::string(c.reply) != "0";
        EXPECT_EQ(bonus->object() == "banan", banana) << bonus->object();
        int caught = 0, gone = 0;
        for (int k = 1; k <= 60 && bonus->mode() == BonusGameBB::PRIZE; ++k) {
            // Clearing the log before each frame ties a sound to the frame that made it, so a hit
            // counts as caught on frame k and not later.
            main->log.clear();
            frame(*bonus);
            if (!caught && (tamrik()->currentLabel() == "swal" || main->count("sound bonus_hit"))) caught = k;
            if (bonus->mode() != BonusGameBB::PRIZE) gone = k;
        }
        EXPECT_EQ(caught, c.catchFrame);
        EXPECT_EQ(gone, c.endFrame);
        EXPECT_EQ(object->currentLabel(), "hide");
        if (!banana) {
            EXPECT_EQ(tamrik()->currentLabel(), "blow");
            // A hit leaves no number to raise, so the rest of the check is for a caught value
            // only.
            continue;
        }
        // The log was last cleared before the final frame of the fall, so this eat sound belongs
        // to the frame on which the object disappears.
        EXPECT_EQ(main->count("sound bonus_eat"), 1u);
        ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::SHOW_WIN; }));
        EXPECT_EQ(tamrik()->currentLabel(), "tongue");
        rt::Clip* number = bonusClip->childClip("prize1");
        EXPECT_EQ(number->y(), 240);
        std::vector<double> tops;
        while (bonus->mode() == BonusGameBB::SHOW_WIN) {
            frame(*bonus);
            // Stored after the step, so tops[k] is the height after k + 1 frames. The number
            // starts from 240 and comes to rest at 160 after the 90th.
            tops.push_back(number->y());
        }
        ASSERT_EQ(tops.size(), 90u);
        EXPECT_EQ(tops[12], 103);  // the 13th frame: the lowest point
        EXPECT_EQ(tops[32], 181);  // the 33rd: back above the rest
        EXPECT_EQ(tops[89], 160);
        EXPECT_EQ(prizeShown(0), "10");
    }
}

TEST_F(BBBonusGames, TheHelmetLookFollowsTheFlagAtResetAndIsLostWithTheFirstHit) {
    // The flag is set before reset because reset is where the screen takes its helmet from it.
    main->fuse = 1;
    main->autoPlayOn = true;
    bonus->reset();
    // Labels ending in F are the looks with the helmet; the same labels without it follow once it
    // is lost.
    EXPECT_EQ(tamrik()->currentLabel(), "blinkF");
    EXPECT_EQ(bonus->helmet(), 1u);
    bonus->onMath("BONS", "0 5");
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::OPEN; }));
    EXPECT_EQ(tamrik()->currentLabel(), "pullF");
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::LOSE; }));
    EXPECT_EQ(tamrik()->currentLabel(), "blowF");
    // A saved hit passes through LOSE but leads back to INIT, so picking goes on. The helmet is
    // gone by then.
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::INIT; }));
    EXPECT_EQ(bonus->helmet(), 0u);
    EXPECT_EQ(tamrik()->currentLabel(), "blink");
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::OPEN; }));
    EXPECT_EQ(tamrik()->currentLabel(), "pull");
    EXPECT_EQ(main->fuse, 1u);  // the shell's flag stays
    // The third pick (missing value) is a hit without the helmet: stars, and the count.
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::MOVE_WIN_BEGIN; }));
    EXPECT_TRUE(bonus->lost());
    EXPECT_EQ(tamrik()->currentLabel(), "stars");
    ASSERT_TRUE(until(*bonus, [&] { return !main->switched.empty(); }));
    EXPECT_EQ(tamrik()->currentLabel(), "stars");
    // Only the 5 counts: 5 * 9 = 45. The 0 and the missing third value make the two hit sounds.
    EXPECT_EQ(main->win, 45);
    EXPECT_EQ(main->count("sound bonus_hit"), 2u);
}

TEST_F(BBBonusGames, CountingPausesThirtyFramesBeforeEachValueAndLeavesSixtyFramesAfterTheMusic) {
    main->autoPlayOn = true;
    // Each value of 1 is counted in a single step, so the distance between two steps is the whole
    // wait for one value.
    playBonus("1 1 1 1 1");
    // GETW, then 30 frames of pause and the counter's first step on its 20th update.
    std::vector<size_t> steps;
    // wins has one entry per frame, so an index where it changes is the frame of a count step.
    for (size_t i = 1; i < wins.size(); ++i)
        if (wins[i] != wins[i - 1]) steps.push_back(i);
    ASSERT_EQ(steps.size(), 5u);
    const int finish = framesBetween(BonusGameBB::FINISH, -1);
    EXPECT_EQ(finish, 60);
    // One frame to move on, 30 of pause and 20 updates of the counter make 51 frames from step to
    // step.
    EXPECT_EQ(steps[1] - steps[0], 1u + 30 + 20);
    EXPECT_EQ(main->count("sound move_num_bonus"), 5u);
}

// ---------------------------------------------------------------- the super game

TEST_F(BBBonusGames, TheSuperPrizeIsCountedAfterTheRevealAndGETWFollowsTheCount) {
    main->win = 100;
    main->log.clear();
    super->reset();
    EXPECT_EQ(main->sent, Lines{"SBNS"});
    EXPECT_EQ(superClip->childClip("tamrik")->currentLabel(), "finger");
    frame(*super);
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));  // no reply yet
    super->onMath("SBNS", "20");
    // The boards open inside onMath, before another frame. Only LINE3 and LINE7 belong to them, so
    // LINE5 stays off.
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE3));
    EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE7));
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE5));
    ASSERT_TRUE(stage.tap("super/tablo2"));
    EXPECT_EQ(super->mode(), SuperGameBB::OPEN);
    EXPECT_EQ(main->sounds(), (Lines{"sbns_open", "button_click"}));
    rt::Clip* board = superClip->childClip("tablo2");
    EXPECT_EQ(board->currentLabel(), "win");
    rt::Clip* prize = superClip->childClip("prize2");
    std::vector<std::string> shown;
    int openFrames = 0;
    ASSERT_TRUE(until(*super, [&] {
        if (super->mode() == SuperGameBB::OPEN) ++openFrames;
        // Notes a text only when it differs from the last, so the list holds the countdown from "
        // 20" without repeats for the frames in between.
        if (super->mode() == SuperGameBB::MOVE_WIN && (shown.empty() || shown.back() != glyphs(prize, 3)))
            shown.push_back(glyphs(prize, 3));
        return super->mode() == SuperGameBB::FINISH;
    }));
    EXPECT_EQ(openFrames, 15);
    EXPECT_EQ(board->currentLabel(), "stopE");
    EXPECT_EQ(shown.front(), " 20");
    EXPECT_EQ(glyphs(prize, 3), "  0");
    EXPECT_EQ(main->win, 100 + 180);
    EXPECT_EQ(main->sent, (Lines{"SBNS", "GETW"}));
    // Here GETW carries the final win, 100 + 20 * 9 = 280, whereas the rope bonus sends it before
    // it counts.
    EXPECT_EQ(main->winAtSend[1], 280);  // sent after the count
    EXPECT_EQ(framesBetween(SuperGameBB::WIN, SuperGameBB::MOVE_WIN), 91);
    for (size_t i = 1; i < wins.size(); ++i) EXPECT_TRUE(wins[i] == wins[i - 1] || wins[i] - wins[i - 1] == 9);
    const size_t before = modes.size();
    ASSERT_TRUE(until(*super, [&] { return !main->switched.empty(); }));
    // modes grows by one entry per frame, so the difference is the length of FINISH in frames.
    EXPECT_EQ(modes.size() - before, 30u);
    EXPECT_EQ(main->switched, std::vector<int>{IGameShell::MAIN});
    EXPECT_EQ(main->count("sound sbns_win"), 1u);
}

TEST_F(BBBonusGames, ALostSuperGameCriesForNinetyFramesAndSendsNoGETW) {
    main->win = 50;
    main->autoPlayOn = true;
    super->reset();
    super->onMath("SBNS", "0");
    EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));  // autoplay: no button
    ASSERT_TRUE(until(*super, [&] { return super->mode() == SuperGameBB::LOSE; }));
    // Autoplay may choose either board. Labels with "_m" are for the second one, so the expected
    // label follows select().
    const std::string side = super->select() == 1 ? "_m" : "";
    rt::Clip* t = superClip->childClip("tamrik");
    EXPECT_EQ(t->currentLabel(), "lose" + side);
    EXPECT_EQ(superClip->childClip("tablo" + std::to_string(super->select() + 1))->currentLabel(), "stop2E");
    // The crying look comes some time after LOSE begins, so it is remembered when seen at any
    // frame up to the switch.
    bool cried = false;
    ASSERT_TRUE(until(*super, [&] {
        cried = cried || t->currentLabel() == "cry" + side;
        return !main->switched.empty();
    }));
    EXPECT_TRUE(cried);
    EXPECT_EQ(framesBetween(SuperGameBB::LOSE, SuperGameBB::FINISH), 91);
    // Nothing was won, so there is no amount to report and the win stays at 50.
    EXPECT_EQ(main->sent, Lines{"SBNS"});
    EXPECT_EQ(main->win, 50);
    EXPECT_EQ(main->count("sound sbns_lose"), 1u);
}

TEST_F(BBBonusGames, TheMascotsLabelsFollowTheFuseAndTheSideAndItPointsInTurnEvery61Frames) {
    struct Case {
        uint64_t fuse;
        uint32_t button;
        const char* prize;
        const char* right;  // the pointing label after the first 61 frames
        const char* reveal;
    };
    // Rows cross the flag with the board: F marks the helmet, "_m" the second board, and prize "0"
    // turns the win look into the lose look.
    for (const Case c : {Case{0, QuibloButtons::LINE3, "5", "finger_m", "win"},
                         Case{1, QuibloButtons::LINE3, "5", "fingerF_m", "winF"},
                         Case{0, QuibloButtons::LINE7, "0", "finger_m", "lose_m"},
                         Case{1, QuibloButtons::LINE7, "5", "fingerF_m", "winF_m"}}) {
        SCOPED_TRACE(c.reveal);
        clear();
        main->fuse = c.fuse;
        main->autoPlayOn = false;
        super->reset();
        rt::Clip* t = superClip->childClip("tamrik");
        std::vector<int> changes;
        std::string last = t->currentLabel();
        // No reply is given during these 200 frames, so the mascot only goes on pointing. The
        // label is seen to change on 62, then 61 frames later on 123, and again on 184.
        for (int i = 1; i <= 200; ++i) {
            frame(*super);
            if (t->currentLabel() != last) changes.push_back(i);
            last = t->currentLabel();
            if (i == 62) {
                EXPECT_EQ(last, c.right);
            }
        }
        EXPECT_EQ(changes, (std::vector<int>{62, 123, 184}));
        super->onMath("SBNS", c.prize);
        panel->press(c.button);
        // The press takes effect in this frame; the look of the reveal is already set when it
        // ends.
        frame(*super);
        panel->release(c.button);
        EXPECT_EQ(t->currentLabel(), c.reveal);
    }
}

}  // namespace

namespace drawing {
namespace {

// The bonus and super screens drawn as the client draws them.
class BBBonusDrawing : public BBBonusGames {
protected:
    // Tells whether a yellow pixel lies in the rectangle; x1 and y1 are outside it, so a 1 by 1
    // call tests one pixel. 0xFFFF00 passes, while white fails on its blue part, 255.
    static bool yellowIn(const rt::Bitmap& b, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = b.pixel(x, y);
                const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
                if (r > 200 && g > 200 && bl < 140) return true;
            }
        return false;
    }
};

TEST_F(BBBonusDrawing, AWonNumberAFallingObjectAndThePulledRopeAreToldApart) {
    stage.root().getChildAt(0)->setVisible(false);  // the panel screen
    superClip->setVisible(false);
    main->autoPlayOn = true;
    bonus->reset();
    bonus->onMath("BONS", "7 0 12");
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::SHOW_WIN; }));
    // The wait for SHOW_WIN came first, so this PRIZE is the second rope's fall. Waiting for PRIZE
    // alone would stop at the first rope.
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == BonusGameBB::PRIZE; }));
    // A hard object hits on frame 27 of its fall, so after 24 it is still in the air.
    for (int i = 0; i < 24; ++i) frame(*bonus);  // the hard object in the middle of its fall
    const rt::Bitmap b = draw(960, 640, "bb_bonus.png");
    // Rope 1's number 7 stands in yellow at rest: the pixels it changes are its own yellow.
    bonusClip->childClip("prize1")->setVisible(false);
    // No frame runs between the two drawings, so they differ only in the number that was hidden.
    const rt::Bitmap without = draw(960, 640, "bb_bonus_without_number.png");
    bonusClip->childClip("prize1")->setVisible(true);
    int changed = 0, yellow = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            if (b.pixel(x, y) == without.pixel(x, y)) continue;
            ++changed;
            // Adds 1 for a yellow pixel and 0 otherwise. More than half must be yellow, which
            // leaves room for the outline and blended edges.
            yellow += yellowIn(b, x, y, x + 1, y + 1);
        }
    EXPECT_GT(changed, 100);
    EXPECT_GT(yellow, changed / 2);
    // Rope 2 is gone; rope 3 still hangs.
    EXPECT_FALSE(bonusClip->childClip("rope2")->visible());
    EXPECT_TRUE(bonusClip->childClip("rope3")->visible());
    EXPECT_NE(bonus->object(), "banan");
}

TEST_F(BBBonusDrawing, TheChosenBoardShowsItsPrizeAndTheOtherStaysClosed) {
    stage.root().getChildAt(0)->setVisible(false);
    bonusClip->setVisible(false);
    super->reset();
    super->onMath("SBNS", "20");
    ASSERT_TRUE(stage.tap("super/tablo2"));
    ASSERT_TRUE(until(*super, [&] { return super->mode() == SuperGameBB::WIN; }));
    const rt::Bitmap b = draw(960, 640, "bb_super.png");
    std::set<uint32_t> left, right;
    // Every fourth pixel in both directions is enough to collect the colours of each half.
    for (int y = 0; y < b.height(); y += 4) {
        for (int x = 0; x < b.width() / 2; x += 4) left.insert(b.pixel(x, y));
        for (int x = b.width() / 2; x < b.width(); x += 4) right.insert(b.pixel(x, y));
    }
    // The sets hold colours and not places, so a difference means that one half has a colour the
    // other lacks.
    EXPECT_NE(left, right);
    EXPECT_EQ(glyphs(superClip->childClip("prize2"), 3), " 20");
}

}  // namespace
}  // namespace drawing

/*
 * Plays machine PD's two bonus screens frame by frame against the stub shell of the shared
 * fixture, which records what the screens send, play, switch to and add to the win. In the trolley
 * game a reply of up to five values is opened pick by pick, and its result decides between the
 * super game and the main game. In the crate game one value lies behind whichever side is picked.
 * Both screens follow the same order: reset, the reply through onMath, a pick, GETW if there is a
 * prize, counting, then the switch. The drawing tests at the end reuse the fixture to compare
 * rendered pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/slots/frame/myAnimation.h"
#include "app/slots/machines/pd/myBonusGamePD.h"
#include "app/slots/machines/pd/mySuperGamePD.h"
#include "devserver/SlotMath.h"
#include "runtime/clip/Clip.h"
#include "tests/app/machines/BonusScreens.h"

namespace {

using app::IGameShell;
using app::myBonusGamePD;
using app::mySuperGamePD;
using app::QuibloButtons;
using slottest::glyphs;
using Lines = std::vector<std::string>;

class PDBonusGames : public slottest::BonusScreens<myBonusGamePD, mySuperGamePD> {
protected:
    PDBonusGames() : BonusScreens({"BonusGamePD", "SuperGamePD", "item", "/click", 6, 6000, true}) {}

    // Trolleys are numbered from 0 in the tests, as the buttons are, but the clips are named from
    // 1: trolley 0 is "item1". The lever, paid and prize clips follow the same shift.
    rt::Clip* trolley(int i) const { return bonusClip->childClip("item" + std::to_string(i + 1)); }
};

// A zero is mud. Without a fuse the first mud ends the game; with one, the first is forgiven and
// the second ends it. The super game needs all five trolleys opened, so four wins and a forgiven
// mud are enough. For "5 10 0 20 25" that gives 5+10+20+25 = 60 with the fuse, but 5+10 = 15
// without it.
TEST_F(PDBonusGames, TheFuseForgivesTheFirstMudAndTheWinsWithTheFuseDecideTheSuperGame) {
    struct Case {
        const char* reply;
        uint64_t fuse;
        int64_t counted;
        int next;
        int opened;              // trolleys opened
        const char* mudSound;    // the sound of the first mud, if any
        const char* never;       // the mud sound never heard
        std::vector<int> muddy;  // the trolleys left full of mud
    };
    // In the last case the second zero ends the game after three picks, so only the first 5
    // counts. It names no forbidden sound, since one mud is forgiven there and the other is not.
    const Case cases[] = {
        {"5 10 0 20 25", 1, 60, IGameShell::SUPER, 5, "bonus_lose_fuse", "bonus_lose", {2}},
        {"5 10 0 20 25", 0, 15, IGameShell::MAIN, 3, "bonus_lose", "bonus_lose_fuse", {2}},
        // Only a fuse flag of 1 is a fuse.
        {"5 10 0 20 25", 2, 15, IGameShell::MAIN, 3, "bonus_lose", "bonus_lose_fuse", {2}},
        {"0", 0, 0, IGameShell::MAIN, 1, "bonus_lose", "bonus_lose_fuse", {0}},
        {"5 5 5 5 5", 0, 25, IGameShell::SUPER, 5, nullptr, "bonus_lose", {}},
        // The missing fifth value is mud.
        {"5 5 5 5", 1, 20, IGameShell::SUPER, 5, "bonus_lose_fuse", "bonus_lose", {4}},
        {"5 0 0 5 5", 1, 5, IGameShell::MAIN, 3, "bonus_lose_fuse", nullptr, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " fuse " + std::to_string(c.fuse));
        clear();
        // A win already on the meter shows that the bonus adds to it and does not replace it.
        main->win = 40;
        main->fuse = c.fuse;
        // Picked left to right by the buttons and clicks in turn.
        playBonus(c.reply, {0, -2, 2, -4, 4});
        // The whole vector is compared, so a second switch would fail as well as a wrong one.
        EXPECT_EQ(main->switched, std::vector<int>{c.next});
        // Reply values are multiplied by nine before they reach the win: 60 counted makes 40 + 540
        // = 580.
        EXPECT_EQ(main->win, 40 + c.counted * 9);
        ASSERT_EQ(main->sent, (Lines{"BONS", "GETW"}));
        EXPECT_EQ(main->winAtSend[1], 40);  // GETW before any counting
        // The win may rise in several steps, but each must be a whole number of reply units, so no
        // step can leave a fraction of nine on the meter.
        for (size_t i = 1; i < wins.size(); ++i) EXPECT_EQ((wins[i] - wins[i - 1]) % 9, 0);
        int opened = 0;
        for (int i = 0; i < 5; ++i) {
            const std::string label = trolley(i)->currentLabel();
            const bool mud = std::find(c.muddy.begin(), c.muddy.end(), i) != c.muddy.end();
            if (label != "glare") ++opened;
            EXPECT_EQ(label, mud ? "mud" : i < c.opened ? "get" : "glare") << i;
            // Every counted trolley is marked paid and its prize emptied.
            const bool paid = label == "get";
            EXPECT_EQ(bonusClip->childClip("paid" + std::to_string(i + 1))->currentLabel(), paid ? "show" : "hide");
            // Six blanks are expected on every trolley at the end, whether it paid, held mud or
            // stayed closed.
            EXPECT_EQ(prizeShown(i), "      ");
            EXPECT_EQ(bonusClip->childClip("lever" + std::to_string(i + 1))->currentLabel(),
                      i < c.opened ? "finish" : "wait");
        }
        EXPECT_EQ(opened, c.opened);
        const auto s = main->sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), "bonus_pull"), c.opened);
        if (c.mudSound) {
            EXPECT_NE(std::find(s.begin(), s.end(), c.mudSound), s.end());
        }
        if (c.never) {
            EXPECT_EQ(std::find(s.begin(), s.end(), c.never), s.end());
        }
        // Every pick first stopped all sounds; two of them were clicks.
        EXPECT_EQ(main->count("stopAllSounds"), static_cast<size_t>(c.opened));
        // Clicks are the second and fourth picks, so five opened trolleys give min(5, 4) / 2 = 2
        // click sounds, three give 1 and one gives 0.
        EXPECT_EQ(main->count("sound button_click"), static_cast<size_t>(std::min(c.opened, 4) / 2));
    }
}

// In a pick order, a number from 0 up presses that button, and a negative one clicks trolley -1 -
// n, so that trolley 0 can be clicked too. The second order, {-3, 0, -5, 1, 3}, therefore opens
// trolleys 2, 0, 4, 1 and 3.
TEST_F(PDBonusGames, ValuesShowInReplyOrderWhicheverTrolleyIsPickedAndCountInPickOrder) {
    for (const std::vector<int>& order : {std::vector<int>{4, 3, 2, 1, 0}, std::vector<int>{-3, 0, -5, 1, 3}}) {
        SCOPED_TRACE(order[0]);
        clear();
        main->win = 0;
        main->fuse = 0;
        std::vector<std::string> shownAtCount;
        playBonus("1 2 3 4 5", order, [&] {
            // The prizes are copied once, when counting is about to begin, because counting blanks
            // each display in turn. The empty check keeps a later MOVE_WIN_BEGIN from adding to
            // the copy.
            if (bonus->mode() == myBonusGamePD::MOVE_WIN_BEGIN && shownAtCount.empty())
                for (int i = 0; i < 5; ++i) shownAtCount.push_back(prizeShown(i));
        });
        // The k-th pick shows the k-th value.
        std::vector<std::string> expected(5);
        for (int k = 0; k < 5; ++k) {
            const int t =
                order[static_cast<size_t>(k)] >= 0 ? order[static_cast<size_t>(k)] : -1 - order[static_cast<size_t>(k)];
            expected[static_cast<size_t>(t)] = "     " + std::to_string(k + 1);
        }
        EXPECT_EQ(shownAtCount, expected);
        EXPECT_EQ(main->win, 15 * 9);
        // Counted one value after the other, in pick order: the win passes 9, 27, 54, 90.
        for (int64_t r : {9, 27, 54, 90, 135}) EXPECT_NE(std::find(wins.begin(), wins.end(), r), wins.end()) << r;
    }
}

// Picking the leftmost trolley leaves nothing to look at on the left, and picking the rightmost
// leaves nothing on the right, so each case forbids one pose and requires the opposite one.
TEST_F(PDBonusGames, AfterTheFirstPickTheMascotLooksOnlyWhereTrolleysRemain) {
    struct Case {
        int pick;
        const char* never;
    };
    for (const Case c : {Case{0, "upLeft"}, Case{4, "upRight"}}) {
        SCOPED_TRACE(c.pick);
        clear();
        main->fuse = 0;
        bonus->reset();
        bonus->onMath("BONS", "5 5 5 5 5");
        ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGamePD::WAIT; }));
        // The button is held across a frame so that the screen can act on the press before the
        // release.
        panel->press(static_cast<uint32_t>(c.pick));
        frame(*bonus);
        panel->release(static_cast<uint32_t>(c.pick));
        EXPECT_EQ(bonus->position(), c.pick);
        EXPECT_EQ(bonusClip->childClip("pellidor")->x(), trolley(c.pick)->x() - 48);
        ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGamePD::WAIT; }));
        std::set<std::string> seen;
        // Idle poses come one after another over time, so the run is made long enough for the
        // permitted look and the blink to turn up. The forbidden look gets the same number of
        // chances.
        for (int i = 0; i < 4000; ++i) {
            frame(*bonus);
            seen.insert(bonusClip->childClip("pellidor")->currentLabel());
        }
        EXPECT_EQ(seen.count(c.never), 0u);
        EXPECT_EQ(seen.count(c.pick == 0 ? "upRight" : "upLeft"), 1u);
        EXPECT_EQ(seen.count("blink"), 1u);
    }
}

// Mascot labels ending in U are the poses with the umbrella. They must be used while the fuse is
// unspent and give way to the plain ones after the mud has used it.
TEST_F(PDBonusGames, TheMascotCarriesTheUmbrellaUntilTheFuseIsUsed) {
    main->fuse = 1;
    std::set<std::string> before, after;
    bool mudSeen = false;
    playBonus("5 0 5 5 5", {0, 1}, [&] {
        const std::string l = bonusClip->childClip("pellidor")->currentLabel();
        // The dividing point is the return to WAIT after the mud, not the mud itself, because the
        // losing animation still plays with the umbrella. The flag is set before the label is
        // stored, so that first waiting frame already counts as after.
        if (trolley(1)->currentLabel() == "mud" && bonus->mode() == myBonusGamePD::WAIT) mudSeen = true;
        if (!mudSeen) before.insert(l);
        else if (l != "lose2U") after.insert(l);  // a pause first keeps the last pose
    });
    EXPECT_TRUE(before.count("pullU") && before.count("loseU") && before.count("lose2U"));
    EXPECT_FALSE(bonus->fuse());
    for (const auto& l : after) EXPECT_NE(l.back(), 'U') << l;
    EXPECT_EQ(main->switched, std::vector<int>{IGameShell::SUPER});  // four wins and the fuse
    EXPECT_EQ(main->win, 20 * 9);
}

TEST_F(PDBonusGames, TheButtonsNameTheTrolleysAndAWinOfNothingShowsEmpty) {
    superClip->setVisible(false);  // the pointer meets the bonus screen
    main->win = 0;
    bonus->reset();
    // With nothing won, reset writes one empty text. With 30 on the meter, as at the end of this
    // test, it must write no text and leave the win as it is.
    EXPECT_EQ(main->winTexts, Lines{""});
    for (uint32_t id = 0; id < 5; ++id) {
        EXPECT_EQ(panel->button(id)->name().value_or(""), "TROLLEY");
        EXPECT_FALSE(panel->isEnabled(id));  // no reply yet
    }
    frame(*bonus);
    EXPECT_FALSE(panel->isEnabled(0));
    bonus->onMath("BONS", "5 5 5 5 5");
    // The reply alone is not checked here: the buttons are looked at after the next frame. The
    // super game, by contrast, is expected to enable its buttons within onMath.
    frame(*bonus);
    for (uint32_t id = 0; id < 5; ++id) EXPECT_TRUE(panel->isEnabled(id));
    // The pointer over a closed trolley lights its pick area until it moves off or one is picked.
    rt::Clip* click = trolley(1)->childClip("click");
    // The middle of a trolley's pick area on the stage, clear of its prize display.
    auto over = [](rt::Clip* area) {
        const auto g = area->localToGlobal({48, 30});
        return std::pair<double, double>{g.x, g.y};
    };
    const auto [cx, cy] = over(click);
    stage.pointerMove(cx, cy);
    EXPECT_EQ(click->currentLabel(), "over");
    stage.pointerMove(5, 5);
    EXPECT_EQ(click->currentLabel(), "out");
    // The pointer goes back over the area first, so that the "out" after the tap comes from the
    // pick and not from the earlier move away.
    stage.pointerMove(cx, cy);
    ASSERT_TRUE(stage.tap("bonus/item2/click"));
    EXPECT_EQ(click->currentLabel(), "out");
    EXPECT_FALSE(panel->isEnabled(0));
    stage.pointerMove(5, 5);
    const auto [x3, y3] = over(trolley(3)->childClip("click"));
    stage.pointerMove(x3, y3);
    EXPECT_EQ(trolley(3)->childClip("click")->currentLabel(), "out");  // nothing offered while it opens
    // A click on the opened trolley does nothing.
    ASSERT_TRUE(until(*bonus, [&] { return bonus->mode() == myBonusGamePD::WAIT; }));
    stage.tap("bonus/item2/click");
    EXPECT_EQ(bonus->mode(), myBonusGamePD::WAIT);
    EXPECT_FALSE(panel->isEnabled(1));
    main->win = 30;
    main->winTexts.clear();
    bonus->reset();
    EXPECT_TRUE(main->winTexts.empty());
    EXPECT_EQ(main->win, 30);
}

// A prize is counted onto the win after GETW, times nine, while a reply of 0 leaves the 20
// untouched and sends nothing more. With "7" the win ends at 20 + 63 = 83. The value 999999 fills
// all six places of the prize display.
TEST_F(PDBonusGames, TheSuperGameCountsItsPrizeAfterGETWOrLosesWithFicoAndWithoutOne) {
    struct Case {
        const char* reply;
        uint32_t button;
        int64_t counted;
        const char* side;
        const char* shown;
    };
    const Case cases[] = {{"7", QuibloButtons::LINE7, 7, "right", "     7"},
                          {"999999", QuibloButtons::LINE3, 999999, "left", "999999"},
                          {"0", QuibloButtons::LINE3, 0, "left", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        clear();
        main->win = 20;
        main->autoPlayOn = false;
        super->reset();
        EXPECT_EQ(main->sent, Lines{"SBNS"});
        EXPECT_EQ(panel->button(QuibloButtons::LINE3)->name().value_or(""), "LEFT");
        EXPECT_EQ(panel->button(QuibloButtons::LINE7)->name().value_or(""), "RIGHT");
        EXPECT_EQ(superClip->childClip("shadowC")->currentLabel(), "play");
        frame(*super);
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));
        super->onMath("SBNS", c.reply);
        EXPECT_TRUE(panel->isEnabled(QuibloButtons::LINE3));
        panel->press(c.button);
        frame(*super);
        panel->release(c.button);
        // Side 0 is the left crate and side 1 the right one; their clips are again numbered from
        // 1.
        const int s = c.button == QuibloButtons::LINE3 ? 0 : 1;
        EXPECT_EQ(super->mode(), mySuperGamePD::OPEN);
        EXPECT_EQ(superClip->childClip("pellidorPos")->currentLabel(), c.side);
        EXPECT_EQ(superClip->childClip("shadow" + std::to_string(s + 1))->currentLabel(), "play");
        EXPECT_EQ(superClip->childClip("arrow")->currentLabel(), "hide");
        std::string shown;
        int finishFrames = 0;
        std::set<std::string> mascot;
        // The condition runs once per frame, so it also serves as a recorder: it gathers the
        // poses, copies the prize before counting starts and counts the frames spent in FINISH.
        ASSERT_TRUE(until(*super, [&] {
            mascot.insert(superClip->findClip("pellidorPos/pellidor")->currentLabel());
            if (super->mode() == mySuperGamePD::MOVE_WIN_BEGIN)
                shown = glyphs(superClip->childClip("prize" + std::to_string(s + 1)), 6);
            finishFrames += super->mode() == mySuperGamePD::FINISH;
            // Holding BET hurries the counting along, which matters for the prize of 999999.
            if (super->mode() == mySuperGamePD::MOVE_WIN) panel->press(QuibloButtons::BET);
            return !main->switched.empty();
        }));
        panel->release(QuibloButtons::BET);
        EXPECT_EQ(main->switched, std::vector<int>{IGameShell::MAIN});
        EXPECT_EQ(main->win, 20 + c.counted * 9);
        EXPECT_EQ(finishFrames, 30);
        Lines heard;
        // The counting sound is left out because its repeats depend on how the counting goes; the
        // remaining sounds must match in order and number.
        for (const auto& l : main->sounds())
            if (l != "move_num_bonus") heard.push_back(l);
        if (c.counted > 0) {
            EXPECT_EQ(main->sent, (Lines{"SBNS", "GETW"}));
            EXPECT_EQ(main->winAtSend[1], 20);
            EXPECT_EQ(shown, c.shown);
            EXPECT_TRUE(mascot.count("win"));
            EXPECT_EQ(superClip->childClip("item" + std::to_string(s + 1))->currentLabel(), "empty");
            EXPECT_EQ(heard, (Lines{"sbns_open", "sbns_win", "sbns_show_win"}));
        } else {
            EXPECT_EQ(main->sent, Lines{"SBNS"});  // no GETW after a loss
            EXPECT_TRUE(mascot.count("fico"));
            EXPECT_EQ(heard, (Lines{"sbns_open", "sbns_lose"}));
        }
    }
}

TEST_F(PDBonusGames, TheSuperMascotTakesTheUmbrellaWithTheFuseAndAClickPicksASide) {
    main->fuse = 1;
    super->reset();
    std::set<std::string> seen;
    rt::Clip* mascot = superClip->findClip("pellidorPos/pellidor");
    const std::string first = mascot->currentLabel();
    for (int i = 0; i < 600; ++i) {
        // Once another pose has been seen, the first label is no longer skipped, so a real return
        // to it would be recorded and checked.
        frame(*super);
        // A pause drawn first keeps the pose the clip was made on.
        if (seen.empty() && mascot->currentLabel() == first) continue;
        seen.insert(mascot->currentLabel());
    }
    EXPECT_GE(seen.size(), 2u);
    for (const auto& l : seen) EXPECT_EQ(l.back(), 'U') << l;
    EXPECT_EQ(super->mode(), mySuperGamePD::WAIT);  // no reply: no pick
    // The tap does reach the crate, yet without a reply it must change nothing. The sound list
    // further down confirms this, as it holds a single button_click for both taps.
    EXPECT_TRUE(stage.tap("super/item2"));
    EXPECT_EQ(super->mode(), mySuperGamePD::WAIT);
    super->onMath("SBNS", "3");
    ASSERT_TRUE(stage.tap("super/item2"));
    EXPECT_EQ(super->side(), 1);
    EXPECT_EQ(main->sounds(), (Lines{"button_click", "sbns_open"}));
    // A second click changes nothing.
    stage.tap("super/item1");
    EXPECT_EQ(super->side(), 1);
}

// The rounds follow each other without clear, so reset alone has to bring the screen back to WAIT.
// If both sides are equally likely, twelve rounds miss one of them about once in 2048 runs.
TEST_F(PDBonusGames, UnderAutoplayTheSuperGameWaitsForItsReplyThenPicksARandomSide) {
    main->autoPlayOn = true;
    std::set<int> sides;
    for (int round = 0; round < 12; ++round) {
        super->reset();
        for (int i = 0; i < 50; ++i) frame(*super);
        EXPECT_EQ(super->mode(), mySuperGamePD::WAIT);
        super->onMath("SBNS", "0");
        frame(*super);
        EXPECT_EQ(super->mode(), mySuperGamePD::OPEN);
        EXPECT_FALSE(panel->isEnabled(QuibloButtons::LINE3));
        sides.insert(super->side());
    }
    EXPECT_EQ(sides, (std::set<int>{0, 1}));
}

}  // namespace

namespace drawing {
namespace {

using app::myBonusGamePD;
using app::mySuperGamePD;

// The screens drawn as the client draws them: a closed trolley, one with gold and one full of
// mud are told apart, and so are a closed crate and the one opened on its prize.
class PDBonusDrawing : public PDBonusGames {
protected:
    // The colours inside a rectangle of the picture, sampled.
    static std::set<uint32_t> colours(const rt::Bitmap& b, const rt::Clip* c, double w, double h) {
        std::set<uint32_t> out;
        const auto g = c->localToGlobal({0, 0});
        const auto e = c->localToGlobal({w, h});
        for (double y = g.y + 4; y < e.y - 4; y += 5)
            for (double x = g.x + 4; x < e.x - 4; x += 5) out.insert(b.pixel(static_cast<int>(x), static_cast<int>(y)));
        return out;
    }
};

TEST_F(PDBonusDrawing, GoldMudAndAClosedTrolleyLookUnlikeEachOtherAndSoDoTheCrates) {
    for (int i = 0; i < 2; ++i) stage.root().getChildAt(0)->setVisible(false);  // the panel screen
    superClip->setVisible(false);
    // The fuse is needed so that the mud in second place does not end the bonus before the third
    // trolley opens.
    main->fuse = 1;
    main->autoPlayOn = true;
    bonus->reset();
    bonus->onMath("BONS", "30 0 5 5 5");
    // Stopping while the third trolley opens puts gold, mud and a still closed trolley into one
    // picture.
    ASSERT_TRUE(until(*bonus, [&] { return trolley(2)->currentLabel() == "open"; }));
    const rt::Bitmap b = draw(960, 640, "pd_bonus.png");
    EXPECT_EQ(trolley(0)->currentLabel(), "get");
    EXPECT_EQ(trolley(1)->currentLabel(), "mud");
    const auto gold = colours(b, trolley(0), 96, 80), mud = colours(b, trolley(1), 96, 80),
               closed = colours(b, trolley(4), 96, 80);
    EXPECT_NE(gold, mud);
    EXPECT_NE(gold, closed);
    EXPECT_NE(mud, closed);

    bonusClip->setVisible(false);
    superClip->setVisible(true);
    // Autoplay has to be off again, or the screen would pick a side by itself and the left crate
    // might stay closed.
    main->autoPlayOn = false;
    super->reset();
    super->onMath("SBNS", "25");
    ASSERT_TRUE(stage.tap("super/item1"));
    ASSERT_TRUE(until(*super, [&] { return super->mode() == mySuperGamePD::MOVE_WIN; }));
    const rt::Bitmap s = draw(960, 640, "pd_super.png");
    EXPECT_NE(colours(s, superClip->childClip("item1"), 128, 128), colours(s, superClip->childClip("item2"), 128, 128));
}

}  // namespace
}  // namespace drawing

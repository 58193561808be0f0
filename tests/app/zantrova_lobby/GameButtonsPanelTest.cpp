/*
 * Drives the column of slot buttons through slot state changes, reports from the machine panel and
 * touches, then checks which set is on screen, where its buttons stand and what reaches the
 * machine. A change of set usually slides the column out, swaps the buttons at the turn and slides
 * it back, so tests let 1.1 seconds pass before they look at the result. Most tests call
 * wrapMachine() first, since the column ignores reports while the host has no machine panel.
 */
#include <gtest/gtest.h>

#include "app/view/zantrova/SlotState.h"
#include "runtime/kit/KitEvents.h"
#include "tests/app/zantrova_lobby/ColumnWorld.h"

namespace {

using app::QuibloButtons;
using app::SlotState;

class Column : public columntest::ColumnWorld {
protected:
    // Collects the names of the visible direct children. They are sorted because child order is
    // drawing order, while the tests compare which buttons are shown; expected lists go through
    // sorted() for the same reason.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        for (int i = 0; i < buttons->container().numChildren(); ++i) {
            auto c = buttons->container().getChildAt(i);
            if (c->visible()) names.push_back(c->name());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

TEST_F(Column, EachSetShowsItsButtonsAtTheirPlaces) {
    // 960 by 640: four gaps of (540 - 30 - 188 - 4 x 72) / 4 = 8.5 in the main stack.
    EXPECT_EQ(buttons->container().x(), 760);
    EXPECT_EQ(buttons->container().y(), 100);
    auto& info = buttons->infoButton();
    EXPECT_EQ(info.x(), 20);
    EXPECT_EQ(info.y(), 15);
    // Rows are 72 high with a gap of 8.5, so they stand 80.5 apart: 15, 95.5, 176, 256.5 and 337.
    EXPECT_EQ(buttons->autoPlayButton().y(), 95.5);
    EXPECT_EQ(buttons->betButton().y(), 176);
    EXPECT_EQ(buttons->linesButton().y(), 256.5);
    EXPECT_EQ(buttons->startPlate().y(), 337);
    // The max bet button sits 5 below the top of the start plate at 337, and the start button
    // follows after its height of 72 and a space of 10, at 424.
    EXPECT_EQ(buttons->maxBetButton().y(), 342);
    EXPECT_EQ(buttons->startButton().y(), 342 + 72 + 10);
    // Centred in the 200 units between the container's x of 760 and the stage width of 960: 26 on
    // either side.
    EXPECT_EQ(buttons->startButton().x(), (200 - 148) / 2);
    struct Case {
        const BS* set;
        std::vector<std::string> names;
    };
    // The list is indexed by hand below, and the help set at index 3 is checked last because it is
    // reached from the main game.
    const Case cases[] = {
        {&BS::MAIN_DEFAULT, {"autoplay", "info", "bet", "lines", "maxBet", "startPlate", "start"}},
        {&BS::MAIN_WIN, {"autoplay", "bet", "risk", "info", "lines", "startPlate", "start"}},
        {&BS::RISK, {"action1", "action2", "action3", "action4", "action5", "startSmall"}},
        {&BS::INFO, {"autoplay", "action1", "action5", "info", "startPlate", "maxBet", "start"}},
        {&BS::BONUS, {"autoplay", "action1", "action2", "action3", "action4", "action5"}},
    };
    // Sets are reached through the slot states and the machine's reports.
    wrapMachine();
    // The default set is already the one on screen, so it can be checked without waiting for a
    // slide.
    buttons->onChange(SlotState::MAIN_GAME, SlotState::MESSAGE);
    EXPECT_EQ(shown(), sorted(cases[0].names));
    // A bet button that reports RISK switches to the win set at once, with no slide, so the checks
    // follow without any time passing.
    buttons->onChangeText(QuibloButtons::BET, "Risk", "", "RISK");
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_WIN);
    EXPECT_EQ(shown(), sorted(cases[1].names));
    EXPECT_EQ(buttons->riskButton().y(), buttons->maxBetButton().y());
    buttons->onChange(SlotState::MAIN_GAME, SlotState::RISK_GAME);
    // Long enough for a whole slide, out and back; the new set is in place and the container is
    // home again.
    seconds(1.1);
    EXPECT_EQ(&buttons->currentState(), &BS::RISK);
    EXPECT_EQ(shown(), sorted(cases[2].names));
    EXPECT_EQ(buttons->actionButton(0).y(), 15);
    buttons->onChange(SlotState::RISK_GAME, SlotState::BONUS_GAME);
    seconds(1.1);
    EXPECT_EQ(&buttons->currentState(), &BS::BONUS);
    EXPECT_EQ(shown(), sorted(cases[4].names));
    // In the bonus set autoplay takes info's row and each line button the next one's.
    EXPECT_EQ(buttons->autoPlayButton().y(), 15);
    // positionOf() gives a button's place in a named set, so the bonus rows can be compared with
    // the risk layout although that set is no longer on screen.
    EXPECT_EQ(buttons->actionButton(0).y(), buttons->positionOf(buttons->actionButton(1), BS::RISK).y);
    EXPECT_EQ(buttons->actionButton(4).y(), buttons->positionOf(buttons->startSmallButton(), BS::RISK).y);
    // Help: asked by a press on info, shown when the machine disables HELP.
    buttons->onChange(SlotState::BONUS_GAME, SlotState::MAIN_GAME);
    seconds(1.1);
    // HELP has to be enabled first, so that the press on info counts as a request and the later
    // disable() is a real change that answers it.
    machine->enable(QuibloButtons::HELP);
    down(buttons->infoButton());
    up(buttons->infoButton());
    machine->disable(QuibloButtons::HELP);
    seconds(1.1);
    EXPECT_EQ(&buttons->currentState(), &BS::INFO);
    EXPECT_EQ(shown(), sorted(cases[3].names));
    // The help set reuses the first and last action buttons in the rows of bet and lines, which it
    // does not show.
    EXPECT_EQ(buttons->actionButton(0).y(), buttons->betButton().y());
    EXPECT_EQ(buttons->actionButton(4).y(), buttons->linesButton().y());
    EXPECT_FALSE(buttons->infoButton().isEnabledButton());
    // HELP enabled again: back to the set from before help.
    machine->enable(QuibloButtons::HELP);
    seconds(1.1);
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_DEFAULT);
}

TEST_F(Column, ATouchOnAColumnButtonPressesAndReleasesTheMachineButton) {
    wrapMachine();
    machine->enable(QuibloButtons::START);
    auto& start = buttons->startButton();
    ASSERT_TRUE(start.isEnabledButton());
    down(start);
    // The touch has reached the machine by the end of the one frame that down() runs; no further
    // waiting is needed.
    EXPECT_TRUE(machine->clicked(QuibloButtons::START));
    EXPECT_TRUE(machine->read(QuibloButtons::START));
    up(start);
    EXPECT_FALSE(machine->reallyClicked(QuibloButtons::START));
    // Shown disabled: the touch presses nothing, lifting the finger still releases.
    machine->disable(QuibloButtons::START);
    EXPECT_FALSE(start.isEnabledButton());
    down(start);
    EXPECT_FALSE(machine->reallyClicked(QuibloButtons::START));
    up(start);
    EXPECT_FALSE(machine->reallyClicked(QuibloButtons::START));
    // Hiding a bound button releases its machine button.
    machine->enable(QuibloButtons::MAXBET);
    down(buttons->maxBetButton());
    EXPECT_TRUE(machine->reallyClicked(QuibloButtons::MAXBET));
    // No finger is lifted here. Without the release on hiding, the machine button would stay
    // pressed, since a hidden button may get no touch end.
    buttons->maxBetButton().setVisible(false);
    EXPECT_FALSE(machine->reallyClicked(QuibloButtons::MAXBET));
}

// Machine ids 0 to 4 stand for 1, 3, 5, 7 and 9 lines, so id i means 2i + 1. The search starts at
// the last count plus 2, wraps to 1 after 9 and skips counts whose button is disabled. From 3 with
// ids 0 and 4 enabled it passes 5 and 7 and presses id 4, for 9 lines.
TEST_F(Column, LinesButtonStepsToTheNextLineCountTheMachineOffers) {
    wrapMachine();
    struct Case {
        int32_t last;
        std::vector<uint32_t> enabled;
        int pressed;  // machine id, -1 none
    };
    const Case cases[] = {
        {9, {0, 1, 2, 3, 4}, 0},  // 11 wraps to 1
        {0, {0, 1, 2, 3, 4}, 0},  // 2, 4, 6, 8 are no line buttons; then 1
        {1, {0, 1, 2, 3, 4}, 1},  // 3
        {3, {0, 4}, 4},           // 5 and 7 unavailable: 9
        {5, {}, -1},              // nothing offered
    };
    for (const Case& c : cases) {
        // Enabled states carry over from the case before, so all five line buttons are cleared
        // first.
        for (uint32_t i = 0; i < 5; ++i) machine->disable(i);
        for (uint32_t i : c.enabled) machine->enable(i);
        controller.lines = c.last;
        buttons->changeLineCount();
        for (uint32_t i = 0; i < 5; ++i) {
            // Checking all five ids shows that the expected button is pressed and that no other is
            // pressed along with it.
            EXPECT_EQ(machine->reallyClicked(i), static_cast<int>(i) == c.pressed) << c.last << " " << i;
        }
        // Held for one second, then released.
        loop.advance(999);
        // The guard matters: -1 cast to uint32_t would ask the machine for button 4294967295.
        if (c.pressed >= 0) {
            EXPECT_TRUE(machine->reallyClicked(static_cast<uint32_t>(c.pressed)));
        }
        loop.advance(2);
        for (uint32_t i = 0; i < 5; ++i) EXPECT_FALSE(machine->reallyClicked(i));
    }
}

TEST_F(Column, LinesButtonHeldRepeatsEverySecond) {
    wrapMachine();
    // The reported count stays at 1 and LINE3 is the sole line button enabled, so every repeat of
    // the held button lands on LINE3.
    controller.lines = 1;
    for (uint32_t i = 0; i < 5; ++i) machine->disable(i);
    machine->enable(QuibloButtons::LINE3);
    auto& lines = buttons->linesButton();
    int longPresses = 0;
    lines.addEventListener(rt::KitEvents::LONG_PRESS, [&](rt::Event&) { ++longPresses; });
    down(lines);
    // The first step presses LINE3 after one second.
    seconds(1.05);
    EXPECT_TRUE(machine->reallyClicked(QuibloButtons::LINE3));
    // With the 1.05 s before, the finger stays down for about 3.5 s: long presses fall at 1, 2 and
    // 3 s, and the fourth is still half a second away.
    seconds(2.45);
    up(lines);
    EXPECT_EQ(longPresses, 3);
}

// A slide keeps the set on screen in currentState() and the wanted one in nextState(), and the
// swap happens at the turn. The waits are chosen around that: 0.2 s is still on the way out, 0.6 s
// is on the way back, and 1.1 s is past the end.
TEST_F(Column, SlidesTurnToThePendingSet) {
    wrapMachine();
    // A request for the set on screen during the outward half cancels the change.
    buttons->onChange(SlotState::MAIN_GAME, SlotState::RISK_GAME);
    EXPECT_TRUE(buttons->isSliding());
    seconds(0.2);
    EXPECT_GT(buttons->container().x(), buttons->homeX());
    buttons->onChange(SlotState::RISK_GAME, SlotState::MESSAGE);  // MAIN_DEFAULT at once: pending only
    // The second request replaces the pending risk set while the column keeps moving, so the turn
    // finds nothing to swap.
    EXPECT_EQ(&buttons->nextState(), &BS::MAIN_DEFAULT);
    seconds(1.1);
    EXPECT_FALSE(buttons->isSliding());
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_DEFAULT);
    EXPECT_EQ(buttons->container().x(), buttons->homeX());
    // Two requests during the outward half: the later is applied at the turn.
    buttons->onChange(SlotState::MAIN_GAME, SlotState::RISK_GAME);
    seconds(0.2);
    buttons->onChange(SlotState::MAIN_GAME, SlotState::BONUS_GAME);
    // 0.6 s into the slide the turn has passed, so the later request is on screen and the risk set
    // was skipped.
    seconds(0.4);
    EXPECT_EQ(&buttons->currentState(), &BS::BONUS);
    // A request during the return half is applied at once when the slide ends, without a new slide.
    buttons->onChange(SlotState::BONUS_GAME, SlotState::MESSAGE);
    // Too late for the turn, the request waits: the bonus set stays until the column is home.
    EXPECT_EQ(&buttons->currentState(), &BS::BONUS);
    seconds(0.5);
    EXPECT_FALSE(buttons->isSliding());
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_DEFAULT);
    EXPECT_EQ(buttons->container().x(), buttons->homeX());
    // Hiding during the outward half: the old set stays, at home.
    buttons->onChange(SlotState::MAIN_GAME, SlotState::RISK_GAME);
    seconds(0.2);
    // Hiding ends the slide on the spot and puts the container home, without waiting for another
    // frame.
    buttons->setVisible(false);
    EXPECT_FALSE(buttons->isSliding());
    EXPECT_EQ(buttons->container().x(), buttons->homeX());
    // A whole slide's time passes to show that the dropped request for the risk set does not come
    // back later.
    seconds(1.1);
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_DEFAULT);
}

TEST_F(Column, LabelsAreRenderedOnlyWhenTheirTextChanges) {
    wrapMachine();
    // Counts are compared with this starting value, because building and wrapping may already have
    // rendered the label.
    const int before = buttons->startButton().upLook().renderCount();
    machine->setName(QuibloButtons::START, "TAKE");
    const int once = buttons->startButton().upLook().renderCount();
    EXPECT_EQ(once, before + 1);
    // The machine's capitals are turned into a leading capital followed by small letters.
    EXPECT_EQ(buttons->startButton().getLabel(), "Take");
    // The panel repeats its texts at every change of look: no new label.
    machine->enable(QuibloButtons::START);
    machine->press(QuibloButtons::START);
    machine->release(QuibloButtons::START);
    machine->setName(QuibloButtons::START, "TAKE");
    EXPECT_EQ(buttons->startButton().upLook().renderCount(), once);
    // The two parts of a machine text are joined with a space, and LINE3 belongs to action button
    // 1.
    machine->setName(QuibloButtons::LINE3, "LINES", "3");
    EXPECT_EQ(buttons->actionButton(1).getLabel(), "Lines 3");
}

TEST_F(Column, BetLabelsFollowRiskAndAreIgnoredDuringHelp) {
    wrapMachine();
    buttons->onChangeText(QuibloButtons::BET, "Bet", "", "BET");
    EXPECT_EQ(buttons->betButton().getLabel(), "Bet");
    // The switch to the win set goes by the last argument and ignores its case, while the label is
    // taken from the first text.
    buttons->onChangeText(QuibloButtons::BET, "Risk", "", "rIsK");
    EXPECT_EQ(&buttons->currentState(), &BS::MAIN_WIN);
    EXPECT_EQ(buttons->riskButton().getLabel(), "Risk");
    // The bet button remains in the win set but disabled, next to the separate risk button that
    // carries the new label.
    EXPECT_FALSE(buttons->betButton().isEnabledButton());
    EXPECT_TRUE(buttons->betButton().visible());
}

TEST_F(Column, ResetShowsEveryButtonDisabledAndTheAutoplayMarkOff) {
    wrapMachine();
    machine->enable(QuibloButtons::AUTOPLAY);
    // The mark is switched on first, so that finding it off after reset() proves that reset()
    // cleared it.
    machine->press(QuibloButtons::AUTOPLAY);
    EXPECT_TRUE(buttons->autoPlayButton().isChecked());
    buttons->reset();
    EXPECT_FALSE(buttons->autoPlayButton().isChecked());
    for (auto* b :
         {&buttons->infoButton(), &buttons->autoPlayButton(), &buttons->betButton(), &buttons->linesButton()}) {
        EXPECT_FALSE(b->isEnabledButton()) << b->name();
    }
}

TEST_F(Column, AutoplayMarkFollowsAReversalOfTheMachine) {
    wrapMachine();
    machine->enable(QuibloButtons::AUTOPLAY);
    machine->press(QuibloButtons::AUTOPLAY);
    machine->release(QuibloButtons::AUTOPLAY);
    ASSERT_TRUE(buttons->autoPlayButton().isChecked());
    // Error recovery turns autoplay off by reversing the toggle.
    machine->reverse(QuibloButtons::AUTOPLAY);
    // Machine and mark are both read, since a reversal comes without a press and the column learns
    // of it through the machine's report alone.
    EXPECT_FALSE(machine->isAutoPlay());
    EXPECT_FALSE(buttons->autoPlayButton().isChecked());
    machine->reverse(QuibloButtons::AUTOPLAY);
    EXPECT_TRUE(buttons->autoPlayButton().isChecked());
}

TEST_F(Column, ADetachedColumnIgnoresTheReportsOfAPanelBeingTornDown) {
    wrapMachine();
    machine->enable(QuibloButtons::START);
    // From here the column neither takes the machine's reports nor passes touches on to it.
    buttons->detachHost();
    machine->disable(QuibloButtons::START);
    // The button still looks enabled although the machine has disabled START: the report did not
    // arrive.
    EXPECT_TRUE(buttons->startButton().isEnabledButton());
    down(buttons->startButton());
    EXPECT_FALSE(machine->reallyClicked(QuibloButtons::START));
    up(buttons->startButton());
}

// wrapMachine() is left out on purpose, so the host returns a null panel. Labels stay empty,
// buttons keep their initial enabled state, and changeLineCount() merely has to return.
TEST_F(Column, ReportsWithoutAMachinePanelAreIgnored) {
    buttons->onChangeText(QuibloButtons::START, "START", "", "START");
    EXPECT_EQ(buttons->startButton().getLabel(), "");
    buttons->onChangeEnabled(QuibloButtons::START, false);
    EXPECT_TRUE(buttons->startButton().isEnabledButton());
    buttons->changeLineCount();
}

TEST_F(Column, AMainGameStateLeavesHelpForTheWinSetOrTheDefaultOne) {
    wrapMachine();
    struct Case {
        int64_t win;
        const BS* back;
    };
    for (const Case& c : {Case{120, &BS::MAIN_WIN}, Case{0, &BS::MAIN_DEFAULT}}) {
        SCOPED_TRACE(c.win);
        buttons->onChange(SlotState::BONUS_GAME, SlotState::MAIN_GAME);
        seconds(1.1);
        machine->enable(QuibloButtons::HELP);
        down(buttons->infoButton());
        up(buttons->infoButton());
        machine->disable(QuibloButtons::HELP);
        seconds(1.1);
        ASSERT_EQ(&buttons->currentState(), &BS::INFO);
        // The win is set while help is open, so the next state change has to read it from the
        // controller: 120 leads to the win set and 0 to the default one.
        controller.win = c.win;
        // Old and new state are the same here; the report alone is enough to leave help.
        buttons->onChange(SlotState::MAIN_GAME, SlotState::MAIN_GAME);
        seconds(1.1);
        EXPECT_EQ(&buttons->currentState(), c.back);
        // The help request went with it: HELP disabled again does not bring the help set back.
        machine->enable(QuibloButtons::HELP);
        machine->disable(QuibloButtons::HELP);
        seconds(1.1);
        EXPECT_EQ(&buttons->currentState(), c.back);
        // HELP is left enabled and the win cleared, so the next case starts in the main game
        // without a leftover win.
        machine->enable(QuibloButtons::HELP);
        controller.win = 0;
    }
}

}  // namespace

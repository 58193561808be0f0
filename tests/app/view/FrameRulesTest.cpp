// The root view's per-frame decisions: what is shown, keep-awake, and the app-socket watchdog.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/view/MainPanelView.h"
#include "app/view/zantrova/SlotState.h"

namespace {

using app::MainPanelView;
using app::SlotState;
using Idle = rt::Application::IdleMode;

// Each row feeds one set of inputs to decideFrame, which is called without a view object, and
// states the whole expected decision. An open window outranks the rest: the row with the window
// open and autoplay just switched on still expects no slot, no takeover and no idle mode.
TEST(FrameRules, WhatShowsAndWhatTheDeviceIsAskedTo) {
    struct Case {
        const char* what;
        bool window;
        int32_t slot;
        bool autoPlay;
        // May be null: the last row passes nullptr for a slot whose state is not there yet, and
        // that counts as a change from the main game.
        const SlotState* state;
        bool tournaments;
        bool lastAutoPlay;
        const SlotState* lastState;
        // expected
        bool slotShown;
        bool menu;
        bool tournament;
        bool takeOver;
        // An empty value expects that no idle mode is requested at all, which differs from asking
        // for Normal. The rows expect it when a slot is open and nothing changed, and also when a
        // window covers the slot.
        std::optional<Idle> idle;
    };
    // Rows with the same state before and after hold the same address, so they stand for a frame
    // without a state change.
    const SlotState* main = &SlotState::MAIN_GAME;
    const SlotState* bonus = &SlotState::BONUS_GAME;
    const SlotState* free = &SlotState::FREE_SPINS;
    // The rows are filled by position, so a field added to or moved within Case has to be changed
    // in each row too. With the same bonus state, slots 2 and 10 expect KeepAwake but slot 12
    // expects Normal, so the slot id matters as well as the state.
    const Case cases[] = {
        {"the list", false, -1, false, main, true, false, main, false, true, false, false, Idle::Normal},
        {"the list under a window", true, -1, false, main, true, false, main, false, true, false, false, Idle::Normal},
        {"a slot, nothing changed", false, 12, false, main, true, false, main, true, false, true, false, std::nullopt},
        {"a slot without tournaments", false, 12, false, main, false, false, main, true, false, false, false,
         std::nullopt},
        {"a slot under a window", true, 12, true, main, true, false, main, false, false, false, false, std::nullopt},
        {"autoplay switched on", false, 12, true, main, false, false, main, true, false, false, true, Idle::KeepAwake},
        {"autoplay switched off", false, 12, false, main, false, true, main, true, false, false, true, Idle::Normal},
        {"Tazzeli's bonus game", false, 2, false, bonus, false, false, main, true, false, false, true, Idle::KeepAwake},
        {"Tazzeli's free spins", false, 2, false, free, false, false, main, true, false, false, true, Idle::Normal},
        {"Tazzeli 2's free spins", false, 3, false, free, false, false, main, true, false, false, true,
         Idle::KeepAwake},
        {"Skarnel's bonus game", false, 10, false, bonus, false, false, main, true, false, false, true,
         Idle::KeepAwake},
        {"Ostravin's bonus game", false, 12, false, bonus, false, false, main, true, false, false, true, Idle::Normal},
        {"no slot state yet", false, 12, false, nullptr, false, false, main, true, false, false, true, Idle::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so nothing carries over from the row before.
        MainPanelView::FrameInputs in;
        in.windowOpen = c.window;
        in.slotId = c.slot;
        in.autoPlay = c.autoPlay;
        in.slotState = c.state;
        in.hasTournaments = c.tournaments;
        in.lastAutoPlay = c.lastAutoPlay;
        in.lastSlotState = c.lastState;
        const MainPanelView::FrameDecision d = MainPanelView::decideFrame(in);
        EXPECT_EQ(d.slotShown, c.slotShown);
        // The column has no expectation of its own in the table: it has to agree with slotShown.
        EXPECT_EQ(d.columnVisible, c.slotShown);
        EXPECT_EQ(d.menuVisible, c.menu);
        EXPECT_EQ(d.tournamentVisible, c.tournament);
        EXPECT_EQ(d.takeOver, c.takeOver);
        EXPECT_EQ(d.idleMode, c.idle);
    }
}

// The arguments are the login, the socket and the current second. The stamp belongs to the caller
// and is the only memory between calls, so the steps below depend on their order.
TEST(FrameRules, TheWatchdogOpensTheErrorWindowOnceFiveSecondsAfterTheSocketWasLastSeen) {
    int64_t stamp = 0;
    // Not logged in yet, then logged in with the socket: the stamp follows the time.
    EXPECT_FALSE(MainPanelView::socketWatchdog(false, false, 100, stamp));
    EXPECT_EQ(stamp, 100);
    EXPECT_FALSE(MainPanelView::socketWatchdog(true, true, 101, stamp));
    EXPECT_EQ(stamp, 101);
    // Lost at 101: nothing during the first 5 s (106 - 101 is not more than 5).
    for (int64_t t = 102; t <= 106; ++t) EXPECT_FALSE(MainPanelView::socketWatchdog(true, false, t, stamp)) << t;
    // 107 - 101 is 6, the first difference above 5. Firing also sets the stamp to 0, which keeps
    // the following calls quiet.
    EXPECT_TRUE(MainPanelView::socketWatchdog(true, false, 107, stamp));
    EXPECT_EQ(stamp, 0);
    // None more while it stays down.
    for (int64_t t = 108; t <= 200; t += 7) EXPECT_FALSE(MainPanelView::socketWatchdog(true, false, t, stamp)) << t;
    // Seen again, lost again: one more.
    EXPECT_FALSE(MainPanelView::socketWatchdog(true, true, 300, stamp));
    // 305 - 300 is exactly 5 and still too early; 306 gives 6 and fires.
    EXPECT_FALSE(MainPanelView::socketWatchdog(true, false, 305, stamp));
    EXPECT_TRUE(MainPanelView::socketWatchdog(true, false, 306, stamp));
    // A logout re-arms it as a connected socket does.
    EXPECT_FALSE(MainPanelView::socketWatchdog(false, false, 400, stamp));
    EXPECT_EQ(stamp, 400);
    // Disarmed (0, as after an activation): a loss never opens the window until the socket is seen.
    stamp = 0;
    // Taken as a time, a stamp of 0 would give 1000 - 0, far above 5. Zero therefore has to be
    // treated as disarmed and not as a moment.
    EXPECT_FALSE(MainPanelView::socketWatchdog(true, false, 1000, stamp));
    EXPECT_EQ(stamp, 0);
}

}  // namespace

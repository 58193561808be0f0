/*
 * Checks when the win counter moves units from its source to its destination, how many it moves
 * and which sounds it plays. The tests set a count, call update() in a loop through run() and
 * compare the steps that moved something, by update number and size. Further tests change the pace
 * with autoplay, the fast-win setting and the held START and BET buttons, which the counter reads
 * from the shell and panel shared by the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/frame/myCounter.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "tests/app/slots_frame/WidgetShell.h"

namespace {

using app::myCounter;
using app::QuibloButtons;

struct Step {
    int update;
    int64_t units;
    bool operator==(const Step&) const = default;
};

struct Counter : slottest::WidgetWorld {
    // Runs the count to its end (or the limit); the steps that moved something, by update.
    std::vector<Step> run(myCounter& c, int limit = 2000, const std::function<void(int)>& before = {}) {
        std::vector<Step> steps;
        for (int u = 1; u <= limit; ++u) {
            if (before) before(u);
            // Units are measured as the drop in src(), before the multiplier. A true result is not
            // enough to record a step, since a count of 0 also ends with true but moves nothing.
            const int64_t src = c.src();
            const bool took = c.update();
            if (took && c.src() != src) steps.push_back({u, src - c.src()});
        }
        return steps;
    }
    myCounter accelerating() {
        myCounter c(shell.get());
        c.setAccelerate(true);
        return c;
    }
};

TEST_F(Counter, AcceleratingItStartsSlowlyThenGrowsItsSteps) {
    myCounter c = accelerating();
    c.set(1000000, 0);
    // The limit of 124 stops the run long before the million is moved, so the list covers just the
    // first twenty steps.
    const auto steps = run(c, 124);
    const std::vector<Step> expected = {{20, 1},   {29, 1},   {37, 1},   {44, 1},   {51, 1},   {58, 1},  {64, 1},
                                        {69, 1},   {74, 1},   {79, 1},   {83, 2},   {88, 4},   {92, 7},  {97, 11},
                                        {101, 16}, {106, 22}, {110, 29}, {115, 37}, {119, 46}, {124, 56}};
    EXPECT_EQ(steps, expected);
    // Capped by what is left: 200 ends with a step of 16 on update 124.
    c.set(200, 0);
    // The first nineteen steps move 184 units, so the twentieth, 56 in the list above, is cut to
    // the 16 that are left.
    const auto small = run(c);
    ASSERT_EQ(small.size(), 20u);
    EXPECT_EQ(small.back(), (Step{124, 16}));
    EXPECT_EQ(c.dst(), 200);
    // Ended: update after update changes nothing.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(c.update());
    EXPECT_EQ(c.dst(), 200);
}

TEST_F(Counter, NotAcceleratingItMovesOneUnitTimesTheMultiplier) {
    myCounter c(shell.get());
    c.setMultiplier(5);
    c.set(12, 0);
    const auto steps = run(c);
    ASSERT_EQ(steps.size(), 12u);
    // The wait after the first step is 13 updates and gets one shorter each time until it stays at
    // 7. Each step takes one unit and adds 5, so 12 units end at 60.
    const int updates[] = {20, 33, 45, 56, 66, 75, 83, 90, 97, 104, 111, 118};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(steps[i], (Step{updates[i], 1})) << i;
    EXPECT_EQ(c.dst(), 60);
    // START, BET and autoplay do nothing here.
    panel->press(QuibloButtons::BET);
    shell->autoPlayOn = true;
    c.set(3, 0);
    // BET is still held and autoplay is on, yet the three units still take three steps.
    EXPECT_EQ(run(c).size(), 3u);
}

TEST_F(Counter, PlaysItsSoundsInTurnAndStartsAgainOnEachSet) {
    myCounter c = accelerating();
    // The sounds go round after the fourth, so the fifth step plays the first one again. The next
    // set() starts over at the first, wherever the last count stopped.
    c.setSounds("move_num_0", "move_num_1", "move_num_2", "move_num_3");
    c.set(5, 0);
    run(c);
    EXPECT_EQ(shell->sounds(),
              (std::vector<std::string>{"move_num_0", "move_num_1", "move_num_2", "move_num_3", "move_num_0"}));
    shell->log.clear();
    c.set(1, 0);
    run(c);
    EXPECT_EQ(shell->sounds(), (std::vector<std::string>{"move_num_0"}));
    // A count from 0 ends on update 20 without a step or a sound.
    shell->log.clear();
    // The result is true once, on the update that ends the count, and false after that. The
    // destination keeps its starting 7.
    c.set(0, 7);
    for (int u = 1; u < 20; ++u) EXPECT_FALSE(c.update()) << u;
    EXPECT_TRUE(c.update());
    EXPECT_FALSE(c.update());
    EXPECT_EQ(c.dst(), 7);
    EXPECT_TRUE(shell->log.empty());
}

TEST_F(Counter, HurriedByAutoplayOrStartAsTheFastWinSettingSays) {
    {
        SCOPED_TRACE("autoplay, fast-win 1");
        myCounter c = accelerating();
        shell->autoPlayOn = true;
        shell->fast = 1;
        c.set(1000, 0);
        EXPECT_EQ(run(c), (std::vector<Step>{{20, 1000}}));
    }
    {
        SCOPED_TRACE("autoplay, fast-win 0");
        myCounter c = accelerating();
        shell->fast = 0;
        c.set(1000, 0);
        // The limit leaves room for fourteen steps, at updates 20, 24 and so on to 72. The step
        // sizes grow as they do without autoplay; only the waits shrink, to 4 updates.
        const auto steps = run(c, 20 + 4 * 13);
        ASSERT_EQ(steps.size(), 14u);
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].update, 20 + 4 * static_cast<int>(i)) << i;
        const int64_t units[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 7, 11};
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].units, units[i]) << i;
    }
    {
        SCOPED_TRACE("START held from update 60, fast-win 120");
        shell->autoPlayOn = false;
        shell->fast = 120;
        myCounter c = accelerating();
        c.set(1000, 0);
        const auto steps = run(c, 2000, [&](int u) {
            if (u == 60) panel->press(QuibloButtons::START);
        });
        ASSERT_GE(steps.size(), 9u);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(steps[i].units, 1);
        EXPECT_EQ(steps[5].update, 58);
        // The wait that was running when START went down is not cut short, so this step still
        // comes at 64 with one unit; the faster pace starts after it.
        EXPECT_EQ(steps[6], (Step{64, 1}));
        EXPECT_EQ(steps[7], (Step{67, 33}));
        EXPECT_EQ(steps[8], (Step{71, 33}));
        // Seven units are gone before the fast steps. The other 993 take thirty steps of 33, at
        // updates 67 to 183, and a last one of 3 at 187.
        EXPECT_EQ(steps.back(), (Step{187, 3}));
        EXPECT_EQ(c.dst(), 1000);
        panel->release(QuibloButtons::START);
    }
}

TEST_F(Counter, BetHeldMovesTheRestAtOnceWhileAccelerating) {
    myCounter c = accelerating();
    c.set(5000, 100);
    const auto steps = run(c, 2000, [&](int u) {
        if (u == 30) panel->press(QuibloButtons::BET);
    });
    // BET is pressed before update 30, but the rest moves at the next due step, on update 37: 5000
    // less the 2 already moved.
    EXPECT_EQ(steps, (std::vector<Step>{{20, 1}, {29, 1}, {37, 4998}}));
    EXPECT_EQ(c.dst(), 5100);
    panel->release(QuibloButtons::BET);
}

}  // namespace

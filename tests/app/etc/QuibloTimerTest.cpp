/*
 * Runs QuibloTimer on a manual clock and logs each step and completion with its time, so a whole
 * run can be compared as one list. Time passes only inside loop.advance, which makes the logged
 * times exact. The timer tests cover counted and endless runs, stopping, resetting and restarting
 * from inside a listener; the last test covers the id counter, from which a start draws a number.
 */
#include "app/slots/etc/QuibloTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/slots/etc/IdCounter.h"

namespace {

struct TimerFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::vector<std::string> events;  // "T@ms" and "C@ms"

    // The time is read when an event arrives, not when the listener is added.
    void watch(app::QuibloTimer& t) {
        t.addEventListener(app::QuibloTimer::TIMER, [this](rt::Event&) { events.push_back("T@" + now()); });
        t.addEventListener(app::QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) { events.push_back("C@" + now()); });
    }
    std::string now() const { return std::to_string(static_cast<int64_t>(clock.monotonicMs())); }
};

TEST_F(TimerFixture, CountedRunRaisesEachStepThenCompletes) {
    app::QuibloTimer t(2000, 5, &loop);
    watch(t);
    t.start();
    loop.advance(20000);
    // The last step and the completion share one moment, and the step comes first.
    EXPECT_EQ(events, (std::vector<std::string>{"T@2000", "T@4000", "T@6000", "T@8000", "T@10000", "C@10000"}));
    EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, SingleStepRun) {
    app::QuibloTimer t(300, 1, &loop);
    watch(t);
    t.start();
    loop.advance(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"T@300", "C@300"}));
}

TEST_F(TimerFixture, NonPositiveDelayNeverStarts) {
    for (double d : {0.0, -5.0}) {
        // A count of 0 means an endless run, so it is the delay alone that prevents the start.
        app::QuibloTimer t(d, 0, &loop);
        watch(t);
        t.start();
        EXPECT_FALSE(t.running());
    }
    loop.advance(1000);
    EXPECT_TRUE(events.empty());
}

TEST_F(TimerFixture, StopKeepsTheCountAndResetStartsAFullRun) {
    app::QuibloTimer t(100, 5, &loop);
    watch(t);
    t.start();
    loop.advance(250);  // two steps
    t.stop();
    loop.advance(1000);
    EXPECT_EQ(events.size(), 2u);
    t.start();
    loop.advance(1000);
    // The stop at 250 drops the step begun at 200. The clock then reaches 1250, and the restarted
    // timer waits a full 100, giving 1350. Two of five steps were done, so three remain.
    EXPECT_EQ(events, (std::vector<std::string>{"T@100", "T@200", "T@1350", "T@1450", "T@1550", "C@1550"}));

    events.clear();
    t.reset();
    t.start();
    loop.advance(1000);
    ASSERT_EQ(events.size(), 6u);
    // The clock stood at 2250 at the start, and five full steps of 100 lead to 2750.
    EXPECT_EQ(events.back(), "C@2750");
}

TEST_F(TimerFixture, StartWhileRunningTakesNoNewId) {
    app::QuibloTimer t(100, 0, &loop);
    watch(t);
    t.start();
    const uint32_t before = app::IdCounter::getNewID();
    t.start();
    // getNewID takes a number itself, so a difference of exactly 1 means that the second start
    // took none.
    EXPECT_EQ(app::IdCounter::getNewID(), before + 1);
    loop.advance(350);
    EXPECT_EQ(events, (std::vector<std::string>{"T@100", "T@200", "T@300"}));
}

TEST_F(TimerFixture, RepeatingRunUntilStopped) {
    app::QuibloTimer t(1000, 0, &loop);
    watch(t);
    t.start();
    loop.advance(3500);
    t.stop();
    loop.advance(5000);
    EXPECT_EQ(events, (std::vector<std::string>{"T@1000", "T@2000", "T@3000"}));
}

TEST_F(TimerFixture, ResetAndStartFromTheCompleteListenerBeginAFullRun) {
    app::QuibloTimer t(100, 2, &loop);
    watch(t);
    int runs = 0;
    t.addEventListener(app::QuibloTimer::TIMER_COMPLETE, [&](rt::Event&) {
        // Limits the test to one restart; otherwise each completion would begin another run.
        if (++runs < 2) {
            t.reset();
            t.start();
        }
    });
    t.start();
    loop.advance(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"T@100", "T@200", "C@200", "T@300", "T@400", "C@400"}));
}

TEST_F(TimerFixture, StopOrRestartInsideAStepEndsTheOldRun) {
    app::QuibloTimer t(100, 5, &loop);
    watch(t);
    bool restarted = false;
    t.addEventListener(app::QuibloTimer::TIMER, [&](rt::Event&) {
        if (!restarted) {
            restarted = true;
            t.reset();
            t.start();
        }
    });
    t.start();
    loop.advance(2000);
    // The first step restarts the run: five more steps follow, then the completion.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[1], "T@200");
    // The new run begins at 100, so its fifth step and the completion fall at 600.
    EXPECT_EQ(events.back(), "C@600");
}

TEST_F(TimerFixture, StartAfterACompletedRunWithoutResetReportsRunningAndRaisesNothing) {
    app::QuibloTimer t(100, 2, &loop);
    watch(t);
    t.start();
    loop.advance(500);
    events.clear();
    t.start();
    // The two steps are used up and only a reset gives them back, so running is true with nothing
    // left to raise.
    EXPECT_TRUE(t.running());
    loop.advance(1000);
    EXPECT_TRUE(events.empty());
    t.reset();
    t.start();
    loop.advance(1000);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TimerFixture, DestroyedTimerLeavesNothingScheduled) {
    {
        app::QuibloTimer t(100, 0, &loop);
        t.start();
        EXPECT_EQ(loop.pendingTimers(), 1u);
    }
    // An endless run never finishes by itself, so the destructor must withdraw the pending step,
    // which would otherwise reach a dead timer.
    EXPECT_EQ(loop.pendingTimers(), 0u);
    loop.advance(500);
}

TEST(IdCounter, NumbersStartAtOneAndRiseWhateverMadeThem) {
    // The sequence is shared by the whole program and other tests draw from it, so exact numbers
    // need this reset.
    app::IdCounter::resetForTests();
    app::IdCounter a;
    EXPECT_EQ(a.getId(), "1");
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    app::QuibloTimer t(10, 1, &loop);
    t.start();  // takes 2
    app::IdCounter b;
    EXPECT_EQ(b.getId(), "3");
    EXPECT_EQ(app::IdCounter::getNewID(), 4u);
}

}  // namespace

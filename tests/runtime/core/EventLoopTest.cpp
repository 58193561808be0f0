/*
 * Checks the event loop's timers, posted calls, error handling and delayed destruction. Most tests
 * drive it with a manual clock, so advance decides exactly which calls come due; two run on the
 * system clock to show that real waiting works too. Callbacks write to a log or a counter, which
 * is then compared with the expected order.
 */
#include "runtime/core/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TraceCapture.h"

namespace {

struct LoopFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::vector<std::string> log;
    double nowMs() const { return clock.monotonicMs(); }
};

TEST_F(LoopFixture, OneShotCallsRunAtTheirDueTimeInOrder) {
    loop.callLater(300, [&] { log.push_back("c@" + std::to_string(static_cast<int>(nowMs()))); });
    loop.callLater(100, [&] { log.push_back("a@" + std::to_string(static_cast<int>(nowMs()))); });
    loop.callLater(100, [&] { log.push_back("b@" + std::to_string(static_cast<int>(nowMs()))); });
    loop.advance(99);
    EXPECT_TRUE(log.empty());
    // The clock ends at 1099, yet the callbacks read 100 and 300, because it is stepped to each
    // due time on the way. The two calls due at 100 keep the order in which they were scheduled.
    loop.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b@100", "c@300"}));
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(LoopFixture, RepeatingCallKeepsItsCadenceWithoutDrift) {
    std::vector<int64_t> at;
    // The period is 16.666... ms, so the first call comes at 16667 us after rounding. Adding up
    // rounded periods would put the 60th at 1000020 us, outside the advance; it has to land on
    // 1000000.
    loop.callEvery(1000.0 / 60.0, [&] { at.push_back(clock.monotonicUs()); });
    loop.advance(1000);
    ASSERT_EQ(at.size(), 60u);
    EXPECT_EQ(at.front(), 16667);
    EXPECT_EQ(at.back(), 1000000);
}

TEST_F(LoopFixture, CancelStopsPendingAndRepeatingCalls) {
    int once = 0, every = 0;
    const rt::TimerId a = loop.callLater(50, [&] { ++once; });
    rt::TimerId b = 0;
    // The callback reads b by reference. It is set by then, since no timer runs before advance.
    b = loop.callEvery(10, [&] {
        // Cancelling from inside its own callback stops the repetition at the third call, at 30
        // ms, though 200 ms would have room for 20.
        if (++every == 3) loop.cancel(b);
    });
    EXPECT_TRUE(loop.cancel(a));
    EXPECT_FALSE(loop.cancel(a));
    loop.advance(200);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(every, 3);
    EXPECT_FALSE(loop.isPending(b));
}

TEST_F(LoopFixture, ArgumentIsPassedBack) {
    std::string got;
    loop.callLater<std::string>(
        5, [&](const std::string& s) { got = s; }, std::string("id-7"));
    loop.advance(5);
    EXPECT_EQ(got, "id-7");
}

TEST_F(LoopFixture, CallScheduledFromACallbackForNowRunsInTheSameAdvance) {
    loop.callLater(10, [&] {
        log.push_back("first");
        // A delay of 0 is due at the current 10 ms, which the running advance still covers.
        loop.callLater(0, [&] { log.push_back("second"); });
    });
    loop.advance(10);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(LoopFixture, EscapingExceptionGoesToTheUncaughtHandlerAndTheLoopGoesOn) {
    std::string reported;
    loop.setUncaughtHandler([&](const std::string& m) { reported = m; });
    int after = 0;
    // The handler gets the exception's text, and the timer due 1 ms later still runs.
    loop.callLater(1, [] { throw std::runtime_error("boom"); });
    loop.callLater(2, [&] { ++after; });
    loop.advance(5);
    EXPECT_EQ(reported, "boom");
    EXPECT_EQ(after, 1);
}

TEST(EventLoopReal, SystemClockTimersFireWhileRunning) {
    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    int fired = 0;
    loop.callLater(5, [&] { ++fired; });
    // Ends run, which would otherwise not return; it is due well after the 5 ms timer, so that one
    // has fired by then.
    loop.callLater(20, [&] { loop.stop(); });
    loop.run();
    EXPECT_EQ(fired, 1);
}

TEST(EventLoopReal, PostRunsOnNextTurn) {
    rt::SystemClock clock;
    rt::EventLoop loop(clock);
    bool ran = false;
    loop.post([&] { ran = true; });
    // Posting only queues the call, so nothing has run before the loop gets its turn.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, std::chrono::milliseconds(1000)));
}

}  // namespace

namespace {

// Writes its name to the log when it goes; may doom another object as it goes, and then
// writes that it is done.
struct Doomed {
    Doomed(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    ~Doomed() {
        log.push_back(name);
        if (next && loop) {
            // Handing over the next object from inside a destructor is the point of the nesting
            // tests: if it were destroyed right here, its name would be logged before this one's
            // "done".
            loop->destroyLater(std::move(next));
            log.push_back(name + " done");
        }
    }
    std::string name;
    std::vector<std::string>& log;
    rt::EventLoop* loop = nullptr;
    std::shared_ptr<Doomed> next;
};

TEST_F(LoopFixture, DestroyLaterLetsGoOnTheNextTurnInOrder) {
    auto a = std::make_shared<Doomed>("a", log);
    std::weak_ptr<Doomed> watch = a;
    // The move leaves the loop as the only owner, so the weak pointer shows when the object really
    // goes.
    loop.destroyLater(std::move(a));
    loop.destroyLater(std::make_unique<Doomed>("b", log));
    // A null pointer is accepted and leaves no trace in the log.
    loop.destroyLater(nullptr);
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(log.empty());
    loop.poll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(LoopFixture, DestroyLaterKeepsAnObjectOthersStillHold) {
    auto a = std::make_shared<Doomed>("a", log);
    // A copy is passed, so the loop gives up just its own share and the object goes with
    // a.reset().
    loop.destroyLater(a);
    loop.poll();
    EXPECT_TRUE(log.empty());
    a.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(LoopFixture, AnObjectDoomedWhileOthersGoGoesAfterThemNotInside) {
    auto first = std::make_shared<Doomed>("first", log);
    first->loop = &loop;
    first->next = std::make_shared<Doomed>("second", log);
    loop.destroyLater(std::move(first));
    // One poll is enough for both: what is doomed during the destruction goes in the same turn,
    // after the first has finished.
    loop.poll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first done", "second"}));
}

TEST(EventLoopDestroyLater, WhatIsStillDoomedGoesWithTheLoop) {
    rt::ManualClock clock;
    // Declared outside the block, because the objects write to it while the loop is being
    // destroyed.
    std::vector<std::string> log;
    {
        rt::EventLoop loop(clock);
        auto first = std::make_shared<Doomed>("first", log);
        first->loop = &loop;
        first->next = std::make_shared<Doomed>("second", log);
        loop.destroyLater(std::move(first));
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first done", "second"}));
}

}  // namespace

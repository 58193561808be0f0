/*
 * Checks what happens to handles when the object behind them goes first, and the other way round,
 * for listener subscriptions, timers, guarded callbacks and weak observers. Each test builds an
 * owner, takes a handle or token from it, ends one side, and then dispatches events, advances the
 * loop or calls the callback to count what still runs. Several cases destroy the dispatcher inside
 * its own dispatch. There the token object is still held by the running dispatch, so handles must
 * go by the value in the token and not by whether it still exists.
 */
#include "runtime/core/Lifetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"

namespace {

TEST(Subscription, RemovesItsListenerWhenDestroyedResetOrAssignedOver) {
    rt::EventDispatcher source;
    int heard = 0;
    {
        rt::Subscription s = rt::listen(source, "ping", [&](rt::Event&) { ++heard; });
        EXPECT_TRUE(s.active());
        source.dispatchEventWith("ping");
    }
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(source.hasEventListener("ping"));

    // listen() for the second listener runs before the assignment drops the first, so both are
    // registered for a moment. The dispatch must add 100 alone: 1 + 100 = 101, where a surviving
    // first listener would give 111.
    rt::Subscription s = rt::listen(source, "ping", [&](rt::Event&) { heard += 10; });
    s = rt::listen(source, "ping", [&](rt::Event&) { heard += 100; });
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 101);
    s.reset();
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(source.hasEventListener("ping"));
}

TEST(Subscription, AMovedSubscriptionKeepsTheListenerOnce) {
    rt::EventDispatcher source;
    int heard = 0;
    std::vector<rt::Subscription> kept;
    kept.push_back(rt::listen(source, "ping", [&](rt::Event&) { ++heard; }));
    rt::Subscription moved = std::move(kept.back());
    kept.clear();  // the moved-from one removes nothing
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 1);
    moved.reset();
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 1);
}

TEST(Subscription, OutlivingItsSourceIsSafe) {
    auto source = std::make_unique<rt::EventDispatcher>();
    rt::Subscription s = rt::listen(*source, "ping", [](rt::Event&) {});
    source.reset();
    EXPECT_FALSE(s.active());
    s.reset();  // under the sanitizer: no touch of the dead source
}

TEST(Subscription, ASourceDestroyedInsideItsOwnDispatchIsNotTouchedAgain) {
    // The running dispatch keeps the source's token, marked false, until it unwinds.
    auto source = std::make_unique<rt::EventDispatcher>();
    // Listens to a different event, so it is not the running listener when the source dies. Its
    // reset inside the dispatch takes the path where the token still exists but is already false.
    rt::Subscription other = rt::listen(*source, "other", [](rt::Event&) {});
    bool ran = false;
    rt::Subscription self = rt::listen(*source, "go", [&](rt::Event&) {
        // Frees the dispatcher that is calling this lambda. The captured references are still used
        // on the lines below, so the dispatch has to keep the running callable alive until it
        // returns.
        source.reset();
        EXPECT_FALSE(other.active());
        other.reset();  // under the sanitizer: no touch of the freed source
        ran = true;
    });
    source->dispatchEventWith("go");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(self.active());
}

TEST(Subscription, AListenerMayEndItsOwnSubscriptionDuringTheDispatch) {
    rt::EventDispatcher source;
    // Optional because the lambda must refer to the handle before listen() has returned one. The
    // reset inside the lambda empties the optional and so destroys the subscription.
    std::optional<rt::Subscription> s;
    int heard = 0;
    s = rt::listen(source, "ping", [&](rt::Event&) {
        ++heard;
        s.reset();
    });
    source.dispatchEventWith("ping");
    source.dispatchEventWith("ping");
    EXPECT_EQ(heard, 1);
}

// The loop is built from the clock, so the clock must be declared first; it is then also destroyed
// last. Each test gets a fresh pair, and no timer carries over.
struct TimerFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
};

TEST_F(TimerFixture, AOneShotRunsOnceAndIsThenNoLongerPending) {
    int runs = 0;
    rt::Timer t = rt::Timer::after(loop, 500, [&] { ++runs; });
    EXPECT_TRUE(t.pending());
    // One unit short of the delay must not run the call; 499 + 1 = 500 is the first moment it is
    // due.
    loop.advance(499);
    EXPECT_EQ(runs, 0);
    loop.advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(t.pending());
    loop.advance(5000);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerFixture, ARepeatingCallRunsUntilItsHandleGoes) {
    int runs = 0;
    {
        rt::Timer t = rt::Timer::every(loop, 1000, [&] { ++runs; });
        // A single advance covers the due times 1000, 2000 and 3000, and each must be served, the
        // one on the boundary included.
        loop.advance(3000);
        EXPECT_EQ(runs, 3);
        EXPECT_TRUE(t.pending());
    }
    loop.advance(3000);
    EXPECT_EQ(runs, 3);
    // Destroying the handle must take the entry out of the loop, not just silence its call.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(TimerFixture, AssigningOverCancelsTheOldCallAndMovingKeepsIt) {
    std::vector<std::string> log;
    rt::Timer t = rt::Timer::after(loop, 100, [&] { log.push_back("old"); });
    // The first call was due at 100, well within the later advance of 1000, so only the cancelling
    // keeps "old" out of the log.
    t = rt::Timer::after(loop, 200, [&] { log.push_back("new"); });
    rt::Timer moved = std::move(t);
    EXPECT_FALSE(t.pending());
    t.cancel();  // a moved-from handle cancels nothing
    loop.advance(1000);
    EXPECT_EQ(log, std::vector<std::string>{"new"});
}

TEST_F(TimerFixture, ACallMayReplaceItsOwnHandle) {
    int runs = 0;
    rt::Timer t;
    // The lambda passes itself on, so it needs a named std::function that it can capture by
    // reference. Each run assigns over t, the handle of the call in progress. Runs are expected at
    // 100, 200 and 300 within one advance, and the condition then ends the chain.
    std::function<void()> again = [&] {
        ++runs;
        if (runs < 3) t = rt::Timer::after(loop, 100, again);
    };
    t = rt::Timer::after(loop, 100, again);
    loop.advance(1000);
    EXPECT_EQ(runs, 3);
}

TEST(Timer, OutlivingItsLoopIsSafe) {
    rt::ManualClock clock;
    auto loop = std::make_unique<rt::EventLoop>(clock);
    rt::Timer t = rt::Timer::every(*loop, 10, [] {});
    loop.reset();
    EXPECT_FALSE(t.pending());
    t.cancel();
}

TEST(Life, ABoundCallbackDoesNothingOnceItsOwnerIsGone) {
    std::vector<int> seen;
    std::function<void(int)> cb;
    {
        rt::Life life;
        cb = life.bind([&](int v) { seen.push_back(v); });
        cb(1);
    }
    cb(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    rt::Life ended;
    cb = ended.bind([&](int v) { seen.push_back(v); });
    // Ends the life while the object still exists; a bound callback must treat this just like
    // destruction.
    ended.end();
    cb(3);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(Life, ADispatcherTokenBindsTheSameWay) {
    auto owner = std::make_unique<rt::EventDispatcher>();
    int runs = 0;
    // The token alone is enough to guard a callback, and the argument is passed through: "a" is
    // counted, "b" comes after the owner went and is dropped.
    auto cb = rt::bindToLife(owner->lifeToken(), [&](const std::string&) { ++runs; });
    cb("a");
    owner.reset();
    cb("b");
    EXPECT_EQ(runs, 1);
}

}  // namespace

namespace {

TEST(Weak, ReadsNullOnceTheObjectIsGoneAlsoInsideItsOwnDispatch) {
    rt::Weak<rt::EventDispatcher> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);

    auto owner = std::make_unique<rt::EventDispatcher>();
    rt::Weak<rt::EventDispatcher> weak = owner.get();
    // The copy must turn null as well, although only weak is read inside the listener.
    const rt::Weak<rt::EventDispatcher> copy = weak;
    ASSERT_TRUE(weak);
    EXPECT_EQ(weak.get(), owner.get());

    // The dispatch holds the token while the listener destroys the object: the pointer must
    // read null from then on, not only once the dispatch has let go.
    std::optional<bool> seenAfter;
    // seenAfter is optional so that a listener that did not run can be told apart from one that
    // read false.
    owner->addEventListener("end", [&](rt::Event&) {
        owner.reset();
        seenAfter = static_cast<bool>(weak);
    });
    owner->dispatchEventWith("end");
    ASSERT_TRUE(seenAfter.has_value());
    EXPECT_FALSE(*seenAfter);
    EXPECT_EQ(copy.get(), nullptr);

    rt::EventDispatcher other;
    weak = &other;
    EXPECT_TRUE(weak);
    weak.reset();
    EXPECT_FALSE(weak);
}

}  // namespace

namespace {

TEST(LifeWatch, EndsWithTheWatchedObjectButWatchingNothingNeverEnds) {
    const rt::LifeWatch none;
    EXPECT_FALSE(none.watching());
    EXPECT_FALSE(none.ended());

    rt::Life life;
    const rt::LifeWatch ofLife(life.token());
    EXPECT_TRUE(ofLife.watching());
    EXPECT_FALSE(ofLife.ended());
    life.end();
    EXPECT_TRUE(ofLife.ended());

    // A token whose object went before the watch began still counts as an owner that ended.
    std::weak_ptr<bool> stale;
    { stale = rt::Life().token(); }
    // The token has already expired here, so watching() cannot be decided by whether the token can
    // still be locked.
    const rt::LifeWatch late(stale);
    EXPECT_TRUE(late.watching());
    EXPECT_TRUE(late.ended());
}

TEST(LifeWatch, ADispatcherDestroyedInsideItsOwnDispatchReadsEndedAtOnce) {
    auto owner = std::make_unique<rt::EventDispatcher>();
    const rt::LifeWatch watch(owner->lifeToken());
    std::optional<bool> endedInside;
    owner->addEventListener("end", [&](rt::Event&) {
        owner.reset();
        endedInside = watch.ended();
    });
    owner->dispatchEventWith("end");
    // Comparing with an optional holding true also fails when the listener did not run.
    EXPECT_EQ(endedInside, std::optional<bool>(true));
}

}  // namespace

/*
 * Feeds time by hand to rt::Juggler and checks what its tweens and delayed calls write, which
 * callbacks run and in what order. A tween is made by the juggler, given properties as getter and
 * setter pairs from Node, and then moved by advanceTime, which reads the start value when the
 * tween starts, writes eased values and runs the callbacks. Callbacks capture the test's locals
 * and the fixture's node and log by reference. Many cases change the juggler from inside a
 * callback, while advanceTime is still running. The last two tests let a FramePulse drive the
 * juggler instead.
 */
#include "runtime/tween/Juggler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "tests/support/TraceCapture.h"

namespace {

using rt::Transitions;

// A stand-in for a display object: a few numbers and a log of what was written.
struct Node {
    double x = 0;
    double y = 0;
    double alpha = 1;
    // Counts calls of the setter only. A direct assignment such as node.x = 60 leaves it alone, so
    // zero proves that no tween wrote, not even an unchanged value.
    int writes = 0;
    // The pointer to member lets one function serve x, y and alpha. Both lambdas keep this, so the
    // Node must stay where it is for as long as a tween may use them.
    rt::TweenProperty prop(double Node::*field) {
        return {[this, field] { return this->*field; },
                [this, field](double v) {
                    this->*field = v;
                    ++writes;
                }};
    }
};

struct JugglerFixture : ::testing::Test {
    rt::Juggler juggler;
    Node node;
    std::vector<std::string> log;

    // The juggler keeps the tween alive, so a test may drop the returned pointer. Properties and
    // callbacks can still be added after this call, because nothing moves until the next advance.
    std::shared_ptr<rt::Tween> tweenX(double seconds, double to, rt::EasingFn easing = &Transitions::linear) {
        auto t = juggler.tween(&node, seconds, std::move(easing));
        t->animate("x", node.prop(&Node::x), to);
        return t;
    }
    void steps(int n, double seconds) {
        for (int i = 0; i < n; ++i) juggler.advanceTime(seconds);
    }
};

TEST_F(JugglerFixture, LinearTweenStepsAndEndsOnceWithTheCallbacksInOrder) {
    tweenX(1.0, 100)
        ->onStart([&] { log.push_back("start@" + std::to_string(static_cast<int>(node.x))); })
        .onUpdate([&] { log.push_back("update@" + std::to_string(static_cast<int>(node.x))); })
        .onComplete([&] { log.push_back("complete"); });
    steps(5, 0.25);
    // Start runs before the first write, so it still sees 0. Four steps of 0.25 use up the second,
    // the last update comes before complete, and the fifth step adds nothing.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start@0", "update@25", "update@50", "update@75", "update@100", "complete"}));
    EXPECT_EQ(node.x, 100);
    EXPECT_EQ(juggler.size(), 0u);
    EXPECT_FALSE(juggler.containsTweens(&node));
}

TEST_F(JugglerFixture, DefaultEasingIsQuadraticOut) {
    auto t = juggler.tween(&node, 1.0);
    t->animate("x", node.prop(&Node::x), 100);
    juggler.advanceTime(0.5);
    // Quadratic out at half time is 1 - (1 - 0.5)^2 = 0.75, hence 75 and not the 50 of a linear
    // tween.
    EXPECT_DOUBLE_EQ(node.x, 75);
}

struct EndCase {
    const char* easing;
    double from;
    double to;
};

class ExactEnd : public ::testing::TestWithParam<EndCase> {};

// The last step has to write the end value itself. Computing it as from + (to - from) can miss: in
// doubles 0.7 + (0.1 - 0.7) gives 0.09999999999999998, not 0.1, and the comparison below is exact.
TEST_P(ExactEnd, LastStepSetsExactlyTheEndValue) {
    rt::Juggler juggler;
    Node node;
    node.alpha = GetParam().from;
    auto t = juggler.tween(&node, 0.5, Transitions::byName(GetParam().easing));
    t->animate("alpha", node.prop(&Node::alpha), GetParam().to);
    // Uneven frames that add up to the duration only within rounding.
    for (int i = 0; i < 30; ++i) juggler.advanceTime(1.0 / 60.0);
    EXPECT_EQ(node.alpha, GetParam().to);
    EXPECT_FALSE(juggler.containsTweens(&node));
}

// The cases cover rising and falling values, an easing that overshoots its end, and ends that are
// not exact in binary.
INSTANTIATE_TEST_SUITE_P(Easings, ExactEnd,
                         ::testing::Values(EndCase{"linear", 0.1, 0.3}, EndCase{"easeOut", 0.7, 0.1},
                                           EndCase{"easeOutBack", 640, 123.456},
                                           EndCase{"easeInSine", 1.1, 1.1 + 4 * 3.141592653589793},
                                           EndCase{"easeInOutSine", -0.3, 0.6}));

TEST_F(JugglerFixture, StartValueIsReadWhenTheDelayEndsNotWhenMade) {
    tweenX(1.0, 100)->setDelay(0.5).onStart([&] { log.push_back("start"); });
    juggler.advanceTime(0.25);
    node.x = 60;  // moved by someone else during the delay
    // 0.25 + 0.25 uses up the delay exactly, with no time left for the run, so the tween starts
    // here and reads 60 but has not moved yet.
    juggler.advanceTime(0.25);
    EXPECT_EQ(node.x, 60);
    EXPECT_EQ(log, std::vector<std::string>{"start"});  // the delay is over: started at 60
    juggler.advanceTime(0.5);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_DOUBLE_EQ(node.x, 80);  // halfway from 60 to 100
}

TEST_F(JugglerFixture, DelayTouchesNothing) {
    node.x = 7;
    tweenX(1.0, 100)->setDelay(1.0);
    juggler.advanceTime(0.9);
    // Not even the unchanged value may be written during a delay, or the tween would fight whoever
    // else moves the node meanwhile.
    EXPECT_EQ(node.writes, 0);
    EXPECT_EQ(node.x, 7);
    EXPECT_TRUE(juggler.containsTweens(&node));
}

TEST_F(JugglerFixture, FromToIgnoresTheCurrentValue) {
    node.x = 500;
    auto t = juggler.tween(&node, 1.0, &Transitions::linear);
    t->animateFromTo("x", node.prop(&Node::x), 10, 20);
    juggler.advanceTime(0.5);
    // 10 + (20 - 10) * 0.5 = 15; the 500 on the node plays no part.
    EXPECT_DOUBLE_EQ(node.x, 15);
}

TEST_F(JugglerFixture, SeveralPropertiesMoveTogether) {
    auto t = juggler.tween(&node, 1.0, &Transitions::linear);
    t->animate("x", node.prop(&Node::x), 10)
        .animate("y", node.prop(&Node::y), -10)
        .animate("alpha", node.prop(&Node::alpha), 0);
    // One tween carries all three properties on a single clock, each from its own start value: 0
    // to 10, 0 to -10 and 1 to 0.
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(node.x, 5);
    EXPECT_DOUBLE_EQ(node.y, -5);
    EXPECT_DOUBLE_EQ(node.alpha, 0.5);
}

TEST_F(JugglerFixture, RemoveTweensStopsWhereItStandsWithoutCompleting) {
    Node other;
    tweenX(1.0, 100)->onComplete([&] { log.push_back("complete"); });
    auto o = juggler.tween(&other, 1.0, &Transitions::linear);
    o->animate("x", other.prop(&Node::x), 100).onComplete([&] { log.push_back("other"); });
    juggler.advanceTime(0.5);
    juggler.removeTweens(&node);
    EXPECT_FALSE(juggler.containsTweens(&node));
    EXPECT_TRUE(juggler.containsTweens(&other));
    juggler.advanceTime(1.0);
    // Removal neither jumps to the end nor goes back: x keeps the 50 it had reached, while the
    // other target's tween runs on to its end.
    EXPECT_DOUBLE_EQ(node.x, 50);
    EXPECT_EQ(other.x, 100);
    EXPECT_EQ(log, std::vector<std::string>{"other"});
}

TEST_F(JugglerFixture, RemovingItselfInsideUpdateEndsAtOnce) {
    int updates = 0;
    tweenX(1.0, 100)
        ->onUpdate([&] {
            // The second update comes at 50. The tween is removed while its own callback is
            // running, so a third update or a completion would mean the juggler went on with it.
            if (++updates == 2) juggler.removeTweens(&node);
        })
        .onComplete([&] { log.push_back("complete"); });
    steps(10, 0.25);
    EXPECT_EQ(updates, 2);
    EXPECT_DOUBLE_EQ(node.x, 50);
    EXPECT_TRUE(log.empty());
}

TEST_F(JugglerFixture, RemovingAnotherTweenInsideACallbackSkipsItsStepThisFrame) {
    Node other;
    // Holding the pointer here lets the test ask isCancelled after the juggler has let go of the
    // tween.
    std::shared_ptr<rt::Tween> second;
    // This tween was added first, so it is stepped first. The other one is cancelled before its
    // turn in the same advance and must be skipped, which the zero write count shows.
    tweenX(1.0, 100)->onUpdate([&] { juggler.removeTweens(&other); });
    second = juggler.tween(&other, 1.0, &Transitions::linear);
    second->animate("x", other.prop(&Node::x), 100).onComplete([&] { log.push_back("other"); });
    steps(5, 0.25);
    EXPECT_EQ(other.writes, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(second->isCancelled());
}

TEST_F(JugglerFixture, TweenAddedInsideCompleteStartsOnTheNextAdvance) {
    tweenX(0.5, 100)->onComplete([&] {
        // Added while advanceTime is still going through its tweens, so the juggler has to cope
        // with its list growing and leave the newcomer for the next advance.
        auto back = juggler.tween(&node, 0.5, &Transitions::linear);
        back->animate("x", node.prop(&Node::x), 0).onComplete([&] { log.push_back("back"); });
    });
    juggler.advanceTime(0.5);
    EXPECT_EQ(node.x, 100);  // the new tween did not move in the same advance
    EXPECT_TRUE(juggler.containsTweens(&node));
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(node.x, 50);
    juggler.advanceTime(0.25);
    EXPECT_EQ(node.x, 0);
    EXPECT_EQ(log, std::vector<std::string>{"back"});
}

TEST_F(JugglerFixture, ContainsTweensIsFalseInsideTheLastComplete) {
    bool inside = true;
    // A tween no longer counts when its complete callback runs, so the callback can ask whether
    // anything else is still moving the target.
    tweenX(0.5, 1)->onComplete([&] { inside = juggler.containsTweens(&node); });
    juggler.advanceTime(1);
    EXPECT_FALSE(inside);
}

TEST_F(JugglerFixture, NewTweenOfAPropertyReplacesTheRunningOne) {
    // The wheel: a slow-down replaces the spin-up, whose completion then never runs.
    auto spinUp = tweenX(3.0, 100, &Transitions::easeInSine);
    spinUp->onComplete([&] { log.push_back("spin-up done"); });
    auto fade = juggler.tween(&node, 3.0, &Transitions::linear);
    fade->animate("alpha", node.prop(&Node::alpha), 0);
    juggler.advanceTime(1.0);
    const double reached = node.x;
    auto slowDown = tweenX(10.0, 400, Transitions::backOut(1.2));
    slowDown->onComplete([&] { log.push_back("stopped"); });
    // The take-over happens when the new tween takes its first step, not when it is made, so a
    // tiny advance is needed before the old one reads as cancelled.
    juggler.advanceTime(0.001);
    EXPECT_TRUE(spinUp->isCancelled());
    EXPECT_FALSE(fade->isCancelled());  // another property of the same target goes on
    // One hundred steps of 0.1 on top of the 0.001 carry the slow-down past its 10 seconds, and
    // the fade ends on the way.
    steps(100, 0.1);
    EXPECT_EQ(node.x, 400);
    EXPECT_EQ(node.alpha, 0);
    EXPECT_GT(reached, 0);
    EXPECT_EQ(log, std::vector<std::string>{"stopped"});
}

TEST_F(JugglerFixture, TakeOverLeavesOtherPropertiesOfAMixedTween) {
    auto both = juggler.tween(&node, 2.0, &Transitions::linear);
    both->animate("x", node.prop(&Node::x), 100).animate("y", node.prop(&Node::y), 100).onComplete([&] {
        log.push_back("both");
    });
    juggler.advanceTime(0.5);
    tweenX(1.0, -100);
    juggler.advanceTime(0.5);  // both moves to 50, then the new tween takes x from 50
    EXPECT_FALSE(both->animates("x"));
    EXPECT_TRUE(both->animates("y"));
    // The old tween brings x to 50, and the new one then goes half of the way from 50 to -100: 50
    // - 150 * 0.5 = -25.
    EXPECT_DOUBLE_EQ(node.x, -25);
    juggler.advanceTime(1.0);
    EXPECT_EQ(node.x, -100);
    EXPECT_EQ(node.y, 100);
    // Losing x does not cancel the mixed tween: it still has y, reaches its 2 seconds (0.5 + 0.5 +
    // 1.0) and completes.
    EXPECT_EQ(log, std::vector<std::string>{"both"});
}

TEST_F(JugglerFixture, DelayedTweenTakesOverOnlyWhenItStarts) {
    auto first = tweenX(1.0, 100);
    first->onComplete([&] { log.push_back("first"); });
    // Its 2 seconds of delay outlast the first tween. If making a tween were enough to take over,
    // the first would be cancelled and never complete.
    tweenX(1.0, 0)->setDelay(2.0);
    juggler.advanceTime(1.0);
    EXPECT_EQ(node.x, 100);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(JugglerFixture, WithoutOverwriteBothTweensRun) {
    int completes = 0;
    tweenX(1.0, 100)->onComplete([&] { ++completes; });
    juggler.advanceTime(0.5);
    // Only the completions are checked. Both tweens write x while they overlap, so its value on
    // the way would depend on their order.
    tweenX(1.0, 0)->setOverwrite(false).onComplete([&] { ++completes; });
    steps(4, 0.5);
    EXPECT_EQ(completes, 2);
}

TEST_F(JugglerFixture, RepeatWithReverseGoesThereAndBackAndEndsExactly) {
    int repeats = 0;
    tweenX(1.0, 10)->setRepeatCount(3).setReverse(true).onRepeat([&] { ++repeats; }).onComplete([&] {
        log.push_back("complete");
    });
    std::vector<double> seen;
    for (int i = 0; i < 6; ++i) {
        juggler.advanceTime(0.5);
        seen.push_back(node.x);
    }
    // Three runs of one second go 0 to 10, 10 to 0 and 0 to 10, so an odd count ends on the target
    // value.
    EXPECT_EQ(seen, (std::vector<double>{5, 10, 5, 0, 5, 10}));
    // The callback belongs to the change from one run to the next, so three runs give two calls;
    // the end of the last run calls complete instead.
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(JugglerFixture, RepeatingForeverPulsesUntilRemoved) {
    // The wheel window's glow: opacity to 0 and back, again and again.
    node.alpha = 1;
    auto pulse = juggler.tween(&node, 0.5, &Transitions::linear);
    // A repeat count of 0 means no end, so only a removal stops this tween.
    pulse->animate("alpha", node.prop(&Node::alpha), 0).setRepeatCount(0).setReverse(true);
    for (int i = 0; i < 40; ++i) juggler.advanceTime(0.25);
    EXPECT_EQ(node.alpha, 1);  // 20 half-cycles: back at the start
    EXPECT_TRUE(juggler.containsTweens(&node));
    // After an even number of half-cycles the next one goes down again, so half of it takes alpha
    // from 1 to 0.5.
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(node.alpha, 0.5);
    juggler.removeTweens(&node);
    juggler.advanceTime(0.25);
    EXPECT_DOUBLE_EQ(node.alpha, 0.5);
}

TEST_F(JugglerFixture, TimeLeftPastTheEndOfARunGoesIntoTheNext) {
    tweenX(1.0, 10)->setRepeatCount(2);
    juggler.advanceTime(1.5);
    // The first run uses 1.0 of the 1.5 seconds and the remaining 0.5 goes into the second, which
    // begins again at 0 because reverse is off: 10 * 0.5 = 5.
    EXPECT_DOUBLE_EQ(node.x, 5);
}

TEST_F(JugglerFixture, ZeroDurationSetsTheEndOnTheFirstAdvance) {
    // Endless repeat is set as well, but runs that take no time would never use up the time of an
    // advance, so a zero duration must end after a single run.
    tweenX(0, 42)->setRepeatCount(0).onComplete([&] { log.push_back("complete"); });
    juggler.advanceTime(0.016);
    EXPECT_EQ(node.x, 42);
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
}

TEST_F(JugglerFixture, DeadOwnerStopsTheTweenSilently) {
    auto owner = std::make_unique<rt::EventDispatcher>();
    // The token lets the tween notice that its owner is gone without keeping it alive.
    tweenX(1.0, 100)->setOwnerToken(owner->lifeToken()).onComplete([&] { log.push_back("complete"); });
    juggler.advanceTime(0.5);
    const int writes = node.writes;
    owner.reset();
    steps(4, 0.5);
    // The node itself still exists and could be written. The death of the owner alone stops the
    // tween, with no last write and no completion, and the next advances drop it from the juggler.
    EXPECT_EQ(node.writes, writes);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(JugglerFixture, OwnerDestroyedInsideStartWritesNothing) {
    auto owner = std::make_unique<rt::EventDispatcher>();
    // The owner dies in the start callback, between the check at the beginning of the step and the
    // first write, so the tween must look again after running it.
    tweenX(1.0, 100)->setOwnerToken(owner->lifeToken()).onStart([&] { owner.reset(); }).onUpdate([&] {
        log.push_back("update");
    });
    juggler.advanceTime(0.5);
    EXPECT_EQ(node.writes, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(JugglerFixture, EmptyOwnerTokenMeansNoOwner) {
    // An empty weak_ptr reports itself as expired, just like the token of a dead owner. The tween
    // has to tell the two apart, or this one would never move.
    tweenX(1.0, 100)->setOwnerToken(std::weak_ptr<bool>{});
    juggler.advanceTime(1.0);
    EXPECT_EQ(node.x, 100);
}

TEST_F(JugglerFixture, DelayCallRunsOnceOnTheJugglerClock) {
    int calls = 0;
    const auto id = juggler.delayCall([&] { ++calls; }, 0.5);
    juggler.advanceTime(0.25);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(juggler.contains(id));
    juggler.advanceTime(0.25);
    EXPECT_EQ(calls, 1);
    // A long advance after the call has run must not run it again; a plain delayed call leaves the
    // juggler once it is done.
    juggler.advanceTime(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(juggler.contains(id));
}

TEST_F(JugglerFixture, DelayCallsAreCancelledByIdByTargetOrByOwner) {
    int byId = 0, byTarget = 0, byOwner = 0, kept = 0;
    auto owner = std::make_unique<rt::EventDispatcher>();
    const auto id = juggler.delayCall([&] { ++byId; }, 0.5);
    juggler.delayCall([&] { ++byTarget; }, 0.5, &node);
    juggler.delayCall([&] { ++byOwner; }, 0.5, nullptr, owner->lifeToken());
    // Despite its counter this call is bound to node, so removeDelayedCalls takes it too. Only the
    // one added after that removal can raise kept.
    juggler.delayCall([&] { ++kept; }, 0.5, &node);
    tweenX(1.0, 100);
    juggler.advanceTime(0.25);
    EXPECT_TRUE(juggler.remove(id));
    EXPECT_FALSE(juggler.remove(id));
    juggler.removeDelayedCalls(&node);
    EXPECT_TRUE(juggler.containsTweens(&node));  // tweens of the target are not delayed calls
    juggler.delayCall([&] { ++kept; }, 0.5, &node);
    owner.reset();
    // The late call was added at 0.25 and is due at 0.75, exactly where this advance ends. It is
    // the only one left, hence kept is 1.
    juggler.advanceTime(0.5);
    EXPECT_EQ(byId + byTarget + byOwner, 0);
    EXPECT_EQ(kept, 1);
}

// The counterpart of the case above: tweens and delayed calls on the same target are removed
// separately, and neither removal touches the other kind.
TEST_F(JugglerFixture, RemoveTweensLeavesDelayedCallsOfTheTarget) {
    int calls = 0;
    juggler.delayCall([&] { ++calls; }, 0.5, &node);
    tweenX(1.0, 100);
    juggler.removeTweens(&node);
    juggler.advanceTime(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(JugglerFixture, RepeatingDelayCall) {
    int calls = 0;
    // The call is built by hand and passed to add, so that its repeat count can be set before any
    // time passes.
    auto call = std::make_shared<rt::DelayedCall>([&] { ++calls; }, 0.25);
    call->setRepeatCount(3);
    juggler.add(call);
    juggler.advanceTime(0.6);
    // Calls fall due at 0.25 and 0.5, and the remaining 0.1 counts towards the third.
    EXPECT_EQ(calls, 2);
    juggler.advanceTime(10);
    // Ten seconds would cover many more intervals, but only one of the three runs is left, so a
    // long step stops at the count.
    EXPECT_EQ(calls, 3);
}

TEST_F(JugglerFixture, PurgeStopsEverythingWithoutCompletion) {
    tweenX(1.0, 100)->onComplete([&] { log.push_back("tween"); });
    juggler.delayCall([&] { log.push_back("call"); }, 0.5);
    juggler.advanceTime(0.25);
    juggler.purge();
    EXPECT_EQ(juggler.size(), 0u);
    juggler.advanceTime(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(JugglerFixture, PurgeInsideACallback) {
    // The delayed call is already due within this 0.5 step, but the purge comes from the tween
    // ahead of it, so it must not run later in the same advance.
    tweenX(1.0, 100)->onUpdate([&] { juggler.purge(); });
    juggler.delayCall([&] { log.push_back("call"); }, 0.25);
    juggler.advanceTime(0.5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(JugglerFixture, AddingTwiceGivesTheSameIdAndAnotherJugglerRefuses) {
    testsupport::TraceCapture trace;
    auto t = std::make_shared<rt::Tween>(&node, 1.0, &Transitions::linear);
    t->animate("x", node.prop(&Node::x), 100);
    // An id of 0 means the juggler refused the object, so a real id is never 0, and adding the
    // same tween again gives back the id it has.
    const auto id = juggler.add(t);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(juggler.add(t), id);
    rt::Juggler other;
    // A tween belongs to one juggler at a time; two of them would each feed it time and move it
    // too fast.
    EXPECT_EQ(other.add(t), 0u);
    EXPECT_TRUE(trace.contains("another juggler"));
    juggler.advanceTime(1.0);
    EXPECT_EQ(node.x, 100);
    EXPECT_EQ(juggler.add(t), 0u);  // finished: not taken back
    EXPECT_EQ(juggler.add(nullptr), 0u);
}

TEST_F(JugglerFixture, RemoveByObject) {
    auto t = tweenX(1.0, 100);
    // Removed before the first advance, so the tween never starts and the write count stays 0.
    EXPECT_TRUE(juggler.remove(t.get()));
    juggler.advanceTime(1);
    EXPECT_EQ(node.writes, 0);
}

// Uses a plain TEST because the juggler has to be destroyed in the middle of an advance, which a
// fixture member cannot be.
TEST(JugglerLife, DestroyedInsideACallbackEndsTheAdvanceSafely) {
    auto juggler = std::make_unique<rt::Juggler>();
    Node node, other;
    auto t = juggler->tween(&node, 1.0, &Transitions::linear);
    // This destroys the juggler while its own advanceTime is still on the stack, so after the
    // callback returns the loop may touch none of its members. The pointer t keeps the tween and
    // the running callback alive, and the second tween must get no step.
    t->animate("x", node.prop(&Node::x), 100).onUpdate([&] { juggler.reset(); });
    auto o = juggler->tween(&other, 1.0, &Transitions::linear);
    o->animate("x", other.prop(&Node::x), 100);
    juggler->advanceTime(0.5);
    EXPECT_FALSE(juggler);
    EXPECT_EQ(other.writes, 0);
}

TEST(JugglerPulse, TweensMoveInTheTweensPhaseAndEndOnTheirFrame) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    // The clock, loop, pulse and juggler each refer to the one before, so they are declared in
    // this order and destroyed in reverse.
    rt::Juggler juggler{pulse};
    Node node;
    std::vector<double> seenByFrameHandler;
    pulse.add(rt::FramePulse::Phase::Frame, [&](double) { seenByFrameHandler.push_back(node.x); });
    int frameOfEnd = 0;
    auto t = juggler.tween(&node, 0.5, &Transitions::linear);
    t->animate("x", node.prop(&Node::x), 100).onComplete([&] { frameOfEnd = static_cast<int>(pulse.frameCount()); });
    int delayFrame = 0;
    juggler.delayCall([&] { delayFrame = static_cast<int>(pulse.frameCount()); }, 0.25);
    pulse.setFrameRate(60);
    loop.advance(1000);
    // At 60 frames a second the half second ends on frame 30 and the delayed call's quarter second
    // on frame 15. Rounding in the summed frame times must not push either to the next frame.
    EXPECT_EQ(frameOfEnd, 30);
    EXPECT_EQ(delayFrame, 15);
    ASSERT_GE(seenByFrameHandler.size(), 2u);
    EXPECT_EQ(seenByFrameHandler[0], 0);  // frame handlers run before the tweens of that frame
    EXPECT_GT(seenByFrameHandler[1], 0);
    EXPECT_EQ(node.x, 100);
    // The clock is the sum of many rounded frame times, so it is compared with a tolerance.
    EXPECT_NEAR(juggler.elapsedTime(), 1.0, 1e-5);
}

TEST(JugglerPulse, DestroyedJugglerLeavesThePulse) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    Node node;
    {
        rt::Juggler juggler{pulse};
        juggler.tween(&node, 1.0)->animate("x", node.prop(&Node::x), 100);
    }
    // The juggler has been destroyed with an unfinished tween. Had it not left the pulse, this
    // tick would call into a dead object.
    pulse.tick();
    EXPECT_EQ(node.writes, 0);
}

}  // namespace

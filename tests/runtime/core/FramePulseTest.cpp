/*
 * Checks the frame pulse, which runs handlers phase by phase from a timer on the event loop or
 * from a direct tick. A manual clock makes frame counts exact, and direct ticks test order and
 * removal without any timer. Much of it concerns who may end a handler and when: by id, by a
 * subscription's lifetime, or from inside a running frame. The stage, the application and the
 * random generator built around the same core are checked at the end.
 */
#include "runtime/core/FramePulse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Random.h"
#include "runtime/core/Stage.h"

namespace {

using Phase = rt::FramePulse::Phase;

// Members are destroyed in reverse order, so the pulse goes before the loop and the loop before
// the clock, each while what it was built on still exists.
struct PulseFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
};

TEST_F(PulseFixture, SixtyFramesASecondAndNoneInTheBackground) {
    int frames = 0;
    pulse.add(Phase::Frame, [&](double) { ++frames; });
    pulse.setFrameRate(60);
    loop.advance(1000);
    EXPECT_EQ(frames, 60);
    // A rate of 0 stops the frames, and time spent at 0 is not made up later: half a second at 60
    // then adds 30, giving 90.
    pulse.setFrameRate(0);
    loop.advance(1000);
    EXPECT_EQ(frames, 60);
    pulse.setFrameRate(60);
    loop.advance(500);
    EXPECT_EQ(frames, 90);
}

TEST_F(PulseFixture, PhasesRunInTheirFixedOrderWhateverTheOrderOfAddition) {
    std::vector<std::string> order;
    // Added in a mixed order on purpose, so the order of addition cannot produce the expected
    // result by chance.
    pulse.add(Phase::Draw, [&](double) { order.push_back("draw"); });
    pulse.add(Phase::Tweens, [&](double) { order.push_back("tweens"); });
    pulse.add(Phase::Frame, [&](double) { order.push_back("frame"); });
    pulse.add(Phase::Clips, [&](double) { order.push_back("clips"); });
    pulse.add(Phase::Input, [&](double) { order.push_back("input"); });
    pulse.add(Phase::Events, [&](double) { order.push_back("events"); });
    pulse.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"events", "input", "clips", "frame", "tweens", "draw"}));
}

TEST_F(PulseFixture, AFrameThroughAPhaseRunsTheEarlierPhasesOnlyAndCountsAsAFrame) {
    struct Case {
        Phase last;
        std::vector<std::string> ran;
    };
    const Case cases[] = {{Phase::Events, {"events"}},
                          {Phase::Input, {"events", "input"}},
                          {Phase::Frame, {"events", "input", "clips", "frame"}},
                          {Phase::Tweens, {"events", "input", "clips", "frame", "tweens"}},
                          {Phase::Draw, {"events", "input", "clips", "frame", "tweens", "draw"}}};
    std::vector<std::string> order;
    const char* names[] = {"events", "input", "clips", "frame", "tweens", "draw"};
    // The names are indexed by phase number, so their order has to match the enum's. Each handler
    // copies its name pointer, as p changes with the loop.
    for (int p = 0; p < rt::FramePulse::kPhaseCount; ++p)
        pulse.add(static_cast<Phase>(p), [&order, name = names[p]](double) { order.push_back(name); });
    for (const Case& c : cases) {
        order.clear();
        const uint64_t before = pulse.frameCount();
        // A frame cut short still raises the frame count by one, just as a whole frame does.
        pulse.tickThrough(c.last);
        EXPECT_EQ(order, c.ran) << static_cast<int>(c.last);
        EXPECT_EQ(pulse.frameCount(), before + 1);
    }
}

TEST_F(PulseFixture, HandlerRemovedDuringAFrameStopsAtOnce) {
    int a = 0, b = 0;
    // Captured by reference and filled in below, before the first tick. The first handler then
    // removes the second in the same phase before its turn, so b stays 0 even in the first frame.
    rt::FramePulse::HandlerId idB = 0;
    pulse.add(Phase::Frame, [&](double) {
        ++a;
        pulse.remove(idB);
    });
    idB = pulse.add(Phase::Frame, [&](double) { ++b; });
    pulse.tick();
    pulse.tick();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}

TEST_F(PulseFixture, AHandlerSubscriptionEndsItsHandlerWhenDestroyedResetOrAssignedOver) {
    const struct {
        const char* name;
        // Takes the optional itself, so that a case can destroy the subscription as well as reset
        // it or assign over it.
        std::function<void(std::optional<rt::Subscription>&, int&)> end;
    } cases[] = {
        {"destroyed", [](std::optional<rt::Subscription>& s, int&) { s.reset(); }},
        {"reset", [](std::optional<rt::Subscription>& s, int&) { s->reset(); }},
        {"assigned over", [this](std::optional<rt::Subscription>& s,
                                 int& runs) { *s = pulse.listen(Phase::Frame, [&runs](double) { runs += 100; }); }},
        {"moved from and the move destroyed",
         [](std::optional<rt::Subscription>& s, int&) { rt::Subscription taken = std::move(*s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first handler adds 1 and the replacing one adds 100, so one number tells them apart.
        // When assigned over, the count is 1 after the first frame and 101 after the second, and
        // both leave 1 modulo 100.
        int runs = 0;
        std::optional<rt::Subscription> s = pulse.listen(Phase::Frame, [&runs](double) { ++runs; });
        EXPECT_TRUE(s->active());
        pulse.tick();
        c.end(s, runs);
        pulse.tick();
        // Only the replacing handler, if any, ran on the second frame.
        EXPECT_EQ(runs % 100, 1);
        // Ends the replacing handler too. Had it survived, the third frame would bring 101 to 201.
        s.reset();
        pulse.tick();
        EXPECT_LT(runs, 200);
    }
}

TEST_F(PulseFixture, AMovedHandlerSubscriptionKeepsItsHandlerOnce) {
    int runs = 0;
    std::vector<rt::Subscription> kept;
    kept.push_back(pulse.listen(Phase::Frame, [&](double) { ++runs; }));
    // Moving hands over the duty to remove the handler. If the old subscription still had it,
    // clearing the vector would end the handler and the tick below would count nothing.
    rt::Subscription moved = std::move(kept.back());
    kept.clear();  // the moved-from one removes nothing
    pulse.tick();
    EXPECT_EQ(runs, 1);
    moved.reset();
    moved.reset();  // a second removal touches nothing
    pulse.tick();
    EXPECT_EQ(runs, 1);
}

TEST(FramePulse, AHandlerSubscriptionOutlivingItsPulseIsSafe) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    auto pulse = std::make_unique<rt::FramePulse>(loop);
    rt::Subscription s = pulse->listen(Phase::Frame, [](double) {});
    pulse->setFrameRate(60);
    // The pulse goes first, with its frame timer running and the subscription still held.
    pulse.reset();
    // The subscription learns that its pulse is gone, although nobody reset it.
    EXPECT_FALSE(s.active());
    s.reset();          // under the sanitizer: no touch of the dead pulse
    loop.advance(100);  // and its frame timer went with it
}

TEST_F(PulseFixture, HandlersMayEndTheirOwnOrAnothersSubscriptionDuringTheFrame) {
    std::vector<std::string> seen;
    std::optional<rt::Subscription> self, later, other;
    self = pulse.listen(Phase::Input, [&](double) {
        seen.push_back("self");
        // Destroys the subscription while its own handler is running, so the pulse has to cope
        // with a handler that is removed during its call.
        self.reset();
    });
    // Frame comes before Draw, so the later handler is gone before its first turn. In the second
    // frame the optional is already empty and resetting it again does nothing.
    other = pulse.listen(Phase::Frame, [&](double) {
        seen.push_back("other");
        later.reset();  // a handler of the same frame, not run yet
    });
    later = pulse.listen(Phase::Draw, [&](double) { seen.push_back("later"); });
    pulse.tick();
    pulse.tick();
    // Self runs once, other runs in both frames, and later does not run at all.
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "other", "other"}));
    EXPECT_FALSE(later.has_value());
}

TEST_F(PulseFixture, ElapsedTimeIsTheTimeBetweenFrames) {
    std::vector<double> elapsed;
    pulse.add(Phase::Tweens, [&](double ms) { elapsed.push_back(ms); });
    // At 50 frames a second a frame takes 20 ms, so 60 ms give frames at 20, 40 and 60.
    pulse.setFrameRate(50);
    loop.advance(60);
    ASSERT_EQ(elapsed.size(), 3u);
    // The first value is left unchecked, since it has no earlier frame to measure from.
    EXPECT_DOUBLE_EQ(elapsed[1], 20.0);
    EXPECT_DOUBLE_EQ(elapsed[2], 20.0);
}

TEST_F(PulseFixture, StageRaisesChangesOnlyWhenAValueChanges) {
    rt::Stage stage(pulse);
    int resizes = 0, rates = 0;
    stage.addEventListener(rt::Stage::RESIZE, [&](rt::Event&) { ++resizes; });
    stage.addEventListener(rt::Stage::FRAME_RATE_CHANGE, [&](rt::Event&) { ++rates; });
    stage.setSize(960, 640);
    stage.setSize(1280, 720);
    // A width of 0 is refused: the stage keeps its width of 1280 and raises no resize.
    stage.setSize(0, 10);
    stage.setFrameRate(60);
    // Setting the same rate again raises nothing, so the count stays at 1.
    stage.setFrameRate(60);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(rates, 1);
    EXPECT_EQ(stage.stageWidth(), 1280);
    EXPECT_TRUE(stage.isLandscape());
}

TEST(Application, UncaughtErrorsReachHandlersThatCanStopThem) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::Application app(loop);
    std::vector<std::string> seen;
    app.addEventListener(rt::Application::UNCAUGHT_ERROR, [&](rt::Event& e) {
        seen.push_back(e.dataAs<rt::UncaughtError>()->message);
        // Marks the error as handled, while the next call keeps it from the second listener; each
        // has its own effect.
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    app.addEventListener(rt::Application::UNCAUGHT_ERROR, [&](rt::Event&) { seen.push_back("second"); });
    // Thrown inside a loop callback, the error arrives as an application event because the
    // application was built on that loop.
    loop.callLater(1, [] { throw std::runtime_error("bad reply"); });
    loop.advance(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"bad reply"}));
}

TEST(Application, ActivationEventsOnlyOnChange) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::Application app(loop);
    std::vector<std::string> seen;
    for (const char* t : {rt::Application::ACTIVATE, rt::Application::DEACTIVATE, rt::Application::INVOKE})
        app.addEventListener(t, [&](rt::Event& e) { seen.push_back(e.type); });
    // The application starts out active, so this first call raises nothing, and neither does the
    // second deactivate below.
    app.activate();
    app.deactivate();
    app.deactivate();
    app.activate();
    app.invoke({rt::InvokeReason::Url, {"tolvane://open"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate", "invoke"}));
}

TEST(Random, SameSeedSameSequenceAndBoundsHold) {
    rt::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const auto x = a.nextInt(-3, 3);
        EXPECT_EQ(x, b.nextInt(-3, 3));
        EXPECT_GE(x, -3);
        EXPECT_LE(x, 3);
        const double d = a.nextDouble();
        // The value is thrown away, but the draw is needed: without it b would fall one step
        // behind a and the next integers would differ.
        b.nextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // With the bounds reversed the result is the first one, here 5.
    EXPECT_EQ(a.nextInt(5, 1), 5);
}

}  // namespace

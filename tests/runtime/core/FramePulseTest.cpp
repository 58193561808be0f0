#include "runtime/core/FramePulse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Random.h"
#include "runtime/core/Stage.h"

namespace {

using Phase = rt::FramePulse::Phase;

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
    pulse.setFrameRate(0);
    loop.advance(1000);
    EXPECT_EQ(frames, 60);
    pulse.setFrameRate(60);
    loop.advance(500);
    EXPECT_EQ(frames, 90);
}

TEST_F(PulseFixture, PhasesRunInTheirFixedOrderWhateverTheOrderOfAddition) {
    std::vector<std::string> order;
    pulse.add(Phase::Draw, [&](double) { order.push_back("draw"); });
    pulse.add(Phase::Tweens, [&](double) { order.push_back("tweens"); });
    pulse.add(Phase::Frame, [&](double) { order.push_back("frame"); });
    pulse.add(Phase::Clips, [&](double) { order.push_back("clips"); });
    pulse.add(Phase::Input, [&](double) { order.push_back("input"); });
    pulse.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "clips", "frame", "tweens", "draw"}));
}

TEST_F(PulseFixture, HandlerRemovedDuringAFrameStopsAtOnce) {
    int a = 0, b = 0;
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

TEST_F(PulseFixture, ElapsedTimeIsTheTimeBetweenFrames) {
    std::vector<double> elapsed;
    pulse.add(Phase::Tweens, [&](double ms) { elapsed.push_back(ms); });
    pulse.setFrameRate(50);
    loop.advance(60);
    ASSERT_EQ(elapsed.size(), 3u);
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
    stage.setSize(0, 10);
    stage.setFrameRate(60);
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
        e.preventDefault();
        e.stopImmediatePropagation();
    });
    app.addEventListener(rt::Application::UNCAUGHT_ERROR, [&](rt::Event&) { seen.push_back("second"); });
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
        b.nextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    EXPECT_EQ(a.nextInt(5, 1), 5);
}

}  // namespace

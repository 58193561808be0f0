/*
 * Checks the bundle that ties stage, input, animation and drawing to a frame pulse. A manual clock
 * moves time in exact steps, so a test knows how many frames have run. Drawing goes to a headless
 * target that counts the frames it was given and keeps the last one.
 */
#include "runtime/display/GpuRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/Quad.h"
#include "runtime/display/TouchEvent.h"

namespace {

struct GpuRuntimeTest : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
};

TEST_F(GpuRuntimeTest, TheLatestLiveBundleIsCurrent) {
    EXPECT_EQ(rt::GpuRuntime::current(), nullptr);
    auto first = std::make_unique<rt::GpuRuntime>(pulse);
    EXPECT_EQ(rt::GpuRuntime::current(), first.get());
    EXPECT_TRUE(first->context().valid());
    {
        rt::GpuRuntime second(pulse);
        EXPECT_EQ(rt::GpuRuntime::current(), &second);
    }
    // Destroying the newer bundle makes the older one current again, rather than leaving none.
    EXPECT_EQ(rt::GpuRuntime::current(), first.get());
    first.reset();
    EXPECT_EQ(rt::GpuRuntime::current(), nullptr);
}

TEST_F(GpuRuntimeTest, EachFrameTakesInputThenFrameHandlersThenTweensThenDraws) {
    rt::GpuRuntime gpu(pulse, {.width = 320, .height = 200});
    auto quad = std::make_shared<rt::Quad>(50, 50);
    quad->setName("quad");
    gpu.stage().addChild(quad);
    std::vector<std::string> order;
    quad->addEventListener(rt::DisplayEvents::TOUCH, [&](rt::Event&) { order.push_back("touch"); });
    gpu.addEventListener(rt::GpuRuntime::ENTER_FRAME, [&](rt::Event&) {
        // Adding 0.5 rounds to the nearest millisecond; plain truncation could turn a 0.02 held
        // slightly low into 19.
        order.push_back("frame@" + std::to_string(static_cast<int>(gpu.timeSeconds() * 1000 + 0.5)));
    });
    gpu.juggler().delayCall([&] { order.push_back("tween"); }, 0);
    // The point lies inside the 50 by 50 quad, so the touch reaches the quad's listener.
    gpu.touches().touchDown(1, 10, 10);
    // 50 frames a second make one frame every 20 ms, so the advance below runs exactly one.
    pulse.setFrameRate(50);
    loop.advance(20);
    EXPECT_EQ(order, (std::vector<std::string>{"touch", "frame@20", "tween"}));
    ASSERT_NE(gpu.headless(), nullptr);
    EXPECT_EQ(gpu.headless()->framesPresented(), 1u);
    ASSERT_EQ(gpu.headless()->lastFrame().quads().size(), 1u);
    loop.advance(40);
    // The 40 ms added two frames, making three in all and 0.06 seconds. They count as frames
    // although nothing new was shown.
    EXPECT_EQ(gpu.frameCount(), 3u);
    EXPECT_NEAR(gpu.timeSeconds(), 0.06, 1e-9);
    EXPECT_EQ(gpu.headless()->framesPresented(), 1u) << "frames that draw nothing new are not shown again";
    quad->setX(5);
    loop.advance(20);
    EXPECT_EQ(gpu.headless()->framesPresented(), 2u);
    // No frame is drawn while the context is lost.
    gpu.context().lose();
    // Such a move led to a new picture above, so an unchanged count here is due to the lost
    // context.
    quad->setX(6);
    loop.advance(20);
    EXPECT_EQ(gpu.headless()->framesPresented(), 2u);
}

}  // namespace

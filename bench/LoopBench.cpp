/*
 * Measures the bare cost of the event loop, the frame pulse and the event dispatcher, with
 * handlers that only add to a counter. The loop benchmarks run on a manual clock, so time passes
 * only through advance() and no real waiting is measured. Handlers are registered before timing
 * starts, except for the one-shot calls, whose scheduling is part of what is timed.
 */
#include <benchmark/benchmark.h>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/FramePulse.h"

namespace {

// Scheduling and firing one-shot calls against the manual clock.
void BM_TimerScheduleAndFire(benchmark::State& state) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    const auto n = state.range(0);
    int64_t fired = 0;
    for (auto _ : state) {
        // Delays run from 0 to 49 ms, so advancing by 50 fires every call and the next iteration
        // starts with none left over. With 256 calls, each delay is shared by five or six of them.
        for (int64_t i = 0; i < n; ++i) loop.callLater(static_cast<double>(i % 50), [&] { ++fired; });
        loop.advance(50);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimerScheduleAndFire)->Arg(16)->Arg(256);

// One display frame with a handler in each phase.
void BM_FrameTick(benchmark::State& state) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::FramePulse pulse(loop);
    int64_t work = 0;
    // Phases are walked by number up to kPhaseCount, so one tick calls kPhaseCount times the
    // argument handlers.
    for (int p = 0; p < rt::FramePulse::kPhaseCount; ++p) {
        for (int i = 0; i < state.range(0); ++i)
            pulse.add(static_cast<rt::FramePulse::Phase>(p), [&](double) { ++work; });
    }
    for (auto _ : state) pulse.tick();
    benchmark::DoNotOptimize(work);
}
BENCHMARK(BM_FrameTick)->Arg(1)->Arg(20);

// A second of frames at 60 fps through the loop's repeating call.
void BM_SixtyFramesThroughTheLoop(benchmark::State& state) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    rt::FramePulse pulse(loop);
    int64_t frames = 0;
    pulse.add(rt::FramePulse::Phase::Frame, [&](double) { ++frames; });
    pulse.setFrameRate(60);
    // One iteration is a whole simulated second, about 60 frames, so the time reported is not that
    // of a single frame.
    for (auto _ : state) loop.advance(1000);
    benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_SixtyFramesThroughTheLoop);

void BM_DispatchToListeners(benchmark::State& state) {
    rt::EventDispatcher d;
    int64_t heard = 0;
    for (int i = 0; i < state.range(0); ++i) d.addEventListener("x", [&](rt::Event&) { ++heard; });
    for (auto _ : state) d.dispatchEventWith("x");
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_DispatchToListeners)->Arg(1)->Arg(8);

}  // namespace

#include <benchmark/benchmark.h>

#include "app/slots/etc/QuibloTimer.h"
#include "runtime/core/EventLoop.h"

namespace {

// The lobby's one-second tick path: a repeating timer raising its step event.
void BM_RepeatingTimerSteps(benchmark::State& state) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    app::QuibloTimer timer(1000, 0, &loop);
    int64_t steps = 0;
    timer.addEventListener(app::QuibloTimer::TIMER, [&](rt::Event&) { ++steps; });
    timer.start();
    for (auto _ : state) loop.advance(1000);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_RepeatingTimerSteps);

// Counted runs as the HTTP attempts and socket steps use them: start, steps, completion.
void BM_CountedTimerRun(benchmark::State& state) {
    rt::ManualClock clock;
    rt::EventLoop loop(clock);
    app::QuibloTimer timer(5000, 3, &loop);
    int64_t completes = 0;
    timer.addEventListener(app::QuibloTimer::TIMER_COMPLETE, [&](rt::Event&) { ++completes; });
    for (auto _ : state) {
        timer.reset();
        timer.start();
        loop.advance(15000);
    }
    benchmark::DoNotOptimize(completes);
}
BENCHMARK(BM_CountedTimerRun);

}  // namespace

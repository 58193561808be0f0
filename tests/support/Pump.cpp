/*
 * Runs the event loop until a condition holds, under a real-time limit stretched for slow builds
 * and, on a manual clock, a second limit in clock time.
 */
#include "tests/support/Pump.h"

namespace testsupport {

namespace {

// The sanitizer builds run several times slower than the others.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif
#else
constexpr int kSlowdown = 1;
#endif

}  // namespace

bool pumpUntil(rt::EventLoop& loop, const std::function<bool()>& pred, std::chrono::milliseconds bound,
               std::chrono::milliseconds clockBound) {
    const rt::Clock& clock = loop.clock();
    const int64_t endUs =
        clock.isManual()
            ? clock.monotonicUs() + std::chrono::duration_cast<std::chrono::microseconds>(clockBound).count()
            : 0;
    bool clockRanOut = false;
    const bool done = loop.runUntil(
        [&] {
            if (pred()) return true;
            // pred is asked first, so a condition met exactly at the limit still counts.
            clockRanOut = clock.isManual() && clock.monotonicUs() >= endUs;
            return clockRanOut;
        },
        bound * kSlowdown);
    // Running out of clock time also ends runUntil through its predicate, so the flag has to turn
    // that into a failure.
    return done && !clockRanOut;
}

}  // namespace testsupport

/*
 * Reads the system's time through std::chrono, a steady clock for intervals and the system clock
 * for wall time.
 */
#include "runtime/core/Clock.h"

#include <chrono>

namespace rt {

int64_t SystemClock::monotonicUs() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::wallMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace rt

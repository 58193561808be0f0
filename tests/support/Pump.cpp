#include "tests/support/Pump.h"

namespace testsupport {

namespace {

// The bound is there to stop a loop that will never get there, not a slow one: the
// sanitizer builds run several times slower than the others.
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

bool pumpUntil(rt::EventLoop& loop, const std::function<bool()>& pred, std::chrono::milliseconds bound) {
    return loop.runUntil(pred, bound * kSlowdown);
}

}  // namespace testsupport

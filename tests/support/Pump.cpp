#include "tests/support/Pump.h"

namespace testsupport {

bool pumpUntil(rt::EventLoop& loop, const std::function<bool()>& pred, std::chrono::milliseconds bound) {
    return loop.runUntil(pred, bound);
}

}  // namespace testsupport

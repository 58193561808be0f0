#pragma once
#include <chrono>
#include <functional>

#include "runtime/core/EventLoop.h"

namespace testsupport {

// Serves the loop until pred holds, for tests over real loopback sockets; false when it does not
// come. The bounds stop a wait that never ends, not a slow one: tests run among others on a
// loaded machine, some sanitized, so the real-time bound is generous; and on a manual clock a
// pred that moves the clock (frames, advance) is also stopped once it has moved it by clockBound,
// which load does not stretch.
bool pumpUntil(rt::EventLoop& loop, const std::function<bool()>& pred,
               std::chrono::milliseconds bound = std::chrono::seconds(60),
               std::chrono::milliseconds clockBound = std::chrono::minutes(2));

}  // namespace testsupport

#pragma once
#include <chrono>
#include <functional>

#include "runtime/core/EventLoop.h"

namespace testsupport {

// Serves the loop until pred holds, for tests over real loopback sockets. Fails the test
// (returns false) after the real-time bound.
bool pumpUntil(rt::EventLoop& loop, const std::function<bool()>& pred,
               std::chrono::milliseconds bound = std::chrono::milliseconds(5000));

}  // namespace testsupport

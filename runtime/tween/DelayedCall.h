#pragma once
#include <functional>

#include "runtime/tween/Animatable.h"

namespace rt {

// A call after a time in seconds on the juggler's clock, optionally repeated.
class DelayedCall final : public Animatable {
public:
    DelayedCall(std::function<void()> fn, double seconds, const void* target = nullptr);

    // Calls in total; 0 repeats forever. A repeating call of no delay runs once per advance.
    DelayedCall& setRepeatCount(int count);
    void advanceTime(double seconds) override;

    double totalTime() const { return totalTime_; }
    double currentTime() const { return currentTime_; }
    int repeatCount() const { return repeatCount_; }

private:
    std::function<void()> fn_;
    double totalTime_;
    double currentTime_ = 0;
    int repeatCount_ = 1;
};

}  // namespace rt

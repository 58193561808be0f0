/*
 * Adds up juggler time until a delay is reached, then runs a stored function once or repeatedly.
 */
#include "runtime/tween/DelayedCall.h"

#include <cmath>

namespace rt {

namespace {
constexpr int kMaxCallsPerAdvance = 10000;
}  // namespace

DelayedCall::DelayedCall(std::function<void()> fn, double seconds, const void* target)
    : Animatable(target), fn_(std::move(fn)), totalTime_(std::isfinite(seconds) && seconds > 0 ? seconds : 0) {}

DelayedCall& DelayedCall::setRepeatCount(int count) {
    repeatCount_ = count < 0 ? 1 : count;
    return *this;
}

void DelayedCall::advanceTime(double seconds) {
    if (!(seconds > 0) || isFinished() || isCancelled()) return;
    currentTime_ += seconds;
    for (int calls = 0; calls < kMaxCallsPerAdvance; ++calls) {
        if (ownerGone()) {
            cancel();
            return;
        }
        if (currentTime_ < totalTime_ - kAnimationTimeEpsilon) return;
        const bool last = repeatCount_ == 1;
        // Marked before the call, so inside its last call the object already counts as finished
        // and the juggler's remove() returns false for it.
        if (last) {
            markFinished();
        } else {
            if (repeatCount_ > 1) --repeatCount_;
            // The excess counts towards the next period: 0.25 s against a 0.1 s period leaves 0.15
            // s, so the loop calls again at once.
            currentTime_ = totalTime_ > 0 ? currentTime_ - totalTime_ : 0;
        }
        if (fn_) {
            const auto fn = fn_;
            fn();
        }
        if (last || totalTime_ <= 0 || !mayContinue()) return;
    }
}

}  // namespace rt

/*
 * Runs a tween on one clock, currentTime_, which is negative during a delay and goes from 0 to the
 * duration during a run. An advance is cut into steps, each ending at most at the end of the
 * current run, and the time left over feeds the next run. A step starts the tween if needed,
 * writes the properties, then calls back. After every callback or setter the tween checks whether
 * it was cancelled or lost its owner, and goes no further if so.
 */
#include "runtime/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// A repeating tween of a tiny duration cannot spin one advance forever.
constexpr int kMaxRunsPerAdvance = 10000;

double nonNegative(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

}  // namespace

Tween::Tween(const void* target, double seconds, EasingFn easing)
    : Animatable(target), totalTime_(nonNegative(seconds)), easing_(std::move(easing)) {
    if (!easing_) easing_ = Transitions::defaultEasing();
}

Tween& Tween::animate(const std::string& name, TweenProperty property, double endValue) {
    // Keeps a name at most once in the list, so the last call for a property wins.
    dropProperty(name);
    props_.push_back(Prop{name, std::move(property), 0, endValue, false});
    return *this;
}

Tween& Tween::animateFromTo(const std::string& name, TweenProperty property, double startValue, double endValue) {
    dropProperty(name);
    props_.push_back(Prop{name, std::move(property), startValue, endValue, true});
    return *this;
}

Tween& Tween::setEasing(EasingFn easing) {
    easing_ = easing ? std::move(easing) : Transitions::defaultEasing();
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    // Once started, the clock is inside a run, and moving it back would replay the tween.
    if (!started_) {
        delay_ = nonNegative(seconds);
        // The delay is stored as negative time: a delay of 0.2 s starts the clock at -0.2, and the
        // run begins when it reaches 0.
        currentTime_ = -delay_;
    }
    return *this;
}

Tween& Tween::setRepeatCount(int count) {
    repeatCount_ = count < 0 ? 1 : count;
    return *this;
}

Tween& Tween::setRepeatDelay(double seconds) {
    repeatDelay_ = nonNegative(seconds);
    return *this;
}

Tween& Tween::setReverse(bool reverse) {
    reverse_ = reverse;
    return *this;
}

Tween& Tween::setOverwrite(bool overwrite) {
    overwrite_ = overwrite;
    return *this;
}

Tween& Tween::onStart(Callback fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::onUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::onRepeat(Callback fn) {
    onRepeat_ = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}

double Tween::progress() const {
    // No duration means no ratio to form, so such a tween is either untouched or done.
    if (totalTime_ <= 0) return started_ ? 1.0 : 0.0;
    return std::clamp(currentTime_ / totalTime_, 0.0, 1.0);
}

bool Tween::animates(const std::string& name) const {
    return std::any_of(props_.begin(), props_.end(), [&](const Prop& p) { return p.name == name; });
}

std::vector<std::string> Tween::propertyNames() const {
    std::vector<std::string> names;
    names.reserve(props_.size());
    for (const Prop& p : props_) names.push_back(p.name);
    return names;
}

std::optional<double> Tween::endValue(const std::string& name) const {
    for (const Prop& p : props_) {
        if (p.name == name) return p.end;
    }
    return std::nullopt;
}

bool Tween::dropProperty(const std::string& name) {
    return std::erase_if(props_, [&](const Prop& p) { return p.name == name; }) > 0;
}

void Tween::advanceTime(double seconds) {
    if (!(seconds > 0) || isFinished() || isCancelled()) return;
    if (ownerGone()) {
        cancel();
        return;
    }
    double left = seconds;
    // One advance may cover several short runs: 0.25 s over a repeating 0.1 s tween ends two runs
    // and leaves the third halfway.
    for (int runs = 0; left > 0 && runs < kMaxRunsPerAdvance; ++runs) {
        left = step(left);
        if (isFinished() || !mayContinue()) break;
    }
    // The last callback may have ended the owner; cancelling here makes that state permanent.
    if (ownerGone()) cancel();
}

double Tween::step(double seconds) {
    // Must be worked out before the clock moves. At 0.4 of 0.5 s, a step of 0.25 s has a rest of
    // 0.1 and carries 0.15 over.
    const double rest = totalTime_ - currentTime_;
    const double carry = seconds > rest ? seconds - rest : 0;
    currentTime_ += seconds;
    if (currentTime_ < -kAnimationTimeEpsilon) return 0;  // still in the delay
    bool atEnd = false;
    if (currentTime_ >= totalTime_ - kAnimationTimeEpsilon) {
        currentTime_ = totalTime_;
        atEnd = true;
    } else if (currentTime_ < 0) {
        // A clock within the tolerance just below 0 counts as started, and is set to 0 so that the
        // easing gets no negative ratio.
        currentTime_ = 0;
    }

    if (!started_) {
        started_ = true;
        // The takeover comes before the start values are read, so older tweens lose these
        // properties first and this one continues from where they left them.
        if (startHook_) startHook_(*this);
        if (ownerGone()) return 0;
        for (Prop& p : props_) {
            // A property without a getter starts from 0.
            if (!p.startGiven) p.start = p.access.get ? p.access.get() : 0.0;
        }
        if (!call(onStart_)) return 0;
    }

    apply(totalTime_ > 0 ? currentTime_ / totalTime_ : 1.0, atEnd);
    if (!call(onUpdate_)) return 0;
    if (!atEnd) return 0;

    // A tween of no duration finishes here whatever its repeat count.
    if (repeatCount_ != 1 && totalTime_ > 0) {
        if (repeatCount_ > 1) --repeatCount_;
        ++cycle_;
        // The repeat delay uses negative time as well: with a delay of 0.1 s, a carry of 0.15 s
        // puts the next run at 0.05. It is set before the callback, which thus sees the new run's
        // clock.
        currentTime_ = -repeatDelay_;
        if (!call(onRepeat_)) return 0;
        return carry;
    }
    // Finished before the callback, so the juggler no longer counts this tween while onComplete_
    // runs. call() still goes through, as it looks only at cancellation and the owner.
    markFinished();
    call(onComplete_);
    return 0;
}

void Tween::apply(double ratio, bool atEnd) {
    if (ownerGone()) return;
    // cycle_ counts from 0, so the second, fourth and later even runs go backwards.
    const bool backwards = reverse_ && cycle_ % 2 == 1;
    const double eased = atEnd ? 0.0 : easing_(backwards ? 1.0 - ratio : ratio);
    // Iterate over a copy: a setter may touch this tween (drop a property, say).
    const std::vector<Prop> props = props_;
    for (const Prop& p : props) {
        if (!p.access.set) continue;
        double value;
        // The end value is assigned rather than computed, so neither rounding nor an inexact
        // easing can leave the property slightly off.
        if (atEnd) {
            value = backwards ? p.start : p.end;
        } else {
            value = p.start + (p.end - p.start) * eased;
        }
        p.access.set(value);
        // A setter may cancel the tween or end its owner; the remaining properties then stay
        // unwritten.
        if (!mayContinue()) return;
    }
}

bool Tween::call(const Callback& fn) {
    if (fn && mayContinue()) {
        const Callback copy = fn;  // the callback may replace itself
        copy();
    }
    return mayContinue();
}

}  // namespace rt

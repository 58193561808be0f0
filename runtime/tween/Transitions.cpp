/*
 * Supplies the longer easing curves and turns easing names into functions. The curves are
 * stateless and do not clamp their argument.
 */
#include "runtime/tween/Transitions.h"

#include <cmath>
#include <numbers>
#include <string>

#include "runtime/core/Trace.h"

namespace rt {

// Two parabolas that meet halfway: at t = 0.5 the second gives -0.5 + 2 - 1 = 0.5, just where the
// first arrives.
double Transitions::easeInOut(double t) { return t < 0.5 ? 2.0 * t * t : -2.0 * t * t + 4.0 * t - 1.0; }

double Transitions::easeInBack(double t) {
    const double s = kBackOvershoot;
    // Negative while t is below s / (s + 1), about 0.63, so the value first backs away from its
    // goal.
    return t * t * ((s + 1.0) * t - s);
}

double Transitions::easeOutBack(double t) {
    const double s = kBackOvershoot;
    const double u = t - 1.0;
    // At t = 0, u is -1 and the sum is -(s + 1) + s + 1 = 0; at t = 1, u is 0 and leaves 1.
    return u * u * ((s + 1.0) * u + s) + 1.0;
}

double Transitions::easeInSine(double t) { return 1.0 - std::cos(t * std::numbers::pi / 2.0); }

double Transitions::easeOutSine(double t) { return std::sin(t * std::numbers::pi / 2.0); }

double Transitions::easeInOutSine(double t) { return -0.5 * (std::cos(std::numbers::pi * t) - 1.0); }

EasingFn Transitions::backOut(double overshoot) {
    return [overshoot](double t) {
        const double u = t - 1.0;
        return u * u * ((overshoot + 1.0) * u + overshoot) + 1.0;
    };
}

EasingFn Transitions::byName(std::string_view name) {
    if (name == LINEAR) return &Transitions::linear;
    if (name == EASE_IN) return &Transitions::easeIn;
    if (name == EASE_OUT) return &Transitions::easeOut;
    if (name == EASE_IN_OUT) return &Transitions::easeInOut;
    if (name == EASE_IN_BACK) return &Transitions::easeInBack;
    if (name == EASE_OUT_BACK) return &Transitions::easeOutBack;
    if (name == EASE_IN_SINE) return &Transitions::easeInSine;
    if (name == EASE_OUT_SINE) return &Transitions::easeOutSine;
    if (name == EASE_IN_OUT_SINE) return &Transitions::easeInOutSine;
    traceWarning("tween", "unknown easing: " + std::string(name));
    // A tween given this empty function falls back on the default easing.
    return {};
}

EasingFn Transitions::defaultEasing() { return &Transitions::easeOut; }

}  // namespace rt

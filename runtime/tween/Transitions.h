#pragma once
#include <functional>
#include <string_view>

namespace rt {

// An easing maps the share of a tween's time that has passed (0 to 1) to the share of the way
// the values have moved; it must give 0 at 0 and 1 at 1 (it may leave the range in between).
using EasingFn = std::function<double(double)>;

// The easings the lobby uses, by function and by name.
class Transitions {
public:
    static constexpr std::string_view LINEAR = "linear";
    static constexpr std::string_view EASE_IN = "easeIn";
    static constexpr std::string_view EASE_OUT = "easeOut";
    static constexpr std::string_view EASE_IN_OUT = "easeInOut";
    static constexpr std::string_view EASE_IN_BACK = "easeInBack";
    static constexpr std::string_view EASE_OUT_BACK = "easeOutBack";
    static constexpr std::string_view EASE_IN_SINE = "easeInSine";
    static constexpr std::string_view EASE_OUT_SINE = "easeOutSine";
    static constexpr std::string_view EASE_IN_OUT_SINE = "easeInOutSine";

    // The overshoot of the standard back curves: about a tenth of the way past the end.
    static constexpr double kBackOvershoot = 1.70158;

    static double linear(double t) { return t; }
    static double easeIn(double t) { return t * t; }
    // Quadratic ease-out, the tweens' default.
    static double easeOut(double t) { return -t * (t - 2.0); }
    static double easeInOut(double t);
    static double easeInBack(double t);
    static double easeOutBack(double t);
    static double easeInSine(double t);
    static double easeOutSine(double t);
    static double easeInOutSine(double t);

    // A back-out curve with its own overshoot: u = t − 1, u²·((s + 1)·u + s) + 1.
    static EasingFn backOut(double overshoot);

    // The easing of a name above; empty (with a trace line) for an unknown name.
    static EasingFn byName(std::string_view name);
    // The easing a tween takes when it is given none.
    static EasingFn defaultEasing();
};

}  // namespace rt

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/tween/Animatable.h"
#include "runtime/tween/Transitions.h"
#include "runtime/tween/TweenProperty.h"

namespace rt {

// Moves numeric properties of one target from their values at the start to end values over a
// time in seconds, shaped by an easing (quadratic ease-out unless told otherwise).
//
// Start values are read when the tween starts, after its delay, unless given. The last step
// of a run sets every property to exactly its end value (the start value when a reversing
// run ends backwards). When a tween starts it takes over the properties of the same names
// from the target's other running tweens; a tween left with none stops without completing.
class Tween final : public Animatable {
public:
    using Callback = std::function<void()>;

    Tween(const void* target, double seconds, EasingFn easing = {});

    // The property is known by name per target, so that a later tween of it replaces this one.
    Tween& animate(const std::string& name, TweenProperty property, double endValue);
    Tween& animateFromTo(const std::string& name, TweenProperty property, double startValue, double endValue);

    Tween& setEasing(EasingFn easing);
    Tween& setDelay(double seconds);
    // Runs in total; 0 repeats forever. A tween of no duration runs once.
    Tween& setRepeatCount(int count);
    Tween& setRepeatDelay(double seconds);
    // Every second run goes backwards (a pulse: there and back again).
    Tween& setReverse(bool reverse);
    // Whether starting takes over the same properties of other tweens of the target (default).
    Tween& setOverwrite(bool overwrite);
    Tween& setOwnerToken(std::weak_ptr<bool> lifeToken) {
        setOwner(std::move(lifeToken));
        return *this;
    }

    Tween& onStart(Callback fn);
    Tween& onUpdate(Callback fn);
    Tween& onRepeat(Callback fn);
    Tween& onComplete(Callback fn);

    void advanceTime(double seconds) override;

    double totalTime() const { return totalTime_; }
    // Time into the current run; below 0 while the delay runs.
    double currentTime() const { return currentTime_; }
    double delay() const { return delay_; }
    int repeatCount() const { return repeatCount_; }
    bool isStarted() const { return started_; }
    // Share of the current run done, 0 to 1.
    double progress() const;
    bool animates(const std::string& name) const;
    std::vector<std::string> propertyNames() const;
    std::optional<double> endValue(const std::string& name) const;
    bool overwrites() const { return overwrite_; }

    // Gives up the named property (another tween took it over). False when it had none.
    bool dropProperty(const std::string& name);
    bool hasProperties() const { return !props_.empty(); }

private:
    struct Prop {
        std::string name;
        TweenProperty access;
        double start = 0;
        double end = 0;
        bool startGiven = false;
    };
    // One step inside the current run; returns the time left over past the run's end.
    double step(double seconds);
    void apply(double ratio, bool atEnd);
    bool call(const Callback& fn);

    double totalTime_;
    double currentTime_ = 0;
    double delay_ = 0;
    double repeatDelay_ = 0;
    int repeatCount_ = 1;
    int cycle_ = 0;
    bool reverse_ = false;
    bool overwrite_ = true;
    bool started_ = false;
    EasingFn easing_;
    std::vector<Prop> props_;
    Callback onStart_, onUpdate_, onRepeat_, onComplete_;
    // Set by the juggler: hears the start, to take over properties of other tweens.
    std::function<void(Tween&)> startHook_;
    friend class Juggler;
};

}  // namespace rt

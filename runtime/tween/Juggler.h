#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/FramePulse.h"
#include "runtime/tween/Animatable.h"
#include "runtime/tween/DelayedCall.h"
#include "runtime/tween/Tween.h"

namespace rt {

// The tween clock: moves its tweens and delayed calls forward, in the frame pulse's Tweens
// phase when made on a pulse (the pulse must outlive it), or by advanceTime() alone.
//
// Adding or removing inside a callback is safe: an object added during an advance first moves
// on the next one; a removed one makes no further step and no completion call. Objects move in
// order of addition.
class Juggler {
public:
    using Id = Animatable::Id;

    Juggler();
    explicit Juggler(FramePulse& pulse);
    ~Juggler();
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;

    // Adds a tween or delayed call; adding one that is already here gives its id again.
    // A finished object is not taken back (0).
    Id add(std::shared_ptr<Animatable> object);
    // Makes and adds a tween; fill it in before the next advance.
    std::shared_ptr<Tween> tween(const void* target, double seconds, EasingFn easing = {});
    // fn once after the given seconds of this juggler's clock. The target lets
    // removeDelayedCalls() find it; a dead owner token skips it.
    Id delayCall(std::function<void()> fn, double seconds, const void* target = nullptr,
                 std::weak_ptr<bool> owner = {});

    // Stops the object without completing it; false when it is not here.
    bool remove(Id id);
    bool remove(const Animatable* object);
    // Stops every tween of the target where it stands, without completion calls.
    void removeTweens(const void* target);
    void removeDelayedCalls(const void* target);
    bool containsTweens(const void* target) const;
    bool containsDelayedCalls(const void* target) const;
    bool contains(Id id) const;
    // Stops everything, without completion calls.
    void purge();

    void advanceTime(double seconds);
    // Seconds this juggler has advanced in total.
    double elapsedTime() const { return elapsed_; }
    // Objects still running.
    size_t size() const;
    std::weak_ptr<bool> lifeToken() const { return life_.token(); }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Animatable> object;  // null once removed
    };
    void takeOver(Tween& starting);
    void stop(Entry& e);
    void compact();
    template <class T, class Pred>
    void removeIf(Pred pred);
    template <class T>
    bool containsOf(const void* target) const;

    Subscription pulseHandler_;
    std::vector<Entry> entries_;
    Id nextId_ = 1;
    double elapsed_ = 0;
    int depth_ = 0;
    Life life_;
};

}  // namespace rt

#pragma once
#include <cstdint>
#include <memory>

#include "runtime/core/Lifetime.h"

namespace rt {

class Juggler;

// Frame times come from a microsecond clock; a run counts as ended within 10 µs of its end,
// so that 30 frames of 1/60 s finish a 0.5 s tween on the 30th frame.
inline constexpr double kAnimationTimeEpsilon = 1e-5;

// Something the juggler moves forward in time: a tween or a delayed call. It belongs to one
// target (any object, by address; may be null) and may name an owner whose life token, once
// dead, stops it silently.
class Animatable {
public:
    using Id = uint64_t;

    explicit Animatable(const void* target) : target_(target) {}
    virtual ~Animatable() = default;
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;

    // Moves the object forward; its callbacks may add or remove animations of any juggler.
    virtual void advanceTime(double seconds) = 0;

    const void* target() const { return target_; }
    // A token like EventDispatcher::lifeToken(): when it dies, the object stops without calls.
    void setOwner(std::weak_ptr<bool> lifeToken);
    bool ownerGone() const;

    // Ran its course (the juggler drops it).
    bool isFinished() const { return finished_; }
    // Stopped from outside before the end: no further step, no completion.
    bool isCancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }
    // The id the juggler gave it (0 until added).
    Id id() const { return id_; }

protected:
    void markFinished() { finished_ = true; }
    // Whether a step may go on after a callback: neither cancelled nor ownerless.
    bool mayContinue() const { return !cancelled_ && !ownerGone(); }

private:
    friend class Juggler;
    const void* target_;
    LifeWatch owner_;
    bool finished_ = false;
    bool cancelled_ = false;
    Id id_ = 0;
    const Juggler* juggler_ = nullptr;
};

}  // namespace rt

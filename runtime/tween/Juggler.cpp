/*
 * Keeps a list of animations in order of addition and passes each advance on to them, from a frame
 * pulse or by hand. Every listed object points back to its juggler, which keeps it from running on
 * two at once. Stopping an object only empties its entry; the emptied entries are erased when no
 * advance is on the stack, so callbacks may add and remove freely. A tween that starts calls back
 * through a hook set on adding, and takes its properties away from older tweens of the same
 * target.
 */
#include "runtime/tween/Juggler.h"

#include <algorithm>

#include "runtime/core/Trace.h"

namespace rt {

Juggler::Juggler() = default;

Juggler::Juggler(FramePulse& pulse)
    : pulseHandler_(
          pulse.listen(FramePulse::Phase::Tweens, [this](double elapsedMs) { advanceTime(elapsedMs / 1000.0); })) {}

Juggler::~Juggler() {
    // Callers may still share ownership of these objects; without the reset, add() of another
    // juggler would refuse them over a dangling pointer.
    for (Entry& e : entries_) {
        if (e.object) e.object->juggler_ = nullptr;
    }
}

Juggler::Id Juggler::add(std::shared_ptr<Animatable> object) {
    if (!object || object->isFinished() || object->isCancelled()) return 0;
    if (object->juggler_ == this) return object->id_;
    if (object->juggler_ != nullptr) {
        traceWarning("tween", "an animation already runs on another juggler");
        return 0;
    }
    object->juggler_ = this;
    object->id_ = nextId_++;
    if (auto* tween = dynamic_cast<Tween*>(object.get())) {
        // The hook is set on adding because a tween cannot see the other entries by itself.
        tween->startHook_ = [this](Tween& starting) { takeOver(starting); };
    }
    // Read before the move below, which leaves object null.
    const Id id = object->id_;
    entries_.push_back(Entry{id, std::move(object)});
    return id;
}

std::shared_ptr<Tween> Juggler::tween(const void* target, double seconds, EasingFn easing) {
    auto t = std::make_shared<Tween>(target, seconds, std::move(easing));
    add(t);
    return t;
}

Juggler::Id Juggler::delayCall(std::function<void()> fn, double seconds, const void* target,
                               std::weak_ptr<bool> owner) {
    auto call = std::make_shared<DelayedCall>(std::move(fn), seconds, target);
    call->setOwner(std::move(owner));
    return add(std::move(call));
}

// Empties the entry but leaves it in the list, so the indices of an advance under way stay valid.
// The back pointer is cleared before the reset, which may destroy the object.
void Juggler::stop(Entry& e) {
    if (!e.object) return;
    e.object->cancel();
    e.object->juggler_ = nullptr;
    e.object.reset();
}

void Juggler::compact() {
    // depth_ counts nested advances; erasing during one would shift later entries into indices
    // already visited, and they would miss their step.
    if (depth_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.object; });
}

bool Juggler::remove(Id id) {
    for (Entry& e : entries_) {
        // A finished object still sits in its entry while its completion callback runs; there is
        // nothing left to stop, so the answer is false.
        if (e.object && e.id == id && !e.object->isFinished()) {
            stop(e);
            compact();
            return true;
        }
    }
    return false;
}

bool Juggler::remove(const Animatable* object) {
    if (object == nullptr || object->juggler_ != this) return false;
    return remove(object->id_);
}

template <class T, class Pred>
void Juggler::removeIf(Pred pred) {
    for (Entry& e : entries_) {
        if (e.object && dynamic_cast<T*>(e.object.get()) != nullptr && pred(*e.object)) stop(e);
    }
    compact();
}

void Juggler::removeTweens(const void* target) {
    if (target == nullptr) return;
    removeIf<Tween>([target](const Animatable& a) { return a.target() == target; });
}

void Juggler::removeDelayedCalls(const void* target) {
    if (target == nullptr) return;
    removeIf<DelayedCall>([target](const Animatable& a) { return a.target() == target; });
}

template <class T>
bool Juggler::containsOf(const void* target) const {
    if (target == nullptr) return false;
    return std::any_of(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return e.object && e.object->target() == target && !e.object->isFinished() && !e.object->isCancelled() &&
               dynamic_cast<const T*>(e.object.get()) != nullptr;
    });
}

bool Juggler::containsTweens(const void* target) const { return containsOf<Tween>(target); }

bool Juggler::containsDelayedCalls(const void* target) const { return containsOf<DelayedCall>(target); }

bool Juggler::contains(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) {
        return e.object && e.id == id && !e.object->isFinished() && !e.object->isCancelled();
    });
}

void Juggler::purge() {
    for (Entry& e : entries_) stop(e);
    compact();
}

size_t Juggler::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.object && !e.object->isFinished() && !e.object->isCancelled();
    }));
}

// Runs while a tween starts, before it reads its start values. If an older tween moves x and y and
// the new one moves x, the older keeps only y; had it moved x alone, it would stop.
void Juggler::takeOver(Tween& starting) {
    if (!starting.overwrites() || starting.target() == nullptr) return;
    const std::vector<std::string> names = starting.propertyNames();
    if (names.empty()) return;
    for (Entry& e : entries_) {
        auto* other = dynamic_cast<Tween*>(e.object.get());
        if (other == nullptr || other == &starting || other->target() != starting.target()) continue;
        // Waiting tweens keep their properties, since they do their own takeover when their delay
        // ends.
        if (!other->isStarted() || other->isFinished() || other->isCancelled()) continue;
        bool dropped = false;
        // The drop stands first in the condition; the other way round, one success would skip the
        // remaining names.
        for (const std::string& n : names) dropped = other->dropProperty(n) || dropped;
        if (dropped && !other->hasProperties()) stop(e);
    }
}

void Juggler::advanceTime(double seconds) {
    if (!(seconds > 0)) return;
    elapsed_ += seconds;
    // Held on the stack, because after a callback has destroyed the juggler no member may be read,
    // not even depth_.
    const std::weak_ptr<bool> alive = life_.token();
    ++depth_;
    // Only objects present when the advance began; the list may grow meanwhile.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        // A shared copy keeps the object alive if its own callback removes it, and stays valid
        // when an addition reallocates the list.
        std::shared_ptr<Animatable> object = entries_[i].object;
        if (!object) continue;
        object->advanceTime(seconds);
        if (alive.expired()) return;  // a callback destroyed this juggler
        if (object->isFinished() || object->isCancelled() || object->ownerGone()) {
            // The callback may already have emptied this entry, and stop() has then done the
            // clearing.
            if (entries_[i].object == object) {
                object->juggler_ = nullptr;
                entries_[i].object.reset();
            }
        }
    }
    --depth_;
    compact();
}

}  // namespace rt

/*
 * Ties listeners, handlers and delayed calls to the life of an owning object. A Subscription or
 * Timer undoes its registration when reset, cancelled, reassigned or destroyed, after checking
 * through a weak token that the source or loop is still there. Moving hands over that duty and
 * leaves the old object with nothing to undo. LifeWatch uses the same kind of token just to tell
 * whether an object has ended.
 */
#include "runtime/core/Lifetime.h"

#include "runtime/core/EventLoop.h"

namespace rt {

// ---------------------------------------------------------------- LifeWatch

LifeWatch::LifeWatch(std::weak_ptr<bool> token) : token_(std::move(token)) {
    // An empty pointer (never bound to a token) watches nothing, unlike an expired one.
    const std::weak_ptr<bool> empty;
    // An expired pointer still has its control block and so orders differently from an empty one;
    // testing expired() would be true for both.
    watching_ = token_.owner_before(empty) || empty.owner_before(token_);
}

bool LifeWatch::ended() const {
    if (!watching_) return false;
    const auto life = token_.lock();
    return !life || !*life;
}

// ---------------------------------------------------------------- Subscription

Subscription::Subscription(std::weak_ptr<bool> sourceLife, std::function<void()> remove)
    : source_(std::move(sourceLife)), remove_(std::move(remove)) {}

// The exchange leaves the other's remove_ null, which a plain move of a std::function does not
// promise, so the removal cannot run twice.
Subscription::Subscription(Subscription&& other) noexcept
    : source_(std::move(other.source_)), remove_(std::exchange(other.remove_, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        source_ = std::move(other.source_);
        remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
}

Subscription::~Subscription() { reset(); }

void Subscription::reset() {
    // Taken out first: the removal may end the owner of this subscription.
    std::function<void()> remove = std::exchange(remove_, nullptr);
    // The removal typically holds a bare reference to its source, so the life check has to come
    // first.
    if (remove && sourceAlive()) remove();
    source_.reset();
}

bool Subscription::active() const { return remove_ && sourceAlive(); }

bool Subscription::sourceAlive() const {
    // A source destroyed inside its own dispatch keeps its token, marked false, until then.
    const auto life = source_.lock();
    return life && *life;
}

Subscription listen(EventDispatcher& source, const std::string& type, Listener listener, int priority) {
    const ListenerId id = source.addEventListener(type, std::move(listener), priority);
    return Subscription(source.lifeToken(), [&source, id] { source.removeEventListener(id); });
}

// ---------------------------------------------------------------- Timer

Timer::Timer(EventLoop& loop, uint64_t id) : loop_(&loop), loopLife_(loop.lifeToken()), id_(id) {}

Timer Timer::after(EventLoop& loop, double delayMs, std::function<void()> fn) {
    return Timer(loop, loop.callLater(delayMs, std::move(fn)));
}

Timer Timer::every(EventLoop& loop, double intervalMs, std::function<void()> fn) {
    return Timer(loop, loop.callEvery(intervalMs, std::move(fn)));
}

Timer::Timer(Timer&& other) noexcept
    : loop_(std::exchange(other.loop_, nullptr)),
      loopLife_(std::move(other.loopLife_)),
      id_(std::exchange(other.id_, 0)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        loop_ = std::exchange(other.loop_, nullptr);
        loopLife_ = std::move(other.loopLife_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Timer::~Timer() { cancel(); }

// A one-shot that has already run needs no special case: its id is no longer in the loop, and
// cancelling it there does nothing.
void Timer::cancel() {
    if (loop_ != nullptr && id_ != 0 && !loopLife_.expired()) loop_->cancel(id_);
    loop_ = nullptr;
    id_ = 0;
}

// False already inside a one-shot's own call, because the loop drops the entry before running it;
// a repeating timer stays pending until cancelled.
bool Timer::pending() const { return loop_ != nullptr && id_ != 0 && !loopLife_.expired() && loop_->isPending(id_); }

}  // namespace rt

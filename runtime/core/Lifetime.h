#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/core/Events.h"

namespace rt {

class EventLoop;

// Wraps a callback so that it does nothing once the owner behind the token is gone. The
// callback returns nothing; what it receives is passed on unchanged.
template <class F>
auto bindToLife(std::weak_ptr<bool> owner, F fn) {
    return [owner = std::move(owner), fn = std::move(fn)](auto&&... args) mutable {
        static_assert(std::is_void_v<decltype(fn(std::forward<decltype(args)>(args)...))>,
                      "a callback bound to a life returns nothing");
        if (owner.expired()) return;
        fn(std::forward<decltype(args)>(args)...);
    };
}

// A pointer to an object that may be destroyed first (anything with a lifeToken(): a display
// object, a loop, a mixer): it reads as null once the object is gone, so the holder never
// touches a freed object and needs no life token of its own beside the pointer.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* object) : object_(object) {
        if (object) life_ = object->lifeToken();
    }
    Weak(T* object, std::weak_ptr<bool> life) : object_(object), life_(std::move(life)) {}

    // A dispatcher being destroyed inside its own dispatch keeps its token but marks it false.
    T* get() const {
        const auto life = life_.lock();
        return object_ && life && *life ? object_ : nullptr;
    }
    // Only on a live object: check it first (or use get()).
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        object_ = nullptr;
        life_.reset();
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<bool> life_;
};

// Another object's life seen from outside, through its token (lifeToken(), Life::token()): it
// reads ended once the object is gone, also while a dispatcher is destroyed inside its own
// dispatch. Watching nothing (an empty token) never ends, unlike a token whose object went.
class LifeWatch {
public:
    LifeWatch() = default;
    explicit LifeWatch(std::weak_ptr<bool> token);

    bool watching() const { return watching_; }
    bool ended() const;

private:
    std::weak_ptr<bool> token_;
    bool watching_ = false;
};

// The life of an owner that is no event dispatcher, as a member: callbacks bound to it do
// nothing once the owner (and this member with it) is destroyed.
class Life {
public:
    Life() = default;
    // Marked false, not only let go: a check that holds the token meanwhile still sees the end.
    ~Life() {
        if (alive_) *alive_ = false;
    }
    Life(const Life&) = delete;
    Life& operator=(const Life&) = delete;

    std::weak_ptr<bool> token() const { return alive_; }
    template <class F>
    auto bind(F fn) const {
        return bindToLife(token(), std::move(fn));
    }
    // Ends the life early: a destructor that tears down parts which may still call back.
    void end() { alive_.reset(); }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One listener registration, owned: it is removed when the subscription is destroyed, reset or
// assigned over, and nothing is done when the source was destroyed first.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<bool> sourceLife, std::function<void()> remove);
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    // Removes the listener now.
    void reset();
    // Registered, and its source still exists.
    bool active() const;

private:
    bool sourceAlive() const;

    std::weak_ptr<bool> source_;
    std::function<void()> remove_;
};

// Adds the listener to the dispatcher for as long as the subscription lives.
Subscription listen(EventDispatcher& source, const std::string& type, Listener listener, int priority = 0);

// A delayed or repeating call on a loop, cancelled when the handle is destroyed, reset or
// assigned over. Safe when the loop was destroyed first.
class Timer {
public:
    Timer() = default;
    // One call after delayMs (0 or less: on the next turn).
    static Timer after(EventLoop& loop, double delayMs, std::function<void()> fn);
    // A call every intervalMs until cancelled.
    static Timer every(EventLoop& loop, double intervalMs, std::function<void()> fn);

    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    // Still to run (a one-shot call that ran is no longer pending).
    bool pending() const;

private:
    Timer(EventLoop& loop, uint64_t id);

    EventLoop* loop_ = nullptr;
    std::weak_ptr<bool> loopLife_;
    uint64_t id_ = 0;
};

}  // namespace rt

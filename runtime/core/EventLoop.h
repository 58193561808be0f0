#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Clock.h"

// Asio stays out of this header: its includers (most of the tree) need only the loop's calls.
namespace boost::asio {
class io_context;
}

namespace rt {

using TimerId = uint64_t;

// The one thread's loop. Asio handlers (sockets, HTTP) and the loop's own delayed calls run
// here. Delayed calls are kept by the loop against its Clock, so a ManualClock makes every
// timer deterministic: advance() walks time forward through each due call in order.
//
// An exception that escapes a handler never leaves the loop: it goes to the uncaught-error
// handler (the application object's), else to the trace output.
class EventLoop {
public:
    explicit EventLoop(Clock& clock);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // There is no loop of the thread to find: whoever needs one is handed it by its owner.

    boost::asio::io_context& io();
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // One call after delayMs (0 or less: on the next turn). Returns an id for cancel().
    TimerId callLater(double delayMs, std::function<void()> fn);
    // A call every intervalMs (intervals below 1 ms are raised to 1 ms).
    TimerId callEvery(double intervalMs, std::function<void()> fn);
    // The platform's form: the callback receives the argument it was scheduled with.
    template <class A>
    TimerId callLater(double delayMs, std::function<void(const A&)> fn, A arg) {
        return callLater(delayMs, [f = std::move(fn), a = std::move(arg)] { f(a); });
    }
    template <class A>
    TimerId callEvery(double intervalMs, std::function<void(const A&)> fn, A arg) {
        return callEvery(intervalMs, [f = std::move(fn), a = std::move(arg)] { f(a); });
    }
    // Cancels a pending call; false when it already ran (one-shot) or never existed.
    bool cancel(TimerId id);
    bool isPending(TimerId id) const;
    size_t pendingTimers() const { return timers_.size(); }
    // Monotonic time (µs) at which the next delayed call is due, if any.
    std::optional<int64_t> nextDueUs() const;

    // Runs fn on the next turn of the loop.
    void post(std::function<void()> fn);
    // Lets go of the object on the next turn: for one that may still be on the stack (a window
    // that closes from its own handler, a machine left from inside one of its own calls). What
    // is still held when the loop ends goes with it.
    void destroyLater(std::shared_ptr<void> object);

    // Runs until stop(). With a manual clock it only serves asio handlers.
    void run();
    void stop();
    bool stopped() const { return stopRequested_; }
    // Runs ready asio handlers and due delayed calls without waiting; returns handlers run.
    size_t poll();
    // Manual clock only: moves time forward by ms, running each delayed call at its due time.
    void advance(double ms);
    // Serves the loop until pred() holds or the real-time bound passes (tests with sockets).
    // With a manual clock, timers fire only through advance().
    bool runUntil(const std::function<bool()>& pred, std::chrono::milliseconds realBound);

    void setUncaughtHandler(std::function<void(const std::string&)> handler) { uncaught_ = std::move(handler); }
    // Runs fn, turning an escaping exception into an uncaught-error report.
    void guarded(const std::function<void()>& fn);
    // A token that expires when the loop is destroyed.
    std::weak_ptr<bool> lifeToken() const { return alive_; }

private:
    struct Entry {
        std::function<void()> fn;
        double intervalUs = 0;  // 0 for a one-shot call
        double dueExactUs = 0;
    };
    using Key = std::pair<int64_t, uint64_t>;  // (due µs, sequence)

    TimerId schedule(double delayMs, double intervalMs, std::function<void()> fn);
    size_t fireDue(int64_t nowUs);
    void arm();
    void reportUncaught(const std::string& what);
    void releaseDoomed();

    Clock& clock_;
    struct Io;
    std::unique_ptr<Io> io_;
    std::map<Key, TimerId> queue_;
    std::unordered_map<TimerId, std::pair<Key, Entry>> timers_;
    TimerId nextId_ = 1;
    uint64_t seq_ = 0;
    bool stopRequested_ = false;
    std::optional<int64_t> armedFor_;
    std::function<void(const std::string&)> uncaught_;
    std::vector<std::shared_ptr<void>> doomed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt

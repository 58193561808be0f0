/*
 * Runs posted work and delayed calls on one Asio context. schedule() files a delayed call twice,
 * in queue_ by due time and in timers_ by id, and the two must change together. With a real clock,
 * arm() keeps an Asio wait for the earliest due time, whose handler runs fireDue() and arms again.
 * With a manual clock nothing is armed, and advance() moves time and fires the calls. Posted and
 * delayed callbacks run through guarded(), which turns exceptions into reports.
 */
#include "runtime/core/EventLoop.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cmath>
#include <exception>

#include "runtime/core/Trace.h"

namespace rt {

// context is declared first because wake is built on it and must be destroyed before it.
struct EventLoop::Io {
    boost::asio::io_context context;
    boost::asio::steady_timer wake{context};
};

EventLoop::EventLoop(Clock& clock) : clock_(clock), io_(std::make_unique<Io>()) {}

boost::asio::io_context& EventLoop::io() { return io_->context; }

// No further turn will release the doomed objects, so this repeats until a pass adds none: a
// destructor that calls destroyLater() refills doomed_.
EventLoop::~EventLoop() {
    *alive_ = false;
    // While the loop is whole: a destructor may still doom others.
    while (!doomed_.empty()) releaseDoomed();
}

TimerId EventLoop::callLater(double delayMs, std::function<void()> fn) { return schedule(delayMs, 0, std::move(fn)); }

TimerId EventLoop::callEvery(double intervalMs, std::function<void()> fn) {
    // An interval of 0 marks a one-shot call in schedule(), so a repeating call must not get one.
    // The negated test also catches NaN.
    if (!(intervalMs >= 1.0)) intervalMs = 1.0;
    return schedule(intervalMs, intervalMs, std::move(fn));
}

TimerId EventLoop::schedule(double delayMs, double intervalMs, std::function<void()> fn) {
    if (!(delayMs > 0)) delayMs = 0;  // also catches NaN
    const TimerId id = nextId_++;
    Entry e;
    e.fn = std::move(fn);
    e.intervalUs = intervalMs * 1000.0;
    e.dueExactUs = static_cast<double>(clock_.monotonicUs()) + delayMs * 1000.0;
    // The sequence number keeps keys distinct when due times are equal, and makes such calls fire
    // in the order they were scheduled.
    const Key key{static_cast<int64_t>(std::llround(e.dueExactUs)), seq_++};
    queue_.emplace(key, id);
    timers_.emplace(id, std::make_pair(key, std::move(e)));
    arm();
    return id;
}

bool EventLoop::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    queue_.erase(it->second.first);
    timers_.erase(it);
    return true;
}

bool EventLoop::isPending(TimerId id) const { return timers_.count(id) != 0; }

std::optional<int64_t> EventLoop::nextDueUs() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

void EventLoop::post(std::function<void()> fn) {
    boost::asio::post(io_->context, [this, alive = alive_, f = std::move(fn)] {
        if (*alive) guarded(f);
    });
}

void EventLoop::destroyLater(std::shared_ptr<void> object) {
    if (!object) return;
    doomed_.push_back(std::move(object));
    // The first object of a batch posts the release, which takes along whatever has gathered by
    // then.
    if (doomed_.size() == 1) post([this] { releaseDoomed(); });
}

void EventLoop::releaseDoomed() {
    // Those doomed by the destructors below wait for a turn of their own.
    std::vector<std::shared_ptr<void>> now;
    now.swap(doomed_);
    now.clear();
}

size_t EventLoop::fireDue(int64_t nowUs) {
    size_t ran = 0;
    // Calls scheduled while firing with a due time <= now run in this pass too, in order.
    while (!queue_.empty() && queue_.begin()->first.first <= nowUs) {
        const TimerId id = queue_.begin()->second;
        queue_.erase(queue_.begin());
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        std::function<void()> fn;
        if (it->second.second.intervalUs > 0) {
            Entry& e = it->second.second;
            // The exact due time keeps its fraction, so rounding errors do not add up: an interval
            // of 16666.67 µs started at 0 falls due at 16667, 33333 and 50000.
            e.dueExactUs += e.intervalUs;
            // A loop that fell far behind does not replay the missed steps in a burst.
            if (e.dueExactUs <= static_cast<double>(nowUs)) e.dueExactUs = static_cast<double>(nowUs) + e.intervalUs;
            // After a stall the beat starts anew from now: a 10 ms call due at 10000 µs but served
            // at 35000 finds 20000 already past and is filed at 45000.
            const Key key{static_cast<int64_t>(std::llround(e.dueExactUs)), seq_++};
            it->second.first = key;
            queue_.emplace(key, id);
            fn = e.fn;  // copy: the call may cancel itself
        } else {
            fn = std::move(it->second.second.fn);
            timers_.erase(it);
        }
        guarded(fn);
        ++ran;
    }
    return ran;
}

void EventLoop::arm() {
    if (clock_.isManual() || queue_.empty()) return;
    const int64_t due = queue_.begin()->first.first;
    // A wait that ends no later than due will do, since its handler arms again. One left over from
    // a cancelled call wakes, finds nothing due and re-arms.
    if (armedFor_ && *armedFor_ <= due) return;
    armedFor_ = due;
    const int64_t delay = due - clock_.monotonicUs();
    io_->wake.expires_after(std::chrono::microseconds(delay > 0 ? delay : 0));
    io_->wake.async_wait([this, alive = alive_](const boost::system::error_code& ec) {
        if (!*alive) return;
        if (ec) return;  // re-armed for an earlier call
        // Cleared before firing, or arm() would take the finished wait for a pending one and start
        // no other.
        armedFor_.reset();
        fireDue(clock_.monotonicUs());
        arm();
    });
}

void EventLoop::run() {
    stopRequested_ = false;
    auto guard = boost::asio::make_work_guard(io_->context);
    if (io_->context.stopped()) io_->context.restart();
    arm();
    io_->context.run();
}

void EventLoop::stop() {
    stopRequested_ = true;
    io_->context.stop();
}

size_t EventLoop::poll() {
    // A poll that runs out of work leaves the context stopped, and a stopped context runs nothing
    // until restarted.
    if (io_->context.stopped()) io_->context.restart();
    size_t n = io_->context.poll();
    if (!clock_.isManual()) n += fireDue(clock_.monotonicUs());
    return n;
}

void EventLoop::advance(double ms) {
    if (!clock_.isManual()) {
        traceWarning("loop", "advance() needs a manual clock; ignored");
        return;
    }
    auto& manual = static_cast<ManualClock&>(clock_);
    const int64_t target = manual.monotonicUs() + static_cast<int64_t>(std::llround(ms * 1000.0));
    if (io_->context.stopped()) io_->context.restart();
    io_->context.poll();
    // Time halts at each due call: with a 10 ms repeating timer set at 0, advance(25) fires at 10
    // and 20 and ends at 25. Handlers polled in between may schedule calls that still fall before
    // the target.
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        manual.setUs(queue_.begin()->first.first);
        fireDue(manual.monotonicUs());
        io_->context.poll();
    }
    manual.setUs(target);
    fireDue(target);
    io_->context.poll();
}

bool EventLoop::runUntil(const std::function<bool()>& pred, std::chrono::milliseconds realBound) {
    const auto deadline = std::chrono::steady_clock::now() + realBound;
    if (io_->context.stopped()) io_->context.restart();
    auto guard = boost::asio::make_work_guard(io_->context);
    while (true) {
        io_->context.poll();
        if (!clock_.isManual()) fireDue(clock_.monotonicUs());
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        io_->context.run_one_for(std::chrono::milliseconds(2));
    }
}

void EventLoop::guarded(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        reportUncaught(e.what());
    } catch (...) {
        reportUncaught("unknown exception");
    }
}

// When the handler itself throws, the original error falls through to the trace.
void EventLoop::reportUncaught(const std::string& what) {
    if (uncaught_) {
        try {
            uncaught_(what);
            return;
        } catch (...) {
        }
    }
    traceError("loop", "uncaught error: " + what);
}

}  // namespace rt

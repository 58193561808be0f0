/*
 * Turns event loop timers into TIMER and TIMER_COMPLETE events. An endless run uses one repeating
 * call, while a counted run is a chain in which onStep() schedules its successor.
 */
#include "app/slots/etc/QuibloTimer.h"

#include "app/slots/etc/IdCounter.h"
#include "runtime/core/Trace.h"

namespace app {

QuibloTimer::QuibloTimer(double delay, uint32_t repeatCount, rt::EventLoop* loop)
    : mLoop(loop), mDelay(delay), mRepeatCount(repeatCount) {}

QuibloTimer::~QuibloTimer() = default;

void QuibloTimer::start() {
    // Written as a negation so that a NaN delay is refused along with zero and negative ones.
    if (mRunning || !(mDelay > 0)) return;
    if (mLoop == nullptr) {
        rt::traceError("timer", "no event loop; timer not started");
        return;
    }
    mId = IdCounter().getId();
    mRunning = true;
    if (mRepeatCount == 0) {
        mService = rt::Timer::every(*mLoop, mDelay, [this, id = mId] { onRepeat(id); });
    } else if (mI < mRepeatCount) {
        scheduleStep();
    }
}

void QuibloTimer::scheduleStep() {
    mService = rt::Timer::after(*mLoop, mDelay, [this, id = mId] { onStep(id); });
}

void QuibloTimer::stop() {
    if (!mRunning) return;
    mRunning = false;
    mService.cancel();
}

void QuibloTimer::reset() {
    stop();
    mI = 0;
}

void QuibloTimer::onRepeat(const std::string& id) {
    if (!mRunning || id != mId) return;
    dispatchEventWith(TIMER);
}

void QuibloTimer::onStep(const std::string& id) {
    if (!mRunning || id != mId) return;
    auto alive = lifeToken();
    ++mI;
    dispatchEventWith(TIMER);
    if (alive.expired()) return;
    if (mI >= mRepeatCount) {
        // The TIMER listener may have stopped or restarted the timer; either way this run must not
        // complete.
        if (mRunning && mId == id) {
            // Cleared before the event, so a listener can reset() and start() again from its
            // handler.
            mRunning = false;
            dispatchEventWith(TIMER_COMPLETE);
        }
        return;
    }
    if (mRunning && mId == id) scheduleStep();
}

}  // namespace app

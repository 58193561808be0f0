#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

// The application's timer: repeating (repeat count 0) or counted. Every start takes a fresh id,
// so a call scheduled before a stop can never act on a later run.
//
// A start() after a completed counted run without reset() finds the run used up: the timer
// reports running but raises nothing until it is stopped or reset. Callers that want a new run
// reset() first.
class QuibloTimer : public rt::EventDispatcher {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    // Scheduled on the given loop, which outlives the timer.
    QuibloTimer(double delay, uint32_t repeatCount, rt::EventLoop* loop);
    ~QuibloTimer() override;

    void start();
    void stop();
    void reset();
    bool running() const { return mRunning; }

    double delay() const { return mDelay; }
    uint32_t repeatCount() const { return mRepeatCount; }
    uint32_t currentCount() const { return mI; }

private:
    void scheduleStep();
    void onRepeat(const std::string& id);
    void onStep(const std::string& id);

    rt::EventLoop* mLoop;
    double mDelay;
    uint32_t mRepeatCount;
    uint32_t mI = 0;
    std::string mId;
    rt::Timer mService;
    bool mRunning = false;
};

}  // namespace app

#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"

namespace rt {

// The display frame. Each frame runs its phases in this fixed order, the one place where the
// order is written down:
//   0. Events    the window system's events taken (pointer and keys reach the input below)
//   1. Input     touches and keys gathered since the last frame
//   2. Clips     the classic clips' playheads advance one frame
//   3. Frame     frame handlers (the lobby's root view, the running machine's shell)
//   4. Tweens    tweens and the tween clock's delayed calls
//   5. Draw      the display list renders into its draw list
// The pulse runs at the stage's frame rate; a rate of 0 (the background) runs no frames.
class FramePulse {
public:
    enum class Phase { Events = 0, Input, Clips, Frame, Tweens, Draw };
    static constexpr int kPhaseCount = 6;
    using Handler = std::function<void(double elapsedMs)>;
    using HandlerId = uint64_t;

    explicit FramePulse(EventLoop& loop);
    FramePulse(const FramePulse&) = delete;
    FramePulse& operator=(const FramePulse&) = delete;

    void setFrameRate(double fps);
    double frameRate() const { return fps_; }
    double frameIntervalMs() const { return fps_ > 0 ? 1000.0 / fps_ : 0; }

    // Handlers of one phase run in order of addition. Adding or removing during a frame is safe:
    // a handler added now runs from the next frame, a removed one not any more.
    HandlerId add(Phase phase, Handler handler);
    bool remove(HandlerId id);
    // The handler runs for as long as the subscription lives (safe when the pulse goes first).
    Subscription listen(Phase phase, Handler handler);
    std::weak_ptr<bool> lifeToken() const { return life_.token(); }

    // Runs one frame now (the loop's pulse calls this; tests may call it directly).
    void tick() { tickThrough(Phase::Draw); }
    // One frame of the phases up to last only: a frame whose picture nobody would see (the next
    // frame draws over it at once) need not be drawn.
    void tickThrough(Phase last);
    uint64_t frameCount() const { return frames_; }

private:
    struct Entry {
        HandlerId id;
        Phase phase;
        Handler fn;
        bool removed = false;
    };
    void restart();

    EventLoop& loop_;
    double fps_ = 0;
    Timer timer_;
    std::vector<Entry> handlers_;
    HandlerId nextId_ = 1;
    uint64_t frames_ = 0;
    int64_t lastTickUs_ = -1;
    int depth_ = 0;
    Life life_;
};

}  // namespace rt

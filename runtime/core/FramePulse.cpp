/*
 * Drives the frame: a repeating loop timer calls tick(), which runs the handlers phase by phase
 * and hands them the elapsed time. Handlers may add or remove others during a frame, so removal
 * then only marks the entry, and the outermost tick erases it.
 */
#include "runtime/core/FramePulse.h"

#include <algorithm>

namespace rt {

FramePulse::FramePulse(EventLoop& loop) : loop_(loop) {}

void FramePulse::setFrameRate(double fps) {
    if (!(fps > 0)) fps = 0;
    if (fps > 1000) fps = 1000;
    if (fps == fps_) return;
    fps_ = fps;
    restart();
}

void FramePulse::restart() {
    timer_.cancel();
    if (fps_ > 0) timer_ = Timer::every(loop_, 1000.0 / fps_, [this] { tick(); });
}

FramePulse::HandlerId FramePulse::add(Phase phase, Handler handler) {
    const HandlerId id = nextId_++;
    handlers_.push_back(Entry{id, phase, std::move(handler)});
    return id;
}

Subscription FramePulse::listen(Phase phase, Handler handler) {
    const HandlerId id = add(phase, std::move(handler));
    return Subscription(life_.token(), [this, id] { remove(id); });
}

bool FramePulse::remove(HandlerId id) {
    for (auto& e : handlers_) {
        if (e.id == id && !e.removed) {
            e.removed = true;
            // Erasing during a frame would shift the indices tickThrough() is walking.
            if (depth_ == 0) std::erase_if(handlers_, [](const Entry& x) { return x.removed; });
            return true;
        }
    }
    return false;
}

void FramePulse::tickThrough(Phase last) {
    const int64_t now = loop_.clock().monotonicUs();
    // The first frame has no predecessor and reports the nominal interval, 20 ms at 50 fps. Later
    // ones are measured: ticks at 100000 and 125000 µs give 25 ms.
    const double elapsedMs = lastTickUs_ < 0 ? frameIntervalMs() : static_cast<double>(now - lastTickUs_) / 1000.0;
    lastTickUs_ = now;
    ++frames_;
    ++depth_;
    for (int p = 0; p <= static_cast<int>(last); ++p) {
        // Only handlers present when the phase began; the vector may grow meanwhile.
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i) {
            if (handlers_[i].removed || static_cast<int>(handlers_[i].phase) != p) continue;
            // Copied because a handler that adds another may reallocate the vector under the
            // running function.
            Handler fn = handlers_[i].fn;
            loop_.guarded([&] { fn(elapsedMs); });
        }
    }
    --depth_;
    if (depth_ == 0) std::erase_if(handlers_, [](const Entry& x) { return x.removed; });
}

}  // namespace rt

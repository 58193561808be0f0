/*
 * Applies queued pointer input to a list of live touches, one entry at a time, and sends a touch
 * event after an accepted change. Advancing the clock takes the queue, an entry updates one touch,
 * and the touch's target then gets an event carrying the whole list. Handlers run in the middle of
 * this, so node and touch pointers are checked or looked up again around a dispatch.
 */
#include "runtime/display/TouchProcessor.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/DisplayStage.h"
#include "runtime/display/TouchEvent.h"

namespace rt {

TouchProcessor::TouchProcessor(DisplayStage& stage) : stage_(&stage) {}

void TouchProcessor::attach(FramePulse& pulse) {
    handler_ = pulse.listen(FramePulse::Phase::Input, [this](double elapsedMs) { advanceTime(elapsedMs / 1000.0); });
}

void TouchProcessor::enqueue(int touchId, TouchPhase phase, double globalX, double globalY) {
    if (!std::isfinite(globalX) || !std::isfinite(globalY)) return;
    queue_.push_back({touchId, phase, globalX, globalY});
}

// Reads the centre now but hit-tests it when the queue is processed, so a node lying over that
// point receives the tap instead.
bool TouchProcessor::tap(const DisplayObject& node, int touchId) {
    const DisplayStage* stage = stage_.get();
    if (stage == nullptr || node.stage() != stage) return false;
    const Point c = node.getBounds(nullptr).center();
    enqueue(touchId, TouchPhase::Began, c.x, c.y);
    enqueue(touchId, TouchPhase::Ended, c.x, c.y);
    return true;
}

// Pressed touches end at their last position. The endings are queued first because processing one
// erases it from the list being walked; the second loop also handles input that handlers queue
// meanwhile.
void TouchProcessor::cancelTouches() {
    queue_.clear();
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Hover || t.phase == TouchPhase::Ended) continue;
        queue_.push_back({t.id, TouchPhase::Ended, t.globalX, t.globalY});
    }
    while (!queue_.empty()) {
        const Input in = queue_.front();
        queue_.pop_front();
        process(in);
    }
}

Touch* TouchProcessor::find(int id) {
    for (Touch& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void TouchProcessor::advanceTime(double seconds) {
    if (seconds > 0) time_ += seconds;
    // Input queued by handlers waits for the next frame.
    std::deque<Input> now;
    now.swap(queue_);
    for (const Input& in : now) {
        // A handler may have destroyed the stage; the rest of the taken input is then dropped.
        if (!stage_) return;
        process(in);
    }
    DisplayObject::flushDeferred();
}

void TouchProcessor::process(const Input& in) {
    // Touches that did not change since the last step stand still.
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    }
    Touch* t = find(in.id);
    if (!t) {
        if (in.phase != TouchPhase::Began && in.phase != TouchPhase::Hover) return;  // no such touch
        touches_.push_back(Touch{});
        t = &touches_.back();
        t->id = in.id;
        t->globalX = t->previousGlobalX = in.x;
        t->globalY = t->previousGlobalY = in.y;
    }
    const bool hovering = t->phase == TouchPhase::Hover;
    if (hovering && in.phase != TouchPhase::Hover && in.phase != TouchPhase::Began) return;   // no press yet
    if (!hovering && t->phase != TouchPhase::Ended && in.phase == TouchPhase::Hover) return;  // pressed
    t->previousGlobalX = t->globalX;
    t->previousGlobalY = t->globalY;
    t->globalX = in.x;
    t->globalY = in.y;
    t->timestamp = time_;
    DisplayObject* leftBehind = nullptr;
    std::weak_ptr<bool> leftAlive;
    // Moves and ends skip this block, which is how a pressed touch keeps its first target.
    if (in.phase == TouchPhase::Began || in.phase == TouchPhase::Hover) {
        DisplayObject* before = t->target();
        DisplayObject* hit = stage_->hitTest(stage_->globalToLocal({in.x, in.y}));
        t->setTarget(hit);
        if (in.phase == TouchPhase::Hover && before != hit && before) {
            leftBehind = before;
            leftAlive = before->lifeToken();
        }
        if (in.phase == TouchPhase::Began) {
            // Each press is compared with the one before, whichever touch made it. Presses at 1.0,
            // 1.2 and 1.4 seconds, 10 units apart, count 1, 2 and 3 with the default limits; one
            // at 2.0 starts again at 1.
            const bool again = lastTapTime_ >= 0 && time_ - lastTapTime_ <= multitapTime &&
                               std::hypot(in.x - lastTapX_, in.y - lastTapY_) <= multitapDistance;
            t->tapCount = again ? lastTapCount_ + 1 : 1;
            lastTapTime_ = time_;
            lastTapX_ = in.x;
            lastTapY_ = in.y;
            lastTapCount_ = t->tapCount;
        }
    }
    t->phase = in.phase;
    const int id = in.id;
    DisplayObject* target = t->target();
    // Taken before any dispatch, since the event to the node left behind may free the target and
    // leave the raw pointer dangling.
    const std::weak_ptr<bool> targetAlive = target ? target->lifeToken() : std::weak_ptr<bool>();
    auto stillThere = [](const std::weak_ptr<bool>& token) {
        const auto a = token.lock();
        return a && *a;
    };
    // Handlers may change the touch list and free nodes: check before each use.
    if (leftBehind && stillThere(leftAlive)) dispatchTo(leftBehind);
    if (target && stillThere(targetAlive)) dispatchTo(target);
    // Handlers may have changed the list, so t is no longer used and the touch is found again by
    // id. It is removed only after the dispatch, so listeners still see its ended phase.
    if (Touch* after = find(id); after && after->phase == TouchPhase::Ended) {
        std::erase_if(touches_, [id](const Touch& x) { return x.id == id; });
    }
}

void TouchProcessor::dispatchTo(DisplayObject* target) {
    if (!target || target->isDisposed()) return;
    TouchEvent ev(touches_);
    target->dispatchEvent(ev);
}

}  // namespace rt

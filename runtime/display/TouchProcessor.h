#pragma once
#include <deque>
#include <vector>

#include "runtime/core/FramePulse.h"
#include "runtime/display/Touch.h"

namespace rt {

class DisplayObject;
class DisplayStage;

// Turns raw pointer input in stage coordinates (from the front end, the automation channel or a
// test) into touch events, once per frame in the Input phase. A touch that begins finds its
// target by hit test; it keeps that target until it ends, even if the target leaves the stage.
// A hover that moves onto another node also tells the node it left (which then finds no touch
// of its own in the event). Handlers may remove or dispose anything: targets are held weakly and
// disposal waits for the dispatch to end.
class TouchProcessor {
public:
    explicit TouchProcessor(DisplayStage& stage);
    TouchProcessor(const TouchProcessor&) = delete;
    TouchProcessor& operator=(const TouchProcessor&) = delete;

    // Processes the queue in the pulse's Input phase from now on (the pulse must outlive this).
    void attach(FramePulse& pulse);

    void enqueue(int touchId, TouchPhase phase, double globalX, double globalY);
    void touchDown(int touchId, double x, double y) { enqueue(touchId, TouchPhase::Began, x, y); }
    void touchMove(int touchId, double x, double y) { enqueue(touchId, TouchPhase::Moved, x, y); }
    void touchUp(int touchId, double x, double y) { enqueue(touchId, TouchPhase::Ended, x, y); }
    void hover(double x, double y) { enqueue(0, TouchPhase::Hover, x, y); }
    // A finger's touch down and up at the centre of the node's bounds on the stage, queued for
    // the next processing. False when the node is not on this stage.
    bool tap(const DisplayObject& node, int touchId = 1);
    // Ends every touch at once (the application went to the background).
    void cancelTouches();

    // Moves the clock and handles everything queued.
    void advanceTime(double seconds);
    size_t queued() const { return queue_.size(); }
    const std::vector<Touch>& touches() const { return touches_; }

    double multitapTime = 0.3;     // seconds between taps that count together
    double multitapDistance = 25;  // stage units between them

private:
    struct Input {
        int id;
        TouchPhase phase;
        double x;
        double y;
    };
    void process(const Input& in);
    void dispatchTo(DisplayObject* target);
    Touch* find(int id);

    // Handlers may destroy the stage in the middle of the queue.
    Weak<DisplayStage> stage_;
    Subscription handler_;
    std::deque<Input> queue_;
    std::vector<Touch> touches_;
    double time_ = 0;
    double lastTapTime_ = -1;
    double lastTapX_ = 0;
    double lastTapY_ = 0;
    int lastTapCount_ = 0;
};

}  // namespace rt

/*
 * Holds the window's values and, for those with a change event, stores the new value before
 * dispatching, so a listener that reads the stage sees the new state. Setting an equal value
 * raises nothing.
 */
#include "runtime/core/Stage.h"

namespace rt {

Stage::Stage(FramePulse& pulse, int width, int height)
    : pulse_(pulse), width_(width), height_(height), fullWidth_(width), fullHeight_(height) {}

void Stage::setSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    dispatchEventWith(RESIZE);
}

// Changes no stage size and raises no event; until it is called, the full-screen size equals the
// constructor's size.
void Stage::setFullScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    fullWidth_ = width;
    fullHeight_ = height;
}

void Stage::setOrientation(Orientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    dispatchEventWith(ORIENTATION_CHANGE);
}

void Stage::setDisplayState(DisplayState s) {
    if (s == displayState_) return;
    displayState_ = s;
    dispatchEventWith(DISPLAY_STATE_CHANGE);
}

bool Stage::pressKey(uint32_t keyCode) {
    Event e(KEY_DOWN, false, KeyPress{keyCode});
    return dispatchEvent(e);
}

void Stage::setFrameRate(double fps) {
    const double before = pulse_.frameRate();
    pulse_.setFrameRate(fps);
    // Compared as the pulse reports it, so a request that leaves its rate unchanged is silent.
    if (pulse_.frameRate() != before) dispatchEventWith(FRAME_RATE_CHANGE);
}

}  // namespace rt

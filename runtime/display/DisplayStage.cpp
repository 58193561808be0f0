/*
 * Keeps the logical size of the display root, announces real changes to it, and makes its whole
 * rectangle a touch target behind its children.
 */
#include "runtime/display/DisplayStage.h"

namespace rt {

DisplayStage::DisplayStage(double width, double height, Stage* nativeStage)
    : width_(width), height_(height), native_(nativeStage) {
    setName("stage");
}

void DisplayStage::setStageSize(double width, double height) {
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    width_ = width;
    height_ = height;
    markChanged();
    dispatchEventWith(DisplayEvents::RESIZE);
}

DisplayObject* DisplayStage::hitTestSelf(const Point& local) {
    // Checked before the children, so one reaching past the stage cannot be hit there.
    if (local.x < 0 || local.y < 0 || local.x > width_ || local.y > height_) return nullptr;
    DisplayObject* hit = DisplayObjectContainer::hitTestSelf(local);
    return hit ? hit : this;
}

}  // namespace rt

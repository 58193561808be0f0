#pragma once
#include "runtime/core/Lifetime.h"
#include "runtime/display/Point.h"

namespace rt {

class DisplayObject;

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };
const char* touchPhaseName(TouchPhase phase);

// One finger (or the mouse) on the stage. The target is the node the touch began on (or, while
// hovering, the node under it); it is held weakly, so a target that died reads as none.
class Touch {
public:
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    double globalX = 0;
    double globalY = 0;
    double previousGlobalX = 0;
    double previousGlobalY = 0;
    int tapCount = 0;
    double timestamp = 0;  // seconds of the touch processor's clock

    DisplayObject* target() const;
    void setTarget(DisplayObject* target);

    Point getLocation(const DisplayObject& space) const;
    Point getPreviousLocation(const DisplayObject& space) const;
    Point getMovement(const DisplayObject& space) const;
    // Whether the target is node or lies inside it.
    bool isTouching(const DisplayObject& node) const;

private:
    Weak<DisplayObject> target_;
};

}  // namespace rt

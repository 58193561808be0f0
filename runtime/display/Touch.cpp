/*
 * Turns a touch's global positions into a given node's own coordinates on request, and tests its
 * target against the display tree, so a touch stores nothing that depends on the node asking.
 */
#include "runtime/display/Touch.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Hover: return "hover";
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
    }
    return "hover";
}

DisplayObject* Touch::target() const { return target_.get(); }

void Touch::setTarget(DisplayObject* t) { target_ = Weak<DisplayObject>(t); }

Point Touch::getLocation(const DisplayObject& space) const { return space.globalToLocal({globalX, globalY}); }

Point Touch::getPreviousLocation(const DisplayObject& space) const {
    return space.globalToLocal({previousGlobalX, previousGlobalY});
}

Point Touch::getMovement(const DisplayObject& space) const { return getLocation(space) - getPreviousLocation(space); }

// Climbs from the target through its parents, so a touch on a child counts for each ancestor too;
// without a target the answer is false.
bool Touch::isTouching(const DisplayObject& node) const {
    for (const DisplayObject* t = target(); t; t = t->parent()) {
        if (t == &node) return true;
    }
    return false;
}

}  // namespace rt

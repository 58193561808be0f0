/*
 * Filters the event's own list of touches by phase, target and id; a single lookup is the first
 * match of the list query.
 */
#include "runtime/display/TouchEvent.h"

#include "runtime/display/DisplayObject.h"

namespace rt {

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* node,
                                                 std::optional<TouchPhase> touchPhase) const {
    std::vector<const Touch*> out;
    for (const Touch& t : touches_) {
        if (touchPhase && t.phase != *touchPhase) continue;
        if (node && !t.isTouching(*node)) continue;
        // The pointer leads into this event's list, so it must not be kept after the event is
        // gone.
        out.push_back(&t);
    }
    return out;
}

const Touch* TouchEvent::getTouch(const DisplayObject* node, std::optional<TouchPhase> touchPhase, int id) const {
    for (const Touch* t : getTouches(node, touchPhase)) {
        if (id < 0 || t->id == id) return t;
    }
    return nullptr;
}

}  // namespace rt

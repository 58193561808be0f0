/*
 * Keeps one map, shared by the whole program, from touch id to the object that claimed it. The
 * first claimant wins, and its repeated claims succeed. Pointers are only compared here, and an
 * entry stays until release(), so a claimant has to release its touch before that id is used
 * again.
 */
#include "runtime/kit/ExclusiveTouch.h"

namespace rt {

std::map<int, const DisplayObject*>& ExclusiveTouch::claims() {
    static std::map<int, const DisplayObject*> c;
    return c;
}

bool ExclusiveTouch::claim(int touchId, const DisplayObject* claimant) {
    // emplace() leaves an existing entry alone, so a failed claim does not disturb the holder.
    auto [it, added] = claims().emplace(touchId, claimant);
    return added || it->second == claimant;
}

void ExclusiveTouch::release(int touchId, const DisplayObject* claimant) {
    const auto it = claims().find(touchId);
    if (it != claims().end() && (!claimant || it->second == claimant)) claims().erase(it);
}

const DisplayObject* ExclusiveTouch::claimant(int touchId) {
    const auto it = claims().find(touchId);
    return it == claims().end() ? nullptr : it->second;
}

bool ExclusiveTouch::claimedByOther(int touchId, const DisplayObject* self) {
    const DisplayObject* c = claimant(touchId);
    return c != nullptr && c != self;
}

}  // namespace rt

#pragma once
#include <map>

namespace rt {

class DisplayObject;

// Claims on touches: a scroller that starts dragging claims the finger, and every other
// control under it (buttons, item renderers) then lets that touch go without a trigger.
class ExclusiveTouch {
public:
    // False when another object holds the claim already.
    static bool claim(int touchId, const DisplayObject* claimant);
    // Ends the claim of that claimant (any claim when claimant is null).
    static void release(int touchId, const DisplayObject* claimant = nullptr);
    static const DisplayObject* claimant(int touchId);
    // Whether the touch is claimed by someone other than self.
    static bool claimedByOther(int touchId, const DisplayObject* self);

private:
    static std::map<int, const DisplayObject*>& claims();
};

}  // namespace rt

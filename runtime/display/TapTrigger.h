#pragma once
#include "runtime/core/Events.h"

namespace rt {

class DisplayObject;

// Makes a node raise the bubbling "triggered" event on a completed tap: a touch that began on
// the node (or inside it) and ended over it. The control kit's buttons build on it.
class TapTrigger {
public:
    // Returns the listener's id (remove it to stop).
    static ListenerId attach(DisplayObject& node);
    // Raises "triggered" on the node, bubbling.
    static void dispatchTriggered(DisplayObject& node);
};

}  // namespace rt

/*
 * Pairs a touch's begin with its end by remembering the touch id in state shared by the listener's
 * calls. A newer begin on the node replaces the remembered id.
 */
#include "runtime/display/TapTrigger.h"

#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/TouchEvent.h"

namespace rt {

ListenerId TapTrigger::attach(DisplayObject& node) {
    auto armed = std::make_shared<int>(-1);  // the id of the touch that began on the node
    DisplayObject* self = &node;
    return node.addEventListener(DisplayEvents::TOUCH, [self, armed](Event& e) {
        TouchEvent* te = TouchEvent::from(e);
        if (!te) return;
        if (const Touch* began = te->getTouch(self, TouchPhase::Began)) {
            *armed = began->id;
            return;
        }
        const Touch* ended = te->getTouch(self, TouchPhase::Ended, *armed);
        // With nothing armed, an ended touch is ignored. Disarming before the dispatch gives at
        // most one trigger per begin, and a release elsewhere also disarms.
        if (!ended || *armed < 0) return;
        *armed = -1;
        const Point local = ended->getLocation(*self);
        if (self->getBounds(self).contains(local) || self->hitTest(local) != nullptr) dispatchTriggered(*self);
    });
}

void TapTrigger::dispatchTriggered(DisplayObject& node) { node.dispatchEventWith(DisplayEvents::TRIGGERED, true); }

}  // namespace rt

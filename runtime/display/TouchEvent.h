#pragma once
#include <optional>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Touch.h"

namespace rt {

// "touch": bubbles from the touch's target up through its parents. It carries every current
// touch; getTouch(this) picks the ones that concern the listening node.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::vector<Touch> touches, bool shift = false, bool ctrl = false)
        : Event(DisplayEvents::TOUCH, true), touches_(std::move(touches)), shiftKey(shift), ctrlKey(ctrl) {}

    // The event as a touch event, or nothing for any other event.
    static TouchEvent* from(Event& e) { return dynamic_cast<TouchEvent*>(&e); }

    const std::vector<Touch>& touches() const { return touches_; }
    // Touches whose target is node or inside it (every touch for none), of one phase if given.
    std::vector<const Touch*> getTouches(const DisplayObject* node,
                                         std::optional<TouchPhase> touchPhase = std::nullopt) const;
    const Touch* getTouch(const DisplayObject* node, std::optional<TouchPhase> touchPhase = std::nullopt,
                          int id = -1) const;
    bool interactsWith(const DisplayObject* node) const { return getTouch(node) != nullptr; }

private:
    std::vector<Touch> touches_;

public:
    bool shiftKey;
    bool ctrlKey;
};

}  // namespace rt

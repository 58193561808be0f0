/*
 * Adds a selected state to a button by choosing among extra skins and flipping on a trigger. A
 * change of state or of a selected skin calls refreshSkin(), and skinForState() supplies the
 * choice, falling back to the plain button's skins.
 */
#include "runtime/kit/ToggleButton.h"

#include "runtime/display/DisplayEvents.h"

namespace rt {

void ToggleButton::setSelectedSkin(DisplayObjectPtr& slot, DisplayObjectPtr skin) {
    // slot refers to one of the skin members; the skin it held is replaced without being disposed.
    if (slot == skin) return;
    slot = std::move(skin);
    refreshSkin();
}

void ToggleButton::setIsSelected(bool selected) {
    if (selected == selected_) return;
    // Stored before refreshSkin(), since skinForState() reads it, and before the event, so
    // listeners see the new value.
    selected_ = selected;
    refreshSkin();
    emit(KitEvents::CHANGE, false);
}

DisplayObjectPtr ToggleButton::skinForState(ButtonState state) const {
    if (selected_) {
        const DisplayObjectPtr* own = nullptr;
        switch (state) {
            case ButtonState::Up: own = &selectedUp_; break;
            case ButtonState::Down: own = &selectedDown_; break;
            case ButtonState::Hover: own = &selectedHover_; break;
            case ButtonState::Disabled: own = &selectedDisabled_; break;
        }
        // With only a default and a down skin set, Down shows the down skin and Up, Hover and
        // Disabled show the default.
        if (*own) return *own;
        if (defaultSelected_) return defaultSelected_;
    }
    return Button::skinForState(state);
}

void ToggleButton::onTriggered() {
    // Flips first, so the base class's trigger handling already runs with the new selection.
    if (toggle_) setIsSelected(!selected_);
    Button::onTriggered();
}

void ToggleButton::onDispose() {
    // A skin that is not on display has no parent to dispose it, so each slot is disposed here.
    for (DisplayObjectPtr* s : {&defaultSelected_, &selectedUp_, &selectedDown_, &selectedHover_, &selectedDisabled_}) {
        if (*s) (*s)->dispose();
    }
    Button::onDispose();
}

}  // namespace rt

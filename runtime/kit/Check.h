#pragma once
#include "runtime/kit/ToggleButton.h"

namespace rt {

// A check box: a toggle button that always toggles; its skins show the box unchecked and,
// through the selected skins, checked.
class Check : public ToggleButton {
public:
    Check() { setIsToggle(true); }
    const char* kind() const override { return "Check"; }
    void setIsToggle(bool) { ToggleButton::setIsToggle(true); }
};

}  // namespace rt

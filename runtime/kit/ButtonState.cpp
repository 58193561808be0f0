/*
 * Turns a button state into a fixed lowercase word; a value outside the enum reads as "up".
 */
#include "runtime/kit/ButtonState.h"

namespace rt {

const char* buttonStateName(ButtonState s) {
    switch (s) {
        case ButtonState::Up: return "up";
        case ButtonState::Down: return "down";
        case ButtonState::Hover: return "hover";
        case ButtonState::Disabled: return "disabled";
    }
    return "up";
}

}  // namespace rt

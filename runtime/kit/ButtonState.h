#pragma once

namespace rt {

// What a kit button shows: up, pressed, a pointer over it, or disabled.
enum class ButtonState { Up, Down, Hover, Disabled };

const char* buttonStateName(ButtonState s);

}  // namespace rt

#pragma once

namespace rt {

// Event types of the control kit (besides the display list's "triggered" and "touch").
struct KitEvents {
    static constexpr const char* CHANGE = "change";
    static constexpr const char* STATE_CHANGE = "stateChange";
    static constexpr const char* LONG_PRESS = "longPress";
    static constexpr const char* SCROLL = "scroll";
    static constexpr const char* SCROLL_START = "scrollStart";
    static constexpr const char* SCROLL_COMPLETE = "scrollComplete";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* ENTER = "enter";
    static constexpr const char* CLOSE = "close";
};

}  // namespace rt

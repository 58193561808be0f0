#pragma once

namespace rt {

// Event types of the display list.
struct DisplayEvents {
    // Bubbling, with the object that joined or left a parent as target.
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    // Not bubbling: each object that joins or leaves the stage hears it itself.
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* TOUCH = "touch";
    static constexpr const char* TRIGGERED = "triggered";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* RESIZE = "resize";
};

}  // namespace rt

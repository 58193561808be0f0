#pragma once

#include "app/view/zantrova/SlotState.h"

namespace app {

// The one listener of the running slot's state as the lobby reads it from the math socket: the
// lobby's button column.
class IChangeSlotStateListener {
public:
    virtual ~IChangeSlotStateListener() = default;
    // Told at every state report, also when the state stays the same.
    virtual void onChange(const SlotState& oldState, const SlotState& newState) = 0;
};

}  // namespace app

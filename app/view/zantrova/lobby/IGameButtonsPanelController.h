#pragma once
#include <cstdint>

namespace app {

class IChangeSlotStateListener;

// What the button column reads of the lobby controller: the last slot win and line count read
// on the math socket, whether the player has coins, and the one slot-state listener.
class IGameButtonsPanelController {
public:
    virtual ~IGameButtonsPanelController() = default;
    virtual int64_t getSlotWin() const = 0;
    virtual int32_t getLastLineCount() const = 0;
    virtual bool hasMoney() const = 0;
    virtual void addChangeSlotStateListener(IChangeSlotStateListener* listener) = 0;
};

}  // namespace app

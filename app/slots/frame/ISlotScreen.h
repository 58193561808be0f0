#pragma once
#include <string>

namespace app {

// A screen of a machine that the shell switches to: the main, risk, bonus and super games and
// the help pages.
class ISlotScreen {
public:
    virtual ~ISlotScreen() = default;
    // Starts the screen afresh on each switch to it.
    virtual void reset() = 0;
    // Once per frame while the screen is active.
    virtual void update() = 0;
    // Every received line while the screen is active; commands it does not read are ignored.
    virtual void onMath(const std::string& command, const std::string& text) = 0;
    // Releases its clips, displays and timers; the screen is not used again.
    virtual void remove() = 0;
};

}  // namespace app

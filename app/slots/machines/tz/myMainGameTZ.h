#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine TZ's main game on the family's design; each spin asks for the game state first, and a
// won bonus is announced for 534 frames.
class myMainGameTZ : public MainGameFamily {
public:
    myMainGameTZ(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, values()) {}

private:
    static Values values() {
        Values v;
        v.stateBeforeSpin = true;
        v.bonusAnnouncement = 534;
        v.announceOnce = true;
        return v;
    }
};

}  // namespace app

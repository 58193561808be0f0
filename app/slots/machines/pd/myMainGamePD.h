#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine PD's main game on the family's design: reels without gaps and a bonus announcement
// of 260 frames.
class myMainGamePD : public MainGameFamily {
public:
    static Values pdValues() {
        Values v;
        v.gap = 0;
        v.bonusAnnouncement = 260;
        return v;
    }

    myMainGamePD(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, pdValues()) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine BB's main game on the family's design: a quicker presentation, 30 frames after each
// result item and a 180-frame bonus announcement.
class MainGameBB : public MainGameFamily {
public:
    static Values bbValues() {
        Values v;
        v.itemPause = 30;
        v.bonusAnnouncement = 180;
        return v;
    }
    MainGameBB(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, bbValues()) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine PD's main game on the family's design.
class myMainGamePD : public MainGameFamily {
public:
    myMainGamePD(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {}
};

}  // namespace app

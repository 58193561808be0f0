#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine BB's main game on the family's design.
class MainGameBB : public MainGameFamily {
public:
    MainGameBB(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {}
};

}  // namespace app

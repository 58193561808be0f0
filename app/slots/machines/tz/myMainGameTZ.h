#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine TZ's main game on the family's design.
class myMainGameTZ : public MainGameFamily {
public:
    myMainGameTZ(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/MainGameFamily.h"

namespace app {

// Machine VC's main game on the family's design.
class myMainGameVC : public MainGameFamily {
public:
    myMainGameVC(rt::Clip* clip, IGameShell* shell) : MainGameFamily(clip, shell, Values{}) {}
};

}  // namespace app

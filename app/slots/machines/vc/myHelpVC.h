#pragma once
#include "app/slots/frame/HelpFamily.h"

namespace app {

// VC's help pages: six pages.
class myHelpVC : public HelpFamily {
public:
    myHelpVC(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{6, true, false, {}}) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/HelpFamily.h"

namespace app {

// TZ's help pages: no win-up-to display.
class myHelpTZ : public HelpFamily {
public:
    myHelpTZ(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{5, false, false, {}}) {}
};

}  // namespace app

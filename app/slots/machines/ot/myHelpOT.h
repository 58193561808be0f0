#pragma once
#include "app/slots/frame/HelpFamily.h"

namespace app {

// OT's help pages: five pages, with the win-up-to display.
class myHelpOT : public HelpFamily {
public:
    myHelpOT(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{}) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/HelpFamily.h"

namespace app {

// PD's help pages: every page turn clicks.
class myHelpPD : public HelpFamily {
public:
    myHelpPD(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{5, true, true, {}}) {}
};

}  // namespace app

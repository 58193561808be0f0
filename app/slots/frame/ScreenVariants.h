#pragma once
#include "app/slots/frame/HelpFamily.h"
#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// The message strips and help pages of machines BB, VC and TZ: the family's with each
// machine's differences. Their shells build them on their `msgbox` and `help_game` clips.

// BB's strip: every spin shows "move".
class MsgBoxBB : public MsgBoxFamily {
public:
    explicit MsgBoxBB(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{false, false}) {}
};

// VC's strip: DOUBLING shows the doubled amount, without "?" and without blinking.
class myMsgBoxVC : public MsgBoxFamily {
public:
    explicit myMsgBoxVC(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{true, true}) {}
};

// TZ's strip: every spin shows "move".
class myMsgBoxTZ : public MsgBoxFamily {
public:
    explicit myMsgBoxTZ(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{false, false}) {}
};

// PD's help pages: every page turn clicks.
class myHelpPD : public HelpFamily {
public:
    myHelpPD(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{5, true, true, {}}) {}
};

// BB's help pages: no win-up-to display; a chameleon and a butterfly idle on them.
class HelpBB : public HelpFamily {
public:
    HelpBB(rt::Clip* clip, IGameShell* shell)
        : HelpFamily(
              clip, shell,
              HelpStyle{
                  5, false, false, {{"hameleon", "play,_wait_=60,_wait_"}, {"butterfly", "play,_wait_,_wait_"}}}) {}
};

// VC's help pages: six pages.
class myHelpVC : public HelpFamily {
public:
    myHelpVC(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{6, true, false, {}}) {}
};

// TZ's help pages: no win-up-to display.
class myHelpTZ : public HelpFamily {
public:
    myHelpTZ(rt::Clip* clip, IGameShell* shell) : HelpFamily(clip, shell, HelpStyle{5, false, false, {}}) {}
};

}  // namespace app

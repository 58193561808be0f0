#pragma once
#include "app/slots/frame/HelpFamily.h"

namespace app {

// BB's help pages: no win-up-to display; a chameleon and a butterfly idle on them.
class HelpBB : public HelpFamily {
public:
    HelpBB(rt::Clip* clip, IGameShell* shell)
        : HelpFamily(
              clip, shell,
              HelpStyle{
                  5, false, false, {{"hameleon", "play,_wait_=60,_wait_"}, {"butterfly", "play,_wait_,_wait_"}}}) {}
};

}  // namespace app

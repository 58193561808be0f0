#pragma once
#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// BB's strip: every spin shows "move".
class MsgBoxBB : public MsgBoxFamily {
public:
    explicit MsgBoxBB(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{false, false}) {}
};

}  // namespace app

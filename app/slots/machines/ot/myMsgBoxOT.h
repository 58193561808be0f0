#pragma once
#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// OT's message strip: spins alternate "move" and "move2"; DOUBLING shows the idle picture.
class myMsgBoxOT : public MsgBoxFamily {
public:
    explicit myMsgBoxOT(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{}) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// TZ's strip: every spin shows "move".
class myMsgBoxTZ : public MsgBoxFamily {
public:
    explicit myMsgBoxTZ(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{false, false}) {}
};

}  // namespace app

#pragma once
#include "app/slots/frame/MsgBoxFamily.h"

namespace app {

// VC's strip: DOUBLING shows the doubled amount, without "?" and without blinking.
class myMsgBoxVC : public MsgBoxFamily {
public:
    explicit myMsgBoxVC(rt::Clip* root) : MsgBoxFamily(root, MsgBoxStyle{true, true}) {}
};

}  // namespace app

#pragma once
#include "runtime/kit/ImageButton.h"

namespace app {

// The windows' close button: a plain button of the registry's cross pictures, no text. Its
// trigger bubbles like every lobby button's.
class CrossButton : public rt::ImageButton {
public:
    CrossButton();
    const char* kind() const override { return "CrossButton"; }
};

}  // namespace app

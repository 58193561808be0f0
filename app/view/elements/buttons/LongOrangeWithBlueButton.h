#pragma once
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The long button under a help tip of the menu; made with an empty label, named later.
class LongOrangeWithBlueButton : public DefaultTextButton {
public:
    explicit LongOrangeWithBlueButton(const std::string& label);
};

}  // namespace app

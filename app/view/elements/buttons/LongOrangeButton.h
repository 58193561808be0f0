#pragma once
#include <cstdint>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The settings window's long orange button: its up and down pictures with the label baked in.
class LongOrangeButton : public DefaultTextButton {
public:
    explicit LongOrangeButton(const std::string& label);
};

}  // namespace app

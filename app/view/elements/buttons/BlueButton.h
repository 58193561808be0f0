#pragma once
#include <cstdint>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The info window's blue button: its up and down pictures with the label baked in.
class BlueButton : public DefaultTextButton {
public:
    explicit BlueButton(const std::string& label);
};

}  // namespace app

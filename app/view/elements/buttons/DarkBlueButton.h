#pragma once
#include <cstdint>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The avatar choice's dark blue button: its up and down pictures with the label baked in.
class DarkBlueButton : public DefaultTextButton {
public:
    explicit DarkBlueButton(const std::string& label);
};

}  // namespace app

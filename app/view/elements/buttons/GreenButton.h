#pragma once
#include <cstdint>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The green button of most windows (and the top panel's bonus button, at 26): its up and down pictures with the label
// baked in.
class GreenButton : public DefaultTextButton {
public:
    explicit GreenButton(const std::string& label, int32_t labelSize = 36);
};

}  // namespace app

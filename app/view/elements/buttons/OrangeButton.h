#pragma once
#include <cstdint>
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The orange button of the info and settings windows: its up and down pictures with the label baked in.
class OrangeButton : public DefaultTextButton {
public:
    explicit OrangeButton(const std::string& label);
};

}  // namespace app

#pragma once
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The top panel's red shop button: its up and down pictures with the label baked in.
class RedButton : public DefaultTextButton {
public:
    explicit RedButton(const std::string& label);
};

}  // namespace app

#pragma once
#include <string>

#include "app/view/elements/buttons/DefaultTextButton.h"

namespace app {

// The wide orange button of the friends-bonus, invite-friends and wheel windows: 103 high and as wide as asked, each
// state a three-slice picture (18 units keep their size, the next one stretches), the label centred in (2, 0, width −
// 15, 99).
class BigOrangeButton : public DefaultTextButton {
public:
    static constexpr double DEFAULT_WIDTH = 392;
    explicit BigOrangeButton(const std::string& label, double width = DEFAULT_WIDTH);
};

}  // namespace app

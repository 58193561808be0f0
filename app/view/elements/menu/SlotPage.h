/*
 * A page whose constructor places up to eight given tiles in a grid.
 */
#pragma once
#include <vector>

#include "app/view/elements/menu/Page.h"

namespace app {

class SlotPage : public Page {
public:
    SlotPage(double w, double h, const std::vector<rt::DisplayObjectPtr>& tiles);
    const char* kind() const override { return "SlotPage"; }
};

}  // namespace app

#pragma once
#include <vector>

#include "app/view/layouts/ObjectData.h"
#include "runtime/display/Point.h"

namespace app {

// The screen layout every lobby part reads, in logical units of the 960 by 640 design.
class ILayout {
public:
    virtual ~ILayout() = default;

    virtual double getTopPanelHeight() const = 0;
    // Top-left of the running slot machine's game clip.
    virtual rt::Point getGamePosition() const = 0;
    virtual double getGameScale() const = 0;
    // The layout's own anchors, in the order the top panel places its elements.
    virtual const std::vector<ObjectData>& getTopPanelCoordinates() const = 0;
    // The logical width (the name every caller uses).
    virtual double getWight() const = 0;
    virtual double getHeight() const = 0;
    // y of the menu's bottom row.
    virtual double getOfferButtonY() const = 0;
    virtual double getSlotListHeight() const = 0;
    virtual double getGameButtonAddDelta() const = 0;
    // Device pixels per logical unit.
    virtual double getScale() const = 0;
};

}  // namespace app

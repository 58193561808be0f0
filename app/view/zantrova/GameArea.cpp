/*
 * Works out where a machine stands: from the lobby's layout once that is set up, else from the
 * same formula at 960 x 640.
 */
#include "app/view/zantrova/GameArea.h"

#include <algorithm>

#include "app/view/layouts/LayoutsManager.h"
#include "runtime/core/Trace.h"

namespace app {

GameArea GameArea::forLayout(double layoutWidth, double layoutHeight) {
    const double freeWidth = layoutWidth - 183 - 195;
    GameArea a;
    // At 960 x 640 the free width is 582, so the scale is min(1.5, 0.909, 0.964) = 0.909, x is 183
    // and y about 55.4.
    a.scale = std::min({1.5, freeWidth / 640, (layoutHeight - 100) / 560});
    a.x = 183 + (freeWidth - 640 * a.scale) / 2;
    a.y = (layoutHeight - 100 - 560 * a.scale) / 2 + 40;
    return a;
}

GameArea GameArea::current() {
    LayoutsManager& layouts = LayoutsManager::getInstance();
    if (!layouts.isInitLayout()) {
        rt::traceWarning("slots", "no screen layout yet; the machine stands where the 960 x 640 design has it");
        return forLayout(960, 640);
    }
    const ILayout& layout = layouts.getLayout();
    const rt::Point p = layout.getGamePosition();
    return GameArea{p.x, p.y, layout.getGameScale()};
}

}  // namespace app

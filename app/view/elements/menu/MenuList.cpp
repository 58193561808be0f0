/*
 * Derives the current horizontal and vertical page from the scroll position and clamps each to the
 * existing pages. While a scroll animation runs, both keep their old values.
 */
#include "app/view/elements/menu/MenuList.h"

#include <algorithm>
#include <cmath>

namespace app {

void MenuList::refreshPageIndices() {
    if (isAnimating()) return;
    const double pw = pageWidth();
    const int count = horizontalPageCount();
    if (!snapToPages() || pw <= 0) {
        hPage_ = 0;
    } else if (horizontalScrollPosition() >= maxHorizontalScrollPosition()) {
        hPage_ = count - 1;
    } else {
        const double offset = horizontalScrollPosition() - minHorizontalScrollPosition();
        // Scrolling forward rounds down and scrolling back rounds up: with pw 100 and hPage_ 1,
        // offsets 150 and 50 both give 1. The 1e-9 absorbs floating-point error at a boundary.
        hPage_ = offset < hPage_ * pw ? static_cast<int>(std::ceil(offset / pw - 1e-9))
                                      : static_cast<int>(std::floor(offset / pw + 1e-9));
    }
    hPage_ = std::clamp(hPage_, 0, std::max(0, count - 1));
    const double ph = pageHeight();
    const int vcount = verticalPageCount();
    if (verticalScrollPosition() >= maxVerticalScrollPosition()) {
        vPage_ = vcount - 1;
    } else {
        vPage_ =
            ph > 0 ? static_cast<int>(std::floor((verticalScrollPosition() - minVerticalScrollPosition()) / ph)) : 0;
    }
    vPage_ = std::clamp(vPage_, 0, std::max(0, vcount - 1));
}

}  // namespace app

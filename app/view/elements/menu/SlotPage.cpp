/*
 * Arranges up to eight tiles, four to a row, spaced by the first tile's size.
 */
#include "app/view/elements/menu/SlotPage.h"

#include <algorithm>
#include <cmath>

namespace app {

SlotPage::SlotPage(double width, double height, const std::vector<rt::DisplayObjectPtr>& tiles) : Page(width, height) {
    setName("slotPage");
    const size_t n = std::min<size_t>(tiles.size(), 8);
    // An empty page must leave before tiles[0] is read.
    if (n == 0) return;
    const double tw = tiles[0]->width(), th = tiles[0]->height();
    const double cols = static_cast<double>(std::min<size_t>(4, n));
    const double rows = std::min(2.0, std::ceil(static_cast<double>(n) / 2));
    double gx = (width - 4 * tw) / (cols + 1);
    const double gy = (height - 2 * th) / (rows + 1);
    double left = gx;
    // Side margins are at least 60 with several tiles: width 1000 and eight 204-wide tiles give gx
    // 36.8, so left becomes 60 and gx 64 / 3.
    if (left < 60 && n > 1) {
        left = 60;
        gx = (width - 4 * tw - 120) / std::max(cols - 1, 1.0);
    }
    for (size_t k = 0; k < n; ++k) {
        const double col = static_cast<double>(k % 4), row = static_cast<double>(k / 4);
        tiles[k]->setPosition(left + col * (tw + gx), gy + row * (th + gy));
        addChild(tiles[k]);
    }
}

}  // namespace app

/*
 * Works out one left margin and one gap, then steps through the tiles with them to form a
 * vertically centred row.
 */
#include "app/view/elements/menu/TournamentPage.h"

#include "app/view/elements/menu/TournamentItem.h"

namespace app {

TournamentPage::TournamentPage(double width, double height, const std::vector<rt::DisplayObjectPtr>& tiles)
    : Page(width, height) {
    setName("tournamentPage");
    const double n = static_cast<double>(tiles.size());
    if (tiles.empty()) return;
    // Equal gaps, both edges included: 3 tiles share 4 gaps.
    double g = (width - TournamentItem::WIDTH * n) / (n + 1);
    double left = g;
    // Below 60 the edges are held at 60 and the rest is shared between the tiles. A single tile
    // has no inner gap, and n - 1 would be zero.
    if (left < 60 && n > 1) {
        left = 60;
        g = (width - TournamentItem::WIDTH * n - 120) / (n - 1);
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->setPosition(left + static_cast<double>(i) * (TournamentItem::WIDTH + g),
                              (height - TournamentItem::HEIGHT) / 2);
        addChild(tiles[i]);
    }
}

}  // namespace app

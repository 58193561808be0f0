/*
 * Computes a grid of equal tiles from the entries' sizes and places each entry inside its tile.
 * arrange() first finds the tile size, then the columns and rows that fit, then walks the pages
 * and emits one rectangle per entry in input order. Without paging it treats all entries as one
 * page of unlimited height, so the same loop serves both modes. The setters store a value and call
 * changed().
 */
#include "runtime/kit/TiledRowsLayout.h"

#include <algorithm>
#include <cmath>

#include "runtime/kit/Finite.h"

namespace rt {

namespace {
// Offset of something that leaves room free: with 30 free, Start gives 0, Center 15 and End 30.
double place(TiledRowsLayout::Align a, double room) {
    switch (a) {
        case TiledRowsLayout::Align::Start: return 0;
        case TiledRowsLayout::Align::Center: return room / 2;
        case TiledRowsLayout::Align::End: return room;
    }
    return 0;
}
}  // namespace

void TiledRowsLayout::setPaging(Paging p) {
    paging_ = p;
    changed();
}

void TiledRowsLayout::setGap(double horizontal, double vertical) {
    hGap_ = finitePositive(horizontal);
    vGap_ = finitePositive(vertical);
    changed();
}

void TiledRowsLayout::setPadding(double all) {
    padding_ = finitePositive(all);
    changed();
}

void TiledRowsLayout::setUseSquareTiles(bool v) {
    square_ = v;
    changed();
}

void TiledRowsLayout::setHorizontalAlign(Align a) {
    hAlign_ = a;
    changed();
}

void TiledRowsLayout::setVerticalAlign(Align a) {
    vAlign_ = a;
    changed();
}

void TiledRowsLayout::setTileAlign(Align horizontal, Align vertical) {
    tileH_ = horizontal;
    tileV_ = vertical;
    changed();
}

ListLayout::Result TiledRowsLayout::arrange(const std::vector<Size>& sizes, double viewWidth, double viewHeight) const {
    Result r;
    double tw = 0, th = 0;
    for (const Size& s : sizes) {
        tw = std::max(tw, s.width);
        th = std::max(th, s.height);
    }
    if (square_) tw = th = std::max(tw, th);
    const double innerW = std::max(0.0, viewWidth - 2 * padding_);
    const double innerH = std::max(0.0, viewHeight - 2 * padding_);
    // n tiles need n * tw + (n - 1) * gap, so a gap is added to both sides before dividing: width
    // 320, tile 100 and gap 10 give 330 / 110 = 3. At least one column remains even when a tile is
    // wider than the view, and a zero tile width skips the division.
    const int cols = tw > 0 ? std::max(1, static_cast<int>(std::floor((innerW + hGap_) / (tw + hGap_)))) : 1;
    int rows = 1;
    if (paging_ == Paging::Horizontal) {
        rows = th > 0 ? std::max(1, static_cast<int>(std::floor((innerH + vGap_) / (th + vGap_)))) : 1;
    }
    const int n = static_cast<int>(sizes.size());
    const int perPage = paging_ == Paging::Horizontal ? cols * rows : std::max(1, n);
    // Rounds up: 7 entries at 6 a page give (7 + 5) / 6 = 2 pages.
    const int pages = n == 0 ? 0 : (n + perPage - 1) / perPage;
    for (int p = 0; p < pages; ++p) {
        const int first = p * perPage;
        const int count = std::min(perPage, n - first);
        // A page with fewer entries than columns is aligned by the tiles it uses: 2 tiles of 100
        // with gap 10 count as 210 wide, not as a full row.
        const int usedCols = std::min(cols, count);
        const int usedRows = (count + cols - 1) / cols;
        const double gridW = usedCols * tw + std::max(0, usedCols - 1) * hGap_;
        const double gridH = usedRows * th + std::max(0, usedRows - 1) * vGap_;
        const double ox = p * viewWidth + padding_ + place(hAlign_, std::max(0.0, innerW - gridW));
        // Rows that run down start at the top padding; vAlign_ matters only with paging.
        const double oy =
            padding_ + (paging_ == Paging::Horizontal ? place(vAlign_, std::max(0.0, innerH - gridH)) : 0);
        for (int k = 0; k < count; ++k) {
            const Size& s = sizes[static_cast<size_t>(first + k)];
            const int col = k % cols, row = k / cols;
            // The tile is at least as large as each entry, so the room passed to place() is not
            // negative.
            const double x = ox + col * (tw + hGap_) + place(tileH_, tw - s.width);
            const double y = oy + row * (th + vGap_) + place(tileV_, th - s.height);
            r.rects.emplace_back(x, y, s.width, s.height);
        }
    }
    if (paging_ == Paging::Horizontal) {
        // An empty list still reports one view of width.
        r.contentWidth = std::max(viewWidth, pages * viewWidth);
        r.contentHeight = viewHeight;
    } else {
        // Counts rows over all entries: 7 entries in 3 columns need 3 rows, with 2 gaps between
        // them and the padding above and below.
        const int allRows = n == 0 ? 0 : (n + cols - 1) / cols;
        r.contentWidth = viewWidth;
        r.contentHeight = 2 * padding_ + allRows * th + std::max(0, allRows - 1) * vGap_;
    }
    return r;
}

}  // namespace rt

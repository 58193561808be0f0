/*
 * Stores the art pieces of the frame and tells whether those needed to draw it are usable.
 */
#include "app/view/zantrova/QuibloPatterns.h"

namespace app {

void QuibloPatterns::setData(Bitmap bg, Bitmap bgCorner, Bitmap bgLine, Bitmap lineV, Bitmap lineH, Bitmap corner1,
                             Bitmap corner2, Bitmap corner3, Bitmap corner4, Bitmap lightFrame) {
    // A call replaces the whole set, so a light frame left out clears the former one.
    m_bg = std::move(bg);
    m_bgCorner = std::move(bgCorner);
    m_bgLine = std::move(bgLine);
    m_lineV = std::move(lineV);
    m_lineH = std::move(lineH);
    m_corner1 = std::move(corner1);
    m_corner2 = std::move(corner2);
    m_corner3 = std::move(corner3);
    m_corner4 = std::move(corner4);
    m_lightFrame = std::move(lightFrame);
}

bool QuibloPatterns::hasFramePieces() const {
    for (const Bitmap* b : {&m_lineV, &m_lineH, &m_corner1, &m_corner2, &m_corner3, &m_corner4}) {
        // A null piece and one with an empty rectangle on frame 1 both count as missing.
        if (!*b || (*b)->boundsOn(1).isEmpty()) return false;
    }
    return true;
}

}  // namespace app

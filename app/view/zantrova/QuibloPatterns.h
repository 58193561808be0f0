#pragma once
#include <memory>

#include "runtime/clip/ArtSymbol.h"

namespace app {

// The pieces of the frame drawn around a hosted machine, as art symbols (their rectangles are
// their sizes): three background pieces that nothing draws, the vertical and horizontal edges,
// the four corners (top left, top right, bottom left, bottom right) and a light frame that
// nothing uses.
class QuibloPatterns {
public:
    using Bitmap = std::shared_ptr<const rt::ArtSymbol>;

    void setData(Bitmap bg, Bitmap bgCorner, Bitmap bgLine, Bitmap lineV, Bitmap lineH, Bitmap corner1, Bitmap corner2,
                 Bitmap corner3, Bitmap corner4, Bitmap lightFrame = nullptr);

    const Bitmap& bg() const { return m_bg; }
    const Bitmap& bgCorner() const { return m_bgCorner; }
    const Bitmap& bgLine() const { return m_bgLine; }
    const Bitmap& patLineV() const { return m_lineV; }
    const Bitmap& patLineH() const { return m_lineH; }
    const Bitmap& patCorner1() const { return m_corner1; }
    const Bitmap& patCorner2() const { return m_corner2; }
    const Bitmap& patCorner3() const { return m_corner3; }
    const Bitmap& patCorner4() const { return m_corner4; }
    const Bitmap& lightFrame() const { return m_lightFrame; }
    // All six pieces that the frame is drawn from.
    bool hasFramePieces() const;

    static double widthOf(const Bitmap& b) { return b ? b->boundsOn(1).width : 0; }
    static double heightOf(const Bitmap& b) { return b ? b->boundsOn(1).height : 0; }

private:
    Bitmap m_bg, m_bgCorner, m_bgLine, m_lineV, m_lineH, m_corner1, m_corner2, m_corner3, m_corner4, m_lightFrame;
};

}  // namespace app

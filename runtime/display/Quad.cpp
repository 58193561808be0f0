/*
 * Holds a rectangle with four corner colours and, when drawn, hands it to the RenderContext as one
 * quad from the local origin. getBounds measures that same rectangle.
 */
#include "runtime/display/Quad.h"

#include "runtime/display/RenderContext.h"

namespace rt {

Quad::Quad(double width, double height, uint32_t color)
    : qw_(width), qh_(height), colors_{color & 0xFFFFFFu, color & 0xFFFFFFu, color & 0xFFFFFFu, color & 0xFFFFFFu} {}

void Quad::setSize(double width, double height) {
    change(qw_, width);
    change(qh_, height);
}

void Quad::setColor(uint32_t rgb) {
    // The top byte is dropped, so 0xFF112233 is stored as 0x112233.
    const uint32_t c = rgb & 0xFFFFFFu;
    change(colors_, std::array<uint32_t, 4>{c, c, c, c});
}

uint32_t Quad::vertexColor(int corner) const {
    return corner >= 0 && corner < 4 ? colors_[static_cast<size_t>(corner)] : 0;
}

void Quad::setVertexColor(int corner, uint32_t rgb) {
    // A corner outside 0 to 3 changes nothing.
    if (corner >= 0 && corner < 4) change(colors_[static_cast<size_t>(corner)], rgb & 0xFFFFFFu);
}

Rect Quad::getBounds(const DisplayObject* targetSpace) const { return boundsOf({0, 0, qw_, qh_}, targetSpace); }

void Quad::render(RenderContext& ctx) const { ctx.addQuad({0, 0, qw_, qh_}, colors_); }

}  // namespace rt

/*
 * Draws one texture as up to nine quads, placed by the slice edges that the subclass returns for
 * each axis. The edges depend on w_ and h_, which start as the texture's content size and then
 * change only through setSize.
 */
#include "runtime/display/SlicedImage.h"

#include <cmath>

#include "runtime/display/RenderContext.h"

namespace rt {

SlicedImage::SlicedImage(TexturePtr texture) : texture_(std::move(texture)) {
    if (texture_) {
        w_ = texture_->contentWidth();
        h_ = texture_->contentHeight();
    }
}

void SlicedImage::setSize(double width, double height) {
    change(w_, width < 0 ? 0 : width);
    change(h_, height < 0 ? 0 : height);
}

void SlicedImage::setWidth(double v) {
    // The value is a width after scaling, so the scale is divided out: 100 at scaleX 2 stores 50.
    // A zero scale stores the value unchanged.
    const double s = std::abs(scaleX());
    setSize(s > 0 ? v / s : v, h_);
}

void SlicedImage::setHeight(double v) {
    const double s = std::abs(scaleY());
    setSize(w_, s > 0 ? v / s : v);
}

Rect SlicedImage::getBounds(const DisplayObject* targetSpace) const { return boundsOf({0, 0, w_, h_}, targetSpace); }

void SlicedImage::render(RenderContext& ctx) const {
    if (!texture_) return;
    const SliceAxis hx = horizontal(), vy = vertical();
    const Matrix& toRoot = texture_->contentToRoot();
    const std::array<uint32_t, 4> colors{color_, color_, color_, color_};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t col = 0; col < 3; ++col) {
            const double dx0 = hx.dst[col], dx1 = hx.dst[col + 1], dy0 = vy.dst[row], dy1 = vy.dst[row + 1];
            const double sx0 = hx.src[col], sx1 = hx.src[col + 1], sy0 = vy.src[row], sy1 = vy.src[row + 1];
            // Pieces with no extent in the image or the texture are skipped. An axis made by
            // SliceAxis::whole has only its middle piece left.
            if (dx1 <= dx0 || dy1 <= dy0 || sx1 <= sx0 || sy1 <= sy0) continue;
            const std::array<Point, 4> uvs{toRoot.transform({sx0, sy0}), toRoot.transform({sx1, sy0}),
                                           toRoot.transform({sx0, sy1}), toRoot.transform({sx1, sy1})};
            ctx.addQuad({dx0, dy0, dx1 - dx0, dy1 - dy0}, colors, 1, texture_, &uvs);
        }
    }
}

void SlicedImage::onDispose() {
    texture_.reset();
    DisplayObject::onDispose();
}

}  // namespace rt

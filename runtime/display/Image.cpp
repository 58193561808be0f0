/*
 * Draws a texture stretched over the quad, whose size is independent of the texture once set.
 */
#include "runtime/display/Image.h"

#include "runtime/display/RenderContext.h"

namespace rt {

Image::Image(TexturePtr texture) : Quad(0, 0, 0xFFFFFF), texture_(std::move(texture)) { readjustSize(); }

void Image::setTexture(TexturePtr texture) {
    // A quad of 0 by 0 counts as having had no texture, so it takes the new one's size.
    const bool hadNone = !texture_ || (qw_ == 0 && qh_ == 0);
    if (texture != texture_) {
        texture_ = std::move(texture);
        markChanged();
    }
    if (hadNone) readjustSize();
}

void Image::readjustSize() {
    if (texture_) setSize(texture_->width(), texture_->height());
}

void Image::render(RenderContext& ctx) const {
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
    // Scales the texture's draw rectangle to the quad: with a texture 100 wide on a quad 200 wide,
    // an x of 10 becomes 20.
    const double sx = qw_ / texture_->width(), sy = qh_ / texture_->height();
    const Rect dr = texture_->drawRect();
    ctx.addQuad({dr.x * sx, dr.y * sy, dr.width * sx, dr.height * sy}, colors_, 1, texture_);
}

void Image::onDispose() {
    // The texture may be shared (atlas regions): its owner disposes it, not the image.
    texture_.reset();
    Quad::onDispose();
}

}  // namespace rt

#pragma once
#include <array>
#include <cstdint>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/SliceAxis.h"
#include "runtime/display/Texture.h"

namespace rt {

// The shared base of nine- and three-slice images: a texture drawn as a grid of pieces over a
// size of the image's own. setWidth and setHeight resize the image (its scale stays); the pieces
// use the texture's stored pixels (the slices of a trimmed region ignore its trimming).
class SlicedImage : public DisplayObject {
public:
    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture) { change(texture_, std::move(texture)); }
    double imageWidth() const { return w_; }
    double imageHeight() const { return h_; }
    void setSize(double width, double height);
    void setWidth(double v) override;
    void setHeight(double v) override;
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { change(color_, rgb & 0xFFFFFFu); }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderContext& ctx) const override;

protected:
    explicit SlicedImage(TexturePtr texture);
    void onDispose() override;
    virtual SliceAxis horizontal() const = 0;
    virtual SliceAxis vertical() const = 0;

    TexturePtr texture_;
    double w_ = 0;
    double h_ = 0;
    uint32_t color_ = 0xFFFFFF;
};

}  // namespace rt

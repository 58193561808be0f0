#pragma once
#include "runtime/display/Quad.h"
#include "runtime/display/Texture.h"

namespace rt {

// A texture on a quad. The image takes the texture's size when made; a later texture keeps the
// image's size until readjustSize(). The vertex colours tint the texture.
class Image : public Quad {
public:
    explicit Image(TexturePtr texture);
    const char* kind() const override { return "Image"; }

    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture);
    void readjustSize();

    void render(RenderContext& ctx) const override;

protected:
    void onDispose() override;

private:
    TexturePtr texture_;
};

}  // namespace rt

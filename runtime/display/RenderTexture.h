#pragma once
#include <memory>
#include <optional>

#include "runtime/display/DrawList.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Texture.h"

namespace rt {

class DisplayObject;

// A texture that display objects are drawn into. Its content is the draw list of what was drawn
// (in the texture's pixels, clipped to its size); an image of it shows that drawing. A
// persistent texture keeps adding to its content, another one starts afresh with each draw. A
// lost GPU context clears it.
class RenderTexture : public Texture {
public:
    static std::shared_ptr<RenderTexture> create(int width, int height, bool persistent = true,
                                                 TextureFormat format = TextureFormat::Bgra,
                                                 const std::string& name = "");
    // A picture of the node as it is on the stage now: the node's stage-space drawing scaled by
    // scale into a new texture of width by height pixels. Nothing when the texture cannot be made.
    static std::shared_ptr<RenderTexture> snapshot(const DisplayObject& node, int width, int height, double scale = 1,
                                                   TextureFormat format = TextureFormat::Bgra,
                                                   const std::string& name = "");

    bool isRenderTexture() const override { return true; }
    bool persistent() const { return persistent_; }

    // Draws the node with its own transform (relative to its parent), or with matrix instead.
    void draw(const DisplayObject& node, const std::optional<Matrix>& matrix = std::nullopt, double alpha = 1);
    // Adds a drawing made elsewhere (another layer's), seen through matrix.
    void drawList(const DrawList& list, const Matrix& matrix, double alpha = 1);
    void clear();
    const DrawList& drawList() const { return content_; }

    void clearContent() override;
    void contextLost() override;
    void restore() override;

private:
    RenderTexture() = default;

    bool persistent_ = true;
    DrawList content_;
};

}  // namespace rt

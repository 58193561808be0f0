#pragma once
#include <array>
#include <cstdint>

#include "runtime/display/DisplayObject.h"

namespace rt {

// A rectangle of its own size with a colour per corner (0xRRGGBB), in the order top-left,
// top-right, bottom-left, bottom-right.
class Quad : public DisplayObject {
public:
    explicit Quad(double width = 1, double height = 1, uint32_t color = 0xFFFFFF);
    const char* kind() const override { return "Quad"; }

    // Resizes the quad itself (setWidth and setHeight scale it, as for any node).
    void setSize(double width, double height);
    double quadWidth() const { return qw_; }
    double quadHeight() const { return qh_; }

    uint32_t color() const { return colors_[0]; }
    void setColor(uint32_t rgb);
    uint32_t vertexColor(int corner) const;
    void setVertexColor(int corner, uint32_t rgb);
    const std::array<uint32_t, 4>& vertexColors() const { return colors_; }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderContext& ctx) const override;

protected:
    double qw_;
    double qh_;
    std::array<uint32_t, 4> colors_;
};

}  // namespace rt

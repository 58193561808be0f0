#pragma once
#include <cstdint>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Point.h"
#include "runtime/display/Rect.h"

namespace rt {

// Vector shapes painted into a bitmap with smooth edges (16 samples a pixel), blended over what
// the bitmap holds. Outlines are given in their own coordinates and mapped into the bitmap's
// pixels by the painter's matrix.
class ShapePainter {
public:
    using Path = std::vector<Point>;

    struct Stop {
        double at = 0;  // 0 to 1, rising
        uint32_t color = 0x000000;
        double alpha = 1;
    };
    // One colour, or a linear gradient (two stops or more) across box along angle degrees
    // (0: left to right, 90: top to bottom); box is in the outlines' coordinates.
    struct Paint {
        uint32_t color = 0x000000;
        double alpha = 1;
        std::vector<Stop> gradient;
        double angle = 0;
        Rect box;
    };

    ShapePainter(Bitmap& target, const Matrix& toPixels) : bmp_(target), toPixels_(toPixels) {}

    // Fills the closed outlines together: a point inside any of them (non-zero winding) is
    // painted once.
    void fill(const std::vector<Path>& outlines, const Paint& paint);
    // A line of the width along the path, centred on it, with round joins and ends.
    void stroke(const Path& path, bool closed, double width, const Paint& paint);

    // Outlines of the usual shapes; corners of a rounded rectangle are cut to fit its sides.
    static Path rectangle(const Rect& r, double radius = 0);
    static Path ellipse(const Rect& r);

private:
    // A mask of 16 samples per pixel over the area; bit (sy * 4 + sx) of each pixel.
    struct Mask {
        int x0 = 0, y0 = 0, width = 0, height = 0;
        std::vector<uint16_t> bits;
    };
    Mask maskFor(const std::vector<Path>& pixelPaths) const;
    void addPath(Mask& mask, const Path& pixelPath) const;
    void paintMask(const Mask& mask, const Paint& paint);
    Path toPixels(const Path& p) const;

    Bitmap& bmp_;
    Matrix toPixels_;
};

}  // namespace rt

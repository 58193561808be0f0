#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Rect.h"

namespace rt {

// Gradient fills of the vector display list, painted into bitmaps. A gradient lives in its own
// square from −819.2 to 819.2 on both axes; the box matrix maps that square onto the bitmap.
// Colour stops are 0xRRGGBB with alphas 0 to 1 at ratios 0 to 255, in rising order.
class GradientPainter {
public:
    enum class Type { Linear, Radial };
    enum class Spread { Pad, Reflect, Repeat };
    enum class Interpolation { Rgb, LinearRgb };

    static constexpr double kHalfSquare = 819.2;

    // The box that spreads the gradient over width by height at (tx, ty), turned by rotation
    // radians (a linear gradient then runs along the turned x axis).
    static Matrix createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

    // Paints the gradient over the area of the bitmap (the rest stays as it was); pixels are
    // replaced, not blended. Stops that do not line up (different counts) paint nothing.
    static bool fill(Bitmap& target, const Rect& area, Type type, const std::vector<uint32_t>& colors,
                     const std::vector<double>& alphas, const std::vector<double>& ratios, const Matrix& box,
                     Spread spread = Spread::Pad, Interpolation interpolation = Interpolation::Rgb,
                     double focalPointRatio = 0);

    // "linear" or "radial"; "pad", "reflect" or "repeat"; "rgb" or "linearRGB". Unknown texts
    // give the first of each.
    static Type typeFromText(const std::string& text);
    static Spread spreadFromText(const std::string& text);
    static Interpolation interpolationFromText(const std::string& text);
};

}  // namespace rt

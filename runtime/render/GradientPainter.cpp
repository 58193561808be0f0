/*
 * Paints by walking the target's pixels and asking where each one falls in the gradient. A pixel's
 * centre goes through the inverse of the box matrix, becomes a position t along the gradient, is
 * folded by the spread rule and clamped to 0 to 1, and then picks the two stops around it to mix.
 * Nothing is kept between calls.
 */
#include "runtime/render/GradientPainter.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/BitmapOps.h"

namespace rt {

namespace {
double toLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Takes 0 to 1 and gives 0 to 255, undoing toLinear. Halfway between black and white is 0.5 in
// linear light and so comes out near 187.5, where a plain mix of the bytes gives 127.5.
double fromLinear(double c) {
    c = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return c * 255.0;
}
double channel(uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); }
}  // namespace

Matrix GradientPainter::createGradientBox(double width, double height, double rotation, double tx, double ty) {
    const double c = std::cos(rotation), s = std::sin(rotation);
    // The square is 1638.4 wide, so at rotation 0 a box of width 200 at tx 10 scales by 200 /
    // 1638.4, and the square's left edge lands on 110 − 100 = 10.
    const double sx = width / (2 * kHalfSquare), sy = height / (2 * kHalfSquare);
    return {c * sx, s * sy, -s * sx, c * sy, tx + width / 2, ty + height / 2};
}

bool GradientPainter::fill(Bitmap& target, const Rect& area, Type type, const std::vector<uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios, const Matrix& box,
                           Spread spread, Interpolation interpolation, double focalPointRatio) {
    const size_t n = colors.size();
    if (n == 0 || alphas.size() != n || ratios.size() != n || box.determinant() == 0) return false;
    const Matrix inv = box.inverted();
    const double focal = std::clamp(std::isfinite(focalPointRatio) ? focalPointRatio : 0.0, -1.0, 1.0) * kHalfSquare;
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    const int x1 = std::min(target.width(), static_cast<int>(std::ceil(area.right())));
    const int y1 = std::min(target.height(), static_cast<int>(std::ceil(area.bottom())));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Point g = inv.transform({x + 0.5, y + 0.5});
            double t;
            if (type == Type::Linear) {
                t = (g.x + kHalfSquare) / (2 * kHalfSquare);
            } else if (focal == 0) {
                t = std::hypot(g.x, g.y) / kHalfSquare;
            } else {
                // Where the ray from the focal point through g meets the circle.
                const double dx = g.x - focal, dy = g.y;
                const double len = std::hypot(dx, dy);
                if (len == 0) {
                    t = 0;
                } else {
                    const double ux = dx / len;
                    const double b = focal * ux;
                    // The positive root of |focal + reach · u| = 819.2; max keeps rounding from
                    // handing sqrt a negative. With focal 409.6 and g at (614.4, 0), len is 204.8,
                    // reach is 409.6 and t is 0.5.
                    const double reach =
                        -b + std::sqrt(std::max(0.0, b * b - (focal * focal - kHalfSquare * kHalfSquare)));
                    // With the focal point on the circle itself, a ray pointing outward has reach
                    // 0; t is then 1 and nothing is divided by zero.
                    t = reach > 0 ? len / reach : 1;
                }
            }
            // For t = 1.25 Repeat gives 0.25 and Reflect 0.75; for −0.25 they give 0.75 and 0.25.
            // Pad is left to the clamp below.
            if (spread == Spread::Repeat) {
                t -= std::floor(t);
            } else if (spread == Spread::Reflect) {
                t = std::fmod(std::fabs(t), 2.0);
                if (t > 1) t = 2 - t;
            }
            const double r = std::clamp(t, 0.0, 1.0) * 255.0;
            // hi becomes the first stop at or past r. Ratios 0, 128, 255 and t = 0.25 give r =
            // 63.75, hi = 1, lo = 0 and k of about 0.5. Before the first stop or after the last,
            // hi and lo are the same stop, which gives its plain colour.
            size_t hi = 0;
            while (hi < n && ratios[hi] < r) ++hi;
            size_t lo = hi == 0 ? 0 : hi - 1;
            if (hi >= n) hi = lo = n - 1;
            const double span = ratios[hi] - ratios[lo];
            const double k = span > 0 ? std::clamp((r - ratios[lo]) / span, 0.0, 1.0) : 0.0;
            double rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const double a = channel(colors[lo], shift), b = channel(colors[hi], shift);
                rgb[c] = interpolation == Interpolation::LinearRgb
                             ? fromLinear(toLinear(a) + (toLinear(b) - toLinear(a)) * k)
                             : a + (b - a) * k;
            }
            const double alpha = std::clamp(alphas[lo] + (alphas[hi] - alphas[lo]) * k, 0.0, 1.0);
            target.setPixel(x, y,
                            (static_cast<uint32_t>(BitmapOps::toByte(alpha * 255)) << 24) |
                                (static_cast<uint32_t>(BitmapOps::toByte(rgb[0])) << 16) |
                                (static_cast<uint32_t>(BitmapOps::toByte(rgb[1])) << 8) | BitmapOps::toByte(rgb[2]));
        }
    }
    return true;
}

GradientPainter::Type GradientPainter::typeFromText(const std::string& text) {
    return text == "radial" ? Type::Radial : Type::Linear;
}

GradientPainter::Spread GradientPainter::spreadFromText(const std::string& text) {
    if (text == "reflect") return Spread::Reflect;
    if (text == "repeat") return Spread::Repeat;
    return Spread::Pad;
}

GradientPainter::Interpolation GradientPainter::interpolationFromText(const std::string& text) {
    return text == "linearRGB" ? Interpolation::LinearRgb : Interpolation::Rgb;
}

}  // namespace rt

/*
 * Builds and applies 4x5 colour matrices stored row by row, with the offset in the fifth column.
 * The adjustments each make a small matrix and pass it to concat, so a chain of calls collapses
 * into one matrix and apply costs the same however many were made. Clamping and rounding happen
 * only in apply, which lets values leave 0..255 between adjustments and come back.
 */
#include "runtime/display/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

void ColorMatrix::reset() { m_ = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}; }

// Compares exactly, so adjustments that cancel out but leave a rounding error do not count as
// identity.
bool ColorMatrix::isIdentity() const { return m_ == ColorMatrix().m_; }

ColorMatrix& ColorMatrix::concat(const ColorMatrix& other) {
    // Both read as 5x5 with a last row of (0 0 0 0 1); the result is other * this.
    Values r{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += other.at(row, k) * at(k, col);
            // The implied last row adds other's own offset only in this column. Brightness 0.2
            // followed by invert gives -1 * 51 + 255 = 204.
            if (col == 4) sum += other.at(row, 4);
            r[static_cast<size_t>(row * 5 + col)] = sum;
        }
    }
    m_ = r;
    return *this;
}

ColorMatrix& ColorMatrix::adjustBrightness(double value) {
    const double o = value * 255;
    return concat(ColorMatrix({1, 0, 0, 0, o, 0, 1, 0, 0, o, 0, 0, 1, 0, o, 0, 0, 0, 1, 0}));
}

ColorMatrix& ColorMatrix::adjustContrast(double value) {
    // The offset keeps 128 fixed: value 0.5 gives s = 1.5 and o = -64, and 128 * 1.5 - 64 = 128.
    const double s = value + 1, o = 128 * (1 - s);
    return concat(ColorMatrix({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0}));
}

ColorMatrix& ColorMatrix::adjustSaturation(double value) {
    // Each colour row sums to i + s = 1, so greys pass unchanged at any value.
    const double s = value + 1, i = 1 - s;
    const double r = i * kLumR, g = i * kLumG, b = i * kLumB;
    return concat(ColorMatrix({r + s, g, b, 0, 0, r, g + s, b, 0, 0, r, g, b + s, 0, 0, 0, 0, 0, 1, 0}));
}

ColorMatrix& ColorMatrix::adjustHue(double value) {
    // Rotation about the grey axis: L + cos * (I - L) + sin * S, where every row of L is the
    // luminance weights and each row of S sums to 0, so greys are kept.
    const double a = value * std::numbers::pi, cs = std::cos(a), sn = std::sin(a);
    const double lr = kLumR, lg = kLumG, lb = kLumB;
    // At value 0 the cosine is 1 and the sine 0, which leaves the identity.
    return concat(ColorMatrix({lr + cs * (1 - lr) - sn * lr,
                               lg - cs * lg - sn * lg,
                               lb - cs * lb + sn * (1 - lb),
                               0,
                               0,
                               lr - cs * lr + sn * 0.143,
                               lg + cs * (1 - lg) + sn * 0.140,
                               lb - cs * lb - sn * 0.283,
                               0,
                               0,
                               lr - cs * lr - sn * (1 - lr),
                               lg - cs * lg + sn * lg,
                               lb + cs * (1 - lb) + sn * lb,
                               0,
                               0,
                               0,
                               0,
                               0,
                               1,
                               0}));
}

ColorMatrix& ColorMatrix::invert() {
    return concat(ColorMatrix({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0}));
}

uint32_t ColorMatrix::apply(uint32_t argb) const {
    const double in[4] = {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
                          static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24)};
    uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        double v = at(row, 4);
        for (int k = 0; k < 4; ++k) v += at(row, k) * in[k];
        // Clamping must precede the cast, as a negative sum would not fit an unsigned value.
        out[row] = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

}  // namespace rt

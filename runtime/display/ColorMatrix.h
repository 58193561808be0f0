#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace rt {

// A 4x5 colour matrix: each output channel (r, g, b, a) is a weighted sum of the input channels
// plus an offset in 0..255 units. Adjustments take values from -1 to 1, 0 leaving the picture as
// it is, and apply after what the matrix already does.
class ColorMatrix {
public:
    using Values = std::array<double, 20>;
    // Luminance weights of red, green and blue.
    static constexpr double kLumR = 0.299, kLumG = 0.587, kLumB = 0.114;

    ColorMatrix() { reset(); }
    explicit ColorMatrix(const Values& v) : m_(v) {}

    const Values& values() const { return m_; }
    double at(int row, int col) const { return m_[static_cast<size_t>(row * 5 + col)]; }
    void reset();
    bool isIdentity() const;

    // This matrix, then other.
    ColorMatrix& concat(const ColorMatrix& other);
    // Adds value * 255 to each colour channel.
    ColorMatrix& adjustBrightness(double value);
    // Scales the colour channels by 1 + value about the middle of the range (128).
    ColorMatrix& adjustContrast(double value);
    // 0 keeps the colours, -1 gives grey (every row the luminance weights), above 0 strengthens.
    ColorMatrix& adjustSaturation(double value);
    // Turns the hue by value * 180 degrees about the grey axis; greys stay grey.
    ColorMatrix& adjustHue(double value);
    ColorMatrix& invert();

    // Applies the matrix to an 0xAARRGGBB colour (channels clamped to 0..255).
    uint32_t apply(uint32_t argb) const;

private:
    Values m_{};
};

}  // namespace rt

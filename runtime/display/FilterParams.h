#pragma once
#include <array>
#include <cstdint>

namespace rt {

enum class FilterKind { Blur, Glow, DropShadow, ColorMatrix };

// What a filter does, as plain values that a backend can apply (or ignore).
// Colour matrices are 4 rows of 5 (r, g, b, a, offset); offsets are in 0..255 units.
struct FilterParams {
    FilterKind kind = FilterKind::Blur;
    double blurX = 0;
    double blurY = 0;
    uint32_t color = 0;  // 0xRRGGBB of a glow or shadow
    double alpha = 1;
    double strength = 1;
    double distance = 0;  // of a shadow
    double angle = 0;     // of a shadow, radians
    bool inner = false;
    bool knockout = false;
    double resolution = 1;
    std::array<double, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
};

}  // namespace rt

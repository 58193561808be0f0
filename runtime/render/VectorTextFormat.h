#pragma once
#include <cstdint>
#include <string>

#include "runtime/display/TextAlign.h"

namespace rt {

// The format of a vector text field's text: an embedded outline font by name (see
// OutlineFontRegistry), its size in points (pixels of the bitmap drawn into), colour, bold,
// alignment and the extra room between lines (may be negative).
struct VectorTextFormat {
    std::string font;
    double size = 12;
    uint32_t color = 0x000000;
    bool bold = false;
    HAlign align = HAlign::Left;
    double leading = 0;

    // "left", "center" or "right"; anything else is left.
    static HAlign alignFromText(const std::string& text);
};

}  // namespace rt

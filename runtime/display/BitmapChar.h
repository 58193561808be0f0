#pragma once
#include <cstdint>
#include <unordered_map>

#include "runtime/display/Texture.h"

namespace rt {

// One glyph of a bitmap font: its picture (none for blank glyphs), where it sits relative to the
// pen and the line top, how far the pen moves on, and the kerning against following glyphs.
struct BitmapChar {
    uint32_t id = 0;
    TexturePtr texture;
    double width = 0;
    double height = 0;
    double xOffset = 0;
    double yOffset = 0;
    double xAdvance = 0;
    std::unordered_map<uint32_t, double> kernings;  // by the following glyph's id

    double kerning(uint32_t next) const {
        auto it = kernings.find(next);
        return it == kernings.end() ? 0 : it->second;
    }
};

}  // namespace rt

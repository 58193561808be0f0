#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/generator/Image.h"

namespace assetgen {

struct FontSpec {
    std::string region;   // glyph region in the font atlas
    std::string file;     // description file name
    std::string ttfPath;  // outline font
    int size = 0;         // pixels per em
    Rgba fill;
    std::optional<Rgba> stroke;
    int strokeWidth = 0;
    std::vector<uint32_t> codes;
};

// The glyph set of a name from the font table; empty for an unknown name.
std::vector<uint32_t> glyphSet(const std::string& name);

// A rasterised bitmap font: its glyph sheet and its AngelCode BMFont text description, whose
// glyph rectangles are relative to the sheet (the sheet is one region of the font atlas).
struct GlyphSheet {
    Image sheet;
    std::string description;
    size_t glyphCount = 0;

    static std::optional<GlyphSheet> build(const FontSpec& style);
};

}  // namespace assetgen

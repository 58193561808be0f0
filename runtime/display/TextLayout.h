#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/BitmapFont.h"
#include "runtime/display/Rect.h"
#include "runtime/display/TextAlign.h"

namespace rt {

// The placement of a text's glyphs in a box, in the box's units.
struct TextLayout {
    struct Glyph {
        uint32_t codepoint = 0;
        TexturePtr texture;
        Rect rect;
        int line = 0;
    };
    struct Options {
        double fontSize = 12;
        HAlign hAlign = HAlign::Center;
        VAlign vAlign = VAlign::Center;
        bool autoScale = false;  // shrink the size point by point until the text fits the box
        bool wordWrap = true;    // break lines at blanks that would leave the box
        bool kerning = true;
        double leading = 0;  // extra room between lines
    };

    std::vector<Glyph> glyphs;
    double fontSize = 0;  // the size used (smaller than asked for after shrinking)
    int lines = 0;
    bool fits = true;  // whether the text fits the box at that size
    Rect textBounds;   // bounds of the glyphs drawn

    static TextLayout arrange(const BitmapFont& font, std::string_view utf8, double boxWidth, double boxHeight,
                              const Options& options);
    // UTF-8 to code points; each malformed byte becomes U+FFFD.
    static std::u32string decodeUtf8(std::string_view utf8);
    static std::string encodeUtf8(std::u32string_view text);
};

}  // namespace rt

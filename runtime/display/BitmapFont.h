#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/display/BitmapChar.h"
#include "runtime/display/Texture.h"

namespace rt {

// A font of glyph pictures described in the AngelCode BMFont format, in its text form
// ("info", "common", "page", "chars", "char", "kernings", "kerning" lines of key=value pairs)
// or its XML form (<font><info/><common/><chars><char/></chars><kernings/></font>). The
// glyph rectangles are read within the given texture (the glyph sheet, often an atlas region).
class BitmapFont {
public:
    // A description without a "common" entry or without any glyph, or with a bad number in it,
    // gives nothing and an error text; a single bad or out-of-sheet glyph or kerning is left out
    // with a trace line.
    static std::shared_ptr<BitmapFont> parse(TexturePtr texture, std::string_view description,
                                             std::string* error = nullptr, const std::string& what = "font");

    const std::string& face() const { return face_; }
    // The size the glyphs were drawn at, in points.
    double size() const { return size_; }
    double lineHeight() const { return lineHeight_; }
    double baseline() const { return base_; }
    const TexturePtr& texture() const { return texture_; }

    const BitmapChar* getChar(uint32_t id) const;
    size_t numChars() const { return chars_.size(); }
    double kerning(uint32_t first, uint32_t second) const;

private:
    BitmapFont() = default;
    friend class BitmapFontReader;

    std::string face_;
    double size_ = 0;
    double lineHeight_ = 0;
    double base_ = 0;
    TexturePtr texture_;
    std::unordered_map<uint32_t, BitmapChar> chars_;
};

}  // namespace rt

#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

#include "assets/generator/Image.h"

namespace assetgen {

// One FreeType face at one pixel size, with its own library handle.
class FontFace {
public:
    FontFace(const std::string& path, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    FT_Library library() const { return lib_; }
    FT_Face face() const { return face_; }
    int ascender() const;
    int lineHeight() const;

    // Width in pixels of a line of ASCII text.
    int measure(const std::string& text) const;
    // Draws a line of ASCII text with its top left corner at (x, y).
    void draw(Image& img, const std::string& text, int x, int y, Rgba colour) const;

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace assetgen

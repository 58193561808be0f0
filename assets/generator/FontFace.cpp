/*
 * Measures and draws single lines of text from one font face, pixel by pixel into an Image. Every
 * character goes through the face's one glyph slot, which each load overwrites, so a glyph's data
 * is used before the next load. The other methods read the face without a check, so callers test
 * ok() first.
 */
#include "assets/generator/FontFace.h"

#include <cstdio>

namespace assetgen {

FontFace::FontFace(const std::string& path, int pixelSize) {
    if (FT_Init_FreeType(&lib_) != 0) {
        lib_ = nullptr;
        return;
    }
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", path.c_str());
        face_ = nullptr;
        return;
    }
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
}

FontFace::~FontFace() {
    // The face belongs to the library, so it goes first.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (lib_ != nullptr) FT_Done_FreeType(lib_);
}

// FreeType metrics are in 1/64 pixel; the shift by 6 drops the fraction.
int FontFace::ascender() const { return static_cast<int>(face_->size->metrics.ascender >> 6); }

int FontFace::lineHeight() const { return static_cast<int>(face_->size->metrics.height >> 6); }

int FontFace::measure(const std::string& text) const {
    int w = 0;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        // Characters that fail to load take no width here and none in draw().
        if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT) != 0) continue;
        w += static_cast<int>(face_->glyph->advance.x >> 6);
    }
    return w;
}

void FontFace::draw(Image& img, const std::string& text, int x, int y, Rgba colour) const {
    int pen = x;
    // The caller gives the top of the line, while glyph bitmaps are placed from the baseline.
    const int base = y + ascender();
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face_->glyph;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                const int cov = bm.buffer[static_cast<long>(row) * bm.pitch + static_cast<long>(col)];
                img.blend(pen + g->bitmap_left + static_cast<int>(col), base - g->bitmap_top + static_cast<int>(row),
                          colour, cov);
            }
        }
        pen += static_cast<int>(g->advance.x >> 6);
    }
}

}  // namespace assetgen

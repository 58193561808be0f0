/*
 * Loads fonts through FreeType and turns their glyphs into coverage pictures, advances and
 * kerning. fromFile shares live fonts by path and otherwise passes the file's bytes to fromBytes,
 * which opens the face. A face holds one current size, so glyph and kerning call setSize before
 * asking it for anything scaled; metrics works from design units and needs no size. Since const
 * calls change the face and the glyph cache, calls on one font must not overlap between threads.
 */
#include "runtime/render/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"

namespace rt {

namespace {

constexpr size_t kMaxFileBytes = size_t{64} << 20;  // far above any font file
constexpr const char* kChannel = "render";

// Started on the first call and never shut down here, so a font destroyed late in the program's
// exit can still close its face. A failed start is remembered: later calls give null without
// another try.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            traceError(kChannel, "the font engine could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

FT_Face asFace(void* f) { return static_cast<FT_Face>(f); }

// 26.6 fixed point, 64 steps to a pixel: 12.5 gives 800. A result of 0 marks a size that cannot be
// used, and sizes above 2000 count as 2000.
int64_t toFixed(double size) {
    if (!std::isfinite(size) || size <= 0) return 0;
    if (size > 2000) size = 2000;
    return static_cast<int64_t>(std::lround(size * 64.0));
}
}  // namespace

OutlineFont::~OutlineFont() {
    // This runs before the members are destroyed, which matters because the face still refers to
    // bytes_.
    if (face_) FT_Done_Face(asFace(face_));
}

std::shared_ptr<OutlineFont> OutlineFont::fromFile(const std::filesystem::path& path, std::string* error) {
    // A file that stands in for several fonts is in memory once, while one of them lives.
    static std::map<std::filesystem::path, std::weak_ptr<OutlineFont>> loaded;
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    if (ec) key = path;
    if (auto it = loaded.find(key); it != loaded.end()) {
        if (auto font = it->second.lock()) return font;
        loaded.erase(it);
    }
    // One read of the whole file (a byte at a time cost milliseconds a font at start-up).
    FileReadResult file = readRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    auto font = fromBytes(std::move(file.bytes), error, path.string());
    if (font) loaded[key] = font;
    return font;
}

std::shared_ptr<OutlineFont> OutlineFont::fromBytes(std::vector<uint8_t> bytes, std::string* error,
                                                    const std::string& what) {
    FT_Library lib = library();
    if (!lib || bytes.empty()) {
        if (error) *error = what + ": no font data";
        return nullptr;
    }
    std::shared_ptr<OutlineFont> font(new OutlineFont());
    // FT_New_Memory_Face does not copy the data, so the bytes move into the font first and must
    // stay unchanged there while the face is open.
    font->bytes_ = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0, &face) != 0 ||
        !face) {
        if (error) *error = what + ": not a font file";
        return nullptr;
    }
    // Stored before the next check so that the destructor closes the face on that early return as
    // well.
    font->face_ = face;
    if (!FT_IS_SCALABLE(face)) {
        if (error) *error = what + ": not an outline font";
        return nullptr;
    }
    font->family_ = face->family_name ? face->family_name : "";
    font->style_ = face->style_name ? face->style_name : "";
    font->bold_ = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    return font;
}

bool OutlineFont::setSize(double size) const {
    const int64_t fixed = toFixed(size);
    if (fixed <= 0) return false;
    if (fixed == sizeNow_) return true;
    if (FT_Set_Char_Size(asFace(face_), 0, static_cast<FT_F26Dot6>(fixed), 72, 72) != 0) return false;
    sizeNow_ = fixed;
    return true;
}

OutlineFont::Metrics OutlineFont::metrics(double size) const {
    Metrics m;
    FT_Face face = asFace(face_);
    if (!face || !(size > 0) || face->units_per_EM == 0) return m;
    // Design units to pixels: with 2048 units per em and size 16, an ascender of 1536 becomes 12,
    // and a descender of −512 becomes 4 once its sign is turned.
    const double k = size / static_cast<double>(face->units_per_EM);
    m.ascent = static_cast<double>(face->ascender) * k;
    m.descent = -static_cast<double>(face->descender) * k;
    return m;
}

bool OutlineFont::hasGlyph(uint32_t codepoint) const {
    return face_ && FT_Get_Char_Index(asFace(face_), codepoint) != 0;
}

const OutlineFont::Glyph& OutlineFont::glyph(uint32_t codepoint, double size, bool embolden) const {
    // The key holds the rounded size, so sizes that round to the same 1/64 pixel share a picture.
    // Failures are kept too, as an empty glyph. std::map does not move its entries, so the
    // returned reference holds while the font lives.
    const auto key = std::make_tuple(codepoint, toFixed(size), embolden);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = asFace(face_);
    if (face && setSize(size)) {
        const FT_UInt index = FT_Get_Char_Index(face, codepoint);
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            // Works on the outline, so it has to come before rendering; it also widens the advance
            // read below.
            if (embolden) FT_GlyphSlot_Embolden(face->glyph);
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = face->glyph->bitmap;
                g.left = face->glyph->bitmap_left;
                g.top = face->glyph->bitmap_top;
                g.width = static_cast<int>(bm.width);
                g.height = static_cast<int>(bm.rows);
                g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
                for (int y = 0; y < g.height; ++y) {
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] =
                            row[x];
                    }
                }
            }
            g.advance = static_cast<double>(face->glyph->advance.x) / 64.0;
        }
    }
    return glyphs_.emplace(key, std::move(g)).first->second;
}

double OutlineFont::kerning(uint32_t left, uint32_t right, double size) const {
    FT_Face face = asFace(face_);
    if (!face || !FT_HAS_KERNING(face) || !setSize(size)) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNFITTED, &k) !=
        0) {
        return 0;
    }
    return static_cast<double>(k.x) / 64.0;
}

}  // namespace rt

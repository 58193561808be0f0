/*
 * Turns an outline font into one sheet of glyph images and the text that describes it.
 * GlyphSheet::build renders each requested code with rasterise(), has the pictures packed, then
 * copies them to their places while it writes one description line for each glyph. The glyph list
 * fixes the order of those lines, and the character code links a glyph to its packed rectangle. A
 * missing character is skipped, but a failed rendering or a sheet that is too small ends the build
 * without a result.
 */
#include "assets/generator/GlyphSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "assets/generator/FontFace.h"
#include "assets/generator/ShelfPacker.h"

namespace assetgen {

std::vector<uint32_t> glyphSet(const std::string& name) {
    std::vector<uint32_t> codes;
    // Both ends of the range are included.
    auto add = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c <= to; ++c) codes.push_back(c);
    };
    auto addText = [&](const char* s) {
        // Each byte becomes one code, so this suits ASCII strings only.
        for (; *s != 0; ++s) codes.push_back(static_cast<unsigned char>(*s));
    };
    if (name == "text") {
        add(0x20, 0x7E);
        for (uint32_t c : {0xA0u, 0xA9u, 0xABu, 0xB0u, 0xB7u, 0xBBu, 0xD7u}) codes.push_back(c);
        // U+0401 and, below, U+0451 are the Cyrillic letter Io, which Unicode keeps outside the
        // run 0x410 to 0x44F.
        codes.push_back(0x401);
        add(0x410, 0x44F);
        codes.push_back(0x451);
        for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x20BDu,
                           0x2116u, 0x2605u}) {
            codes.push_back(c);
        }
    } else if (name == "digits") {
        addText("0123456789 .,+-x");
        codes.push_back(0xA0);
    } else if (name == "timer") {
        addText("0123456789 :.-/");
        codes.push_back(0xA0);
    }
    // unique() drops only neighbouring duplicates, so the sort has to come first.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

namespace {

struct Raster {
    uint32_t code = 0;
    // The glyph's number inside the face, kept because kerning is looked up by index and not by
    // character code.
    FT_UInt index = 0;
    Image img;
    int left = 0;  // pen to the bitmap's left edge
    int top = 0;   // baseline to the bitmap's top edge
    int advance = 0;
};

// Renders one glyph (fill, or fill over an outside stroke) into a straight-alpha image.
bool rasterise(FT_Library lib, FT_Face face, const FontSpec& style, Raster& out) {
    // Embedded bitmaps are refused because the stroker needs an outline.
    if (FT_Load_Glyph(face, out.index, FT_LOAD_NO_BITMAP) != 0) return false;
    out.advance = static_cast<int>(face->glyph->advance.x >> 6);
    FT_Glyph fill = nullptr;
    if (FT_Get_Glyph(face->glyph, &fill) != 0) return false;
    FT_Glyph stroke = nullptr;
    if (style.stroke && style.strokeWidth > 0) {
        FT_Stroker stroker = nullptr;
        // The stroke works on a copy, as the plain fill is still needed for the second layer.
        if (FT_Glyph_Copy(fill, &stroke) == 0 && FT_Stroker_New(lib, &stroker) == 0) {
            // The stroker's radius is in 1/64 pixel: a strokeWidth of 3 becomes 192.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(style.strokeWidth) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The 0 selects the outside border, so the outline grows outwards; the 1 frees the
            // copied glyph when its border replaces it.
            FT_Glyph_StrokeBorder(&stroke, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // Takes the glyph by reference because a successful conversion destroys the outline and puts
    // the bitmap glyph in its place. The caller's variable therefore still holds what must be
    // freed at the end.
    auto toBitmap = [](FT_Glyph& g) -> FT_BitmapGlyph {
        if (g == nullptr || FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return nullptr;
        return reinterpret_cast<FT_BitmapGlyph>(g);
    };
    FT_BitmapGlyph fb = toBitmap(fill);
    FT_BitmapGlyph sb = stroke != nullptr ? toBitmap(stroke) : nullptr;
    bool ok = fb != nullptr;
    if (ok) {
        // FreeType counts top upwards from the baseline and images count y downwards, hence the
        // minus. A bitmap with top 10 and 12 rows covers y from -10 to 2.
        int x0 = fb->left, y0 = -fb->top;
        int x1 = fb->left + static_cast<int>(fb->bitmap.width), y1 = -fb->top + static_cast<int>(fb->bitmap.rows);
        // The box grows to hold both layers, so neither is clipped.
        if (sb != nullptr) {
            x0 = std::min(x0, sb->left);
            y0 = std::min(y0, -sb->top);
            x1 = std::max(x1, sb->left + static_cast<int>(sb->bitmap.width));
            y1 = std::max(y1, -sb->top + static_cast<int>(sb->bitmap.rows));
        }
        out.left = x0;
        out.top = -y0;
        out.img = Image(std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        auto paint = [&](FT_BitmapGlyph bg, Rgba colour) {
            const FT_Bitmap& bm = bg->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r) {
                for (unsigned c = 0; c < bm.width; ++c) {
                    const int cov = bm.buffer[static_cast<long>(r) * bm.pitch + static_cast<long>(c)];
                    out.img.blend(bg->left - x0 + static_cast<int>(c), -bg->top - y0 + static_cast<int>(r), colour,
                                  cov);
                }
            }
        };
        // The stroke goes down first so that the fill covers its inner part.
        if (sb != nullptr) paint(sb, *style.stroke);
        paint(fb, style.fill);
    }
    if (fill != nullptr) FT_Done_Glyph(fill);
    if (stroke != nullptr) FT_Done_Glyph(stroke);
    return ok;
}

}  // namespace

std::optional<GlyphSheet> GlyphSheet::build(const FontSpec& style) {
    FontFace font(style.ttfPath, style.size);
    if (!font.ok()) return std::nullopt;
    FT_Face face = font.face();
    // The pixels that an outline adds on one side of a glyph; 0 without a stroke.
    const int pad = style.stroke ? style.strokeWidth : 0;

    std::vector<Raster> glyphs;
    for (uint32_t code : style.codes) {
        Raster r;
        r.code = code;
        r.index = FT_Get_Char_Index(face, code);
        // Index 0 is the face's "missing glyph" picture, which would otherwise appear as a box in
        // the sheet.
        if (r.index == 0) {
            std::fprintf(stderr, "%s: no glyph for U+%04X, left out\n", style.region.c_str(), code);
            continue;
        }
        if (!rasterise(font.library(), face, style, r)) {
            std::fprintf(stderr, "%s: cannot render U+%04X\n", style.region.c_str(), code);
            return std::nullopt;
        }
        glyphs.push_back(std::move(r));
    }

    std::vector<PackItem> items;
    for (const Raster& r : glyphs) {
        // Glyphs without pixels, such as a space, need no room in the sheet. They stay in the
        // list, since their advance still matters.
        if (r.img.width() > 0 && r.img.height() > 0)
            items.push_back(PackItem{std::to_string(r.code), r.img.width(), r.img.height()});
    }
    // The packer leaves each position in the items, which are read back below.
    const std::optional<PackSize> size = ShelfPacker::packSmallest(items, 2048, 2, false);
    if (!size) {
        std::fprintf(stderr, "%s: glyphs do not fit a 2048 sheet\n", style.region.c_str());
        return std::nullopt;
    }
    std::map<uint32_t, std::pair<int, int>> place;
    // The key is the decimal character code written above, turned back into a number.
    for (const PackItem& it : items) place[static_cast<uint32_t>(std::stoul(it.key))] = {it.x, it.y};

    GlyphSheet out;
    out.sheet = Image(size->width, size->height);
    // The outline adds room above and below the text, so the baseline moves down by pad and the
    // line grows by twice that.
    const int base = font.ascender() + pad;
    const int lineHeight = font.lineHeight() + 2 * pad;
    std::ostringstream d;
    d << "info face=\"" << face->family_name << (style.stroke ? " Stroked" : "") << "\" size=" << style.size
      << " bold=" << ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0)
      << " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline=" << pad
      << "\n";
    d << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << size->width
      << " scaleH=" << size->height << " pages=1 packed=0\n";
    d << "page id=0 file=\"" << style.region << ".png\"\n";
    d << "chars count=" << glyphs.size() << "\n";
    for (const Raster& r : glyphs) {
        int x = 0, y = 0;
        // A glyph that was not packed keeps 0, 0 and copies nothing.
        if (const auto p = place.find(r.code); p != place.end()) {
            x = p->second.first;
            y = p->second.second;
            out.sheet.blit(r.img, x, y);
        }
        // The yoffset runs from the top of the line to the top of the picture. With an ascender of
        // 30, a pad of 2 and a glyph top of 24 it is 32 - 24 = 8.
        d << "char id=" << r.code << " x=" << x << " y=" << y << " width=" << r.img.width()
          << " height=" << r.img.height() << " xoffset=" << r.left << " yoffset=" << (base - r.top)
          << " xadvance=" << (r.advance + pad) << " page=0 chnl=15\n";
    }
    // Collected before writing because the count line precedes the pairs.
    std::vector<std::string> kerns;
    if (FT_HAS_KERNING(face)) {
        // Tries every ordered pair, so the work grows with the square of the glyph count; the
        // order matters, as "AV" and "VA" are separate pairs.
        for (const Raster& a : glyphs) {
            for (const Raster& b : glyphs) {
                FT_Vector k{};
                if (FT_Get_Kerning(face, a.index, b.index, FT_KERNING_DEFAULT, &k) != 0) continue;
                // Whole pixels again, and the shift rounds down: -64 gives -1 and 32 gives 0,
                // which is then left out.
                const long amount = k.x >> 6;
                if (amount == 0) continue;
                kerns.push_back("kerning first=" + std::to_string(a.code) + " second=" + std::to_string(b.code) +
                                " amount=" + std::to_string(amount));
            }
        }
    }
    d << "kernings count=" << kerns.size() << "\n";
    for (const std::string& k : kerns) d << k << "\n";
    out.description = d.str();
    out.glyphCount = glyphs.size();
    return out;
}

}  // namespace assetgen

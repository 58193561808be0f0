/*
 * Turns UTF-8 text into positioned glyph rectangles in two stages. arrange decodes the text and
 * has breakLines place it in font units, retrying at smaller sizes while auto-scaling finds no
 * fit. It then aligns the lines and scales them to box units. Working in font units lets the glyph
 * metrics be used as they are; the box and the leading are converted instead.
 */
#include "runtime/display/TextLayout.h"

#include <algorithm>

#include "runtime/core/Utf8.h"

namespace rt {

namespace {

// Slack for rounding, so text that exactly fills the box still fits.
constexpr double kEpsilon = 1e-6;
constexpr double kMinFontSize = 1;

struct Placed {
    uint32_t cp;
    // Borrowed from the font, which must outlive the lines.
    const BitmapChar* ch;
    double x;  // pen position of the glyph, font units
};
using Line = std::vector<Placed>;

bool isBlank(uint32_t cp) { return cp == ' ' || cp == '\t'; }

bool hasVisible(const Line& line) {
    return std::any_of(line.begin(), line.end(), [](const Placed& p) { return !isBlank(p.cp); });
}

double lineWidth(const Line& line) {
    double w = 0;
    for (const Placed& p : line) {
        // Measures to the right edge of the last visible glyph, not to its advance, so trailing
        // blanks do not shift centred or right-aligned text. A glyph at 20 with offset 1 and width
        // 8 gives 29.
        if (!isBlank(p.cp)) w = std::max(w, p.x + p.ch->xOffset + p.ch->width);
    }
    return w;
}

// Lays the text out in font units; false when shrinking is on and a word is wider than the box.
bool breakLines(const BitmapFont& font, const std::u32string& text, double boxW, const TextLayout::Options& o,
                bool giveUp, std::vector<Line>& lines) {
    // Drops the lines of an earlier attempt. Empty text still counts as one line.
    lines.assign(1, Line{});
    const bool wrap = o.wordWrap && boxW > 0;
    double pen = 0;
    const BitmapChar* prev = nullptr;
    int lastBlank = -1;  // index in the current line
    for (uint32_t cp : text) {
        // Makes "\r\n" a single break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            lines.emplace_back();
            pen = 0;
            prev = nullptr;
            lastBlank = -1;
            continue;
        }
        const BitmapChar* ch = font.getChar(cp);
        if (!ch) continue;  // the font has no such glyph
        double x = pen + ((o.kerning && prev) ? prev->kerning(cp) : 0);
        const bool blank = isBlank(cp);
        // Blanks never cause a break, and a line with nothing visible is not broken, so a glyph
        // wider than the box is still placed.
        if (!blank && wrap && x + ch->xOffset + ch->width > boxW + kEpsilon && hasVisible(lines.back())) {
            if (lastBlank >= 0) {
                Line& cur = lines.back();
                // Moves the unfinished word to a new line and drops the blank before it. With
                // glyphs 10 wide and a box of 45, "ab cd" overflows at d (40 to 50): c moves from
                // 30 to 0 and d goes to 10.
                Line moved(cur.begin() + lastBlank + 1, cur.end());
                cur.resize(static_cast<size_t>(lastBlank));
                const double shift = moved.empty() ? x : moved.front().x;
                for (Placed& p : moved) p.x -= shift;
                x -= shift;
                lines.push_back(std::move(moved));
                lastBlank = -1;
            }
            if (x + ch->xOffset + ch->width > boxW + kEpsilon && hasVisible(lines.back())) {
                // While a smaller size can still be tried, a word too wide for the box ends the
                // attempt, leaving lines incomplete.
                if (o.autoScale && !giveUp) return false;
                lines.emplace_back();  // a word longer than the line breaks where it must
                x = 0;
            }
        }
        Line& line = lines.back();
        if (blank) lastBlank = static_cast<int>(line.size());
        line.push_back({cp, ch, x});
        // The advance starts from the kerned and possibly shifted position, so later glyphs follow
        // the move.
        pen = x + ch->xAdvance;
        prev = ch;
    }
    return true;
}

}  // namespace

TextLayout TextLayout::arrange(const BitmapFont& font, std::string_view utf8, double boxWidth, double boxHeight,
                               const Options& options) {
    const std::u32string text = decodeUtf8(utf8);
    TextLayout out;
    std::vector<Line> lines;
    double size = options.fontSize > 0 ? options.fontSize : font.size();
    double scale = 1, boxW = 0, boxH = 0, leading = 0, lineH = 0, textH = 0;
    for (;;) {
        scale = size / font.size();
        // A smaller size makes the box larger in font units: a size 32 font used at 16 has scale
        // 0.5, and a width of 100 becomes 200.
        boxW = boxWidth / scale;
        boxH = boxHeight / scale;
        leading = options.leading / scale;
        lineH = font.lineHeight();
        // Without auto-scaling the first pass is also the last. At the minimum, breakLines splits
        // long words instead of failing, which ensures that the loop ends.
        const bool atMinimum = !options.autoScale || size <= kMinFontSize;
        const bool ok = breakLines(font, text, boxW, options, atMinimum, lines);
        const auto n = static_cast<double>(lines.size());
        textH = n * lineH + (n - 1) * leading;
        double widest = 0;
        for (const Line& l : lines) widest = std::max(widest, lineWidth(l));
        // A box width of zero or less is not checked, but the height is. Text that overflows at
        // the last size is still laid out, with fits false.
        out.fits = ok && textH <= boxH + kEpsilon && (boxWidth <= 0 || widest <= boxW + kEpsilon);
        if (out.fits || atMinimum) {
            if (ok) break;
        }
        // Steps down by one and stops at the minimum: 2.5, 1.5, then 1.
        size = std::max(kMinFontSize, size - 1);
    }
    out.fontSize = size;
    out.lines = static_cast<int>(lines.size());

    double vOffset = 0;
    // Text taller than the box gives a negative offset, so centred text overflows equally above
    // and below.
    if (options.vAlign == VAlign::Center) vOffset = (boxH - textH) / 2;
    if (options.vAlign == VAlign::Bottom) vOffset = boxH - textH;
    bool any = false;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const double w = lineWidth(line);
        double hOffset = 0;
        if (options.hAlign == HAlign::Center) hOffset = (boxW - w) / 2;
        if (options.hAlign == HAlign::Right) hOffset = boxW - w;
        const double top = static_cast<double>(li) * (lineH + leading) + vOffset;
        for (const Placed& p : line) {
            // Characters without a texture have already moved the pen but produce no glyph.
            if (!p.ch->texture) continue;
            Glyph g;
            g.codepoint = p.cp;
            g.texture = p.ch->texture;
            g.line = static_cast<int>(li);
            g.rect = Rect((p.x + p.ch->xOffset + hOffset) * scale, (top + p.ch->yOffset) * scale, p.ch->width * scale,
                          p.ch->height * scale);
            // The first rectangle starts the union; otherwise the default one would count as part
            // of the bounds.
            out.textBounds = any ? out.textBounds.united(g.rect) : g.rect;
            any = true;
            out.glyphs.push_back(std::move(g));
        }
    }
    return out;
}

std::u32string TextLayout::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            cp = b0 & 0x1Fu;
            len = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            cp = b0 & 0x0Fu;
            len = 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            cp = b0 & 0x07u;
            len = 4;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3Fu);
        }
        // Rejects overlong forms, surrogates and values above 0x10FFFF, which the lead byte alone
        // cannot rule out.
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
            ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken sequence is kept. A
            // final E2 82 yields two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string TextLayout::encodeUtf8(std::u32string_view text) {
    std::string out;
    // One byte per character is the least needed; the string grows for longer sequences.
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

}  // namespace rt

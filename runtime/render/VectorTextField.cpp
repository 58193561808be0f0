/*
 * Breaks a UTF-8 text into measured lines and paints them glyph by glyph in an outline font.
 * Setters that affect the line breaks or the measures mark the cached layout dirty; the measuring
 * getters and drawInto call layout(), which rebuilds it when dirty. That cache is mutable, so
 * const calls may write to it. Measuring and drawing resolve the font the same way and add the
 * same advances and kerning, which keeps alignment true to what is painted.
 */
#include "runtime/render/VectorTextField.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/TextLayout.h"
#include "runtime/render/BitmapFilterPainter.h"
#include "runtime/render/BitmapOps.h"
#include "runtime/render/OutlineFontRegistry.h"

namespace rt {

namespace {
// Turns away NaN, infinities and negative sizes. setSize tests each side on its own, so a bad
// width leaves the old width while a good height still takes effect.
bool usable(double v) { return std::isfinite(v) && v >= 0; }
}  // namespace

void VectorTextField::setText(std::string utf8) {
    text_ = std::move(utf8);
    invalidate();
}

void VectorTextField::setDefaultTextFormat(const VectorTextFormat& format) {
    format_ = format;
    // A size that is not finite or is negative becomes 0 before any font is asked for metrics or
    // glyphs; leading may stay negative but must be finite, as it goes into the text height and
    // the baselines.
    if (!std::isfinite(format_.size) || format_.size < 0) format_.size = 0;
    if (!std::isfinite(format_.leading)) format_.leading = 0;
    format_.color &= 0xFFFFFFu;
    invalidate();
}

// No invalidate(): the colour is read at drawing time and has no part in breaks or widths.
void VectorTextField::setTextColor(uint32_t rgb) { format_.color = rgb & 0xFFFFFFu; }

void VectorTextField::setMultiline(bool v) {
    multiline_ = v;
    invalidate();
}

void VectorTextField::setWordWrap(bool v) {
    wordWrap_ = v;
    invalidate();
}

void VectorTextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    invalidate();
}

void VectorTextField::setSize(double width, double height) {
    if (usable(width)) w_ = width;
    if (usable(height)) h_ = height;
    invalidate();
}

bool VectorTextField::hasFont() const {
    return OutlineFontRegistry::shared().resolve(format_.font, format_.bold).font != nullptr;
}

double VectorTextField::lineWidth(const std::u32string& line) const {
    const auto r = OutlineFontRegistry::shared().resolve(format_.font, format_.bold);
    if (!r.font) return 0;
    double w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        w += r.font->glyph(line[i], format_.size, r.embolden).advance;
        // Kerning belongs to a pair, so "abc" adds three advances and two kernings.
        if (i + 1 < line.size()) w += r.font->kerning(line[i], line[i + 1], format_.size);
    }
    return w;
}

void VectorTextField::layout() const {
    if (!dirty_) return;
    // Whatever this method reads from the field must be changed through a setter that calls
    // invalidate(), or the old lines stay in use.
    dirty_ = false;
    lines_.clear();
    const auto r = OutlineFontRegistry::shared().resolve(format_.font, format_.bold);
    const OutlineFont::Metrics m = r.font ? r.font->metrics(format_.size) : OutlineFont::Metrics{};
    ascent_ = m.ascent;
    lineHeight_ = m.ascent + m.descent;

    // Hard breaks first.
    std::vector<std::u32string> paragraphs(1);
    const std::u32string all = TextLayout::decodeUtf8(text_);
    for (size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if (c == U'\r' || c == U'\n') {
            // Steps over the LF of a CR LF pair, which would otherwise add an empty paragraph
            // between the two lines.
            if (c == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    // With auto size the width follows from the text, so there is no fixed width to wrap to.
    const bool wrap = wordWrap_ && multiline_ && autoSize_ == AutoSize::None;
    // A field 100 wide leaves 96 for the text.
    const double room = w_ - 2 * GUTTER;
    for (const std::u32string& p : paragraphs) {
        if (!wrap || lineWidth(p) <= room) {
            lines_.push_back({p, lineWidth(p)});
            continue;
        }
        // Greedy breaks at blanks; a word longer than the room stands on a line of its own.
        std::u32string line;
        size_t pos = 0;
        // The test is <= so that a blank at the very end yields one last empty word: "ab " becomes
        // "ab" and then "ab " again, if that still fits.
        while (pos <= p.size()) {
            size_t end = p.find(U' ', pos);
            if (end == std::u32string::npos) end = p.size();
            const std::u32string word = p.substr(pos, end - pos);
            const std::u32string tryLine = line.empty() ? word : line + U' ' + word;
            // The blank at which a line breaks is dropped from both lines. An empty line takes the
            // word whatever its width, so an overlong word cannot stall the loop.
            if (!line.empty() && lineWidth(tryLine) > room) {
                lines_.push_back({line, lineWidth(line)});
                line = word;
            } else {
                line = tryLine;
            }
            pos = end + 1;
        }
        lines_.push_back({line, lineWidth(line)});
    }
    textWidth_ = 0;
    for (const Line& l : lines_) textWidth_ = std::max(textWidth_, l.width);
    const double n = static_cast<double>(lines_.size());
    // Leading stands between lines only: three lines of height 14 with leading -2 give 42 - 4 =
    // 38. A strongly negative leading could bring the sum below zero, hence the clamp.
    textHeight_ = n * lineHeight_ + std::max(0.0, n - 1) * format_.leading;
    if (textHeight_ < 0) textHeight_ = 0;
}

double VectorTextField::textWidth() const {
    layout();
    return textWidth_;
}

double VectorTextField::textHeight() const {
    layout();
    return textHeight_;
}

int VectorTextField::numLines() const {
    layout();
    return static_cast<int>(lines_.size());
}

double VectorTextField::width() const {
    if (autoSize_ == AutoSize::None) return w_;
    // Rounded up so that a fraction of a unit is not lost: a text 40.3 wide gives 41 + 4 = 45.
    return std::ceil(textWidth()) + 2 * GUTTER;
}

double VectorTextField::height() const {
    if (autoSize_ == AutoSize::None) return h_;
    return std::ceil(textHeight()) + 2 * GUTTER;
}

void VectorTextField::drawInto(Bitmap& target, double tx, double ty) const {
    layout();
    if (target.empty()) return;
    const auto r = OutlineFontRegistry::shared().resolve(format_.font, format_.bold);
    // The text goes into a layer of its own, as large as the target, so that the filters work on
    // the text and not on what the target already holds.
    Bitmap layer(target.width(), target.height(), 0);
    if (r.font) {
        const double inner = width() - 2 * GUTTER;
        for (size_t li = 0; li < lines_.size(); ++li) {
            const Line& line = lines_[li];
            double x = tx + GUTTER;
            if (format_.align == HAlign::Center) x += (inner - line.width) / 2;
            if (format_.align == HAlign::Right) x += inner - line.width;
            const double baseline = ty + GUTTER + static_cast<double>(li) * (lineHeight_ + format_.leading) + ascent_;
            const int by = static_cast<int>(std::lround(baseline));
            for (size_t i = 0; i < line.text.size(); ++i) {
                const OutlineFont::Glyph& g = r.font->glyph(line.text[i], format_.size, r.embolden);
                // Rounds the pen for each glyph but keeps x itself fractional, so rounding errors
                // do not add up: advances of 5.4 place glyphs at 0, 5 and 11, not 0, 5 and 10.
                const int gx = static_cast<int>(std::lround(x)) + g.left;
                const int gy = by - g.top;
                for (int y = 0; y < g.height; ++y) {
                    for (int xx = 0; xx < g.width; ++xx) {
                        const uint8_t c =
                            g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(xx)];
                        // Coverage of 0 to 255 becomes the alpha of the text colour; 51 gives 0.2.
                        if (c) BitmapOps::blendPixel(layer, gx + xx, gy + y, format_.color, c / 255.0);
                    }
                }
                x += g.advance;
                if (i + 1 < line.text.size()) x += r.font->kerning(line.text[i], line.text[i + 1], format_.size);
            }
        }
    }
    BitmapFilterPainter::apply(layer, filters_);
    BitmapOps::drawOver(target, layer);
}

}  // namespace rt

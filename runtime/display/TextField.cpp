/*
 * Keeps a glyph layout that is rebuilt lazily. Setters that affect it ignore equal values and
 * otherwise mark it dirty; layout() then rebuilds it when a render or a query such as textBounds
 * asks. The registry's version is checked too, so a font registered or replaced under the field's
 * name is noticed without a setter call.
 */
#include "runtime/display/TextField.h"

#include <cmath>

#include "runtime/display/RenderContext.h"

namespace rt {

TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     uint32_t color)
    : w_(width),
      h_(height),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFFu) {}

void TextField::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    FontRegistry::shared().registerFont(name, std::move(font));
}

bool TextField::unregisterBitmapFont(const std::string& name) { return FontRegistry::shared().unregisterFont(name); }

std::shared_ptr<BitmapFont> TextField::getBitmapFont(const std::string& name) {
    return FontRegistry::shared().get(name);
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    invalidate();
}

void TextField::setFontName(const std::string& n) {
    if (n == fontName_) return;
    fontName_ = n;
    invalidate();
}

void TextField::setFontSize(double s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    invalidate();
}

void TextField::setHAlign(HAlign a) {
    if (a == options_.hAlign) return;
    options_.hAlign = a;
    invalidate();
}

void TextField::setVAlign(VAlign a) {
    if (a == options_.vAlign) return;
    options_.vAlign = a;
    invalidate();
}

void TextField::setAutoScale(bool v) {
    if (v == options_.autoScale) return;
    options_.autoScale = v;
    invalidate();
}

void TextField::setWordWrap(bool v) {
    if (v == options_.wordWrap) return;
    options_.wordWrap = v;
    invalidate();
}

void TextField::setKerning(bool v) {
    if (v == options_.kerning) return;
    options_.kerning = v;
    invalidate();
}

void TextField::setLeading(double v) {
    if (v == options_.leading) return;
    options_.leading = v;
    invalidate();
}

void TextField::setSize(double width, double height) {
    if (width == w_ && height == h_) return;
    w_ = width;
    h_ = height;
    invalidate();
}

void TextField::setWidth(double v) {
    // Converts a scaled width to a box width: 200 at scaleX 2 makes the box 100 wide and wraps the
    // text to that.
    const double s = std::abs(scaleX());
    setSize(s > 0 ? v / s : v, h_);
}

void TextField::setHeight(double v) {
    const double s = std::abs(scaleY());
    setSize(w_, s > 0 ? v / s : v);
}

const TextLayout& TextField::layout() const {
    const FontRegistry& reg = FontRegistry::shared();
    // The quick path needs both a clean field and an unchanged registry.
    if (!dirty_ && fontVersion_ == reg.version()) return layout_;
    std::shared_ptr<BitmapFont> font = reg.get(fontName_);
    if (!dirty_ && font == font_) {
        fontVersion_ = reg.version();  // other fonts changed, not ours
        return layout_;
    }
    // Holding the font keeps it alive, so the pointer comparison above cannot mistake a new font
    // for the old one.
    font_ = font;
    layout_ = TextLayout();
    // A missing font leaves an empty layout that still counts as up to date, until the registry's
    // version moves.
    if (font) {
        TextLayout::Options o = options_;
        // The size is kept outside options_ and must be copied in here.
        o.fontSize = fontSize_;
        layout_ = TextLayout::arrange(*font, text_, w_, h_, o);
    }
    dirty_ = false;
    fontVersion_ = reg.version();
    ++layoutCount_;
    return layout_;
}

// Bounds are those of the box, whatever the glyphs cover; textBounds gives the glyphs' own.
Rect TextField::getBounds(const DisplayObject* targetSpace) const { return boundsOf({0, 0, w_, h_}, targetSpace); }

void TextField::render(RenderContext& ctx) const {
    const TextLayout& l = layout();
    // Colour is applied while drawing, so changing it costs no new layout.
    const std::array<uint32_t, 4> colors{color_, color_, color_, color_};
    for (const TextLayout::Glyph& g : l.glyphs) ctx.addQuad(g.rect, colors, 1, g.texture);
}

}  // namespace rt

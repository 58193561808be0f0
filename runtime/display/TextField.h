#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/FontRegistry.h"
#include "runtime/display/TextAlign.h"
#include "runtime/display/TextLayout.h"

namespace rt {

// A text in a registered bitmap font inside a box of the field's own size. The glyphs are laid
// out once and kept (the field's cached drawing); any change of text, font, size, box or format
// lays them out again at the next use. A font name that is not registered draws nothing until a
// font of that name is registered.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text = "", std::string fontName = "", double fontSize = 12,
              uint32_t color = 0x000000);
    const char* kind() const override { return "TextField"; }
    const std::string* shownText() const override { return &text_; }

    // The shared font registry's shorthand.
    static void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name);
    static bool unregisterBitmapFont(const std::string& name);
    static std::shared_ptr<BitmapFont> getBitmapFont(const std::string& name);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& n);
    double fontSize() const { return fontSize_; }
    void setFontSize(double s);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { change(color_, rgb & 0xFFFFFFu); }
    HAlign hAlign() const { return options_.hAlign; }
    void setHAlign(HAlign a);
    VAlign vAlign() const { return options_.vAlign; }
    void setVAlign(VAlign a);
    bool autoScale() const { return options_.autoScale; }
    void setAutoScale(bool v);
    bool wordWrap() const { return options_.wordWrap; }
    void setWordWrap(bool v);
    bool kerning() const { return options_.kerning; }
    void setKerning(bool v);
    double leading() const { return options_.leading; }
    void setLeading(double v);

    // The box.
    double boxWidth() const { return w_; }
    double boxHeight() const { return h_; }
    void setSize(double width, double height);
    void setWidth(double v) override;
    void setHeight(double v) override;

    // The glyphs' bounds in the field's space; the size actually used; the line count.
    Rect textBounds() const { return layout().textBounds; }
    double usedFontSize() const { return layout().fontSize; }
    int numLines() const { return layout().lines; }
    const TextLayout& layout() const;
    // How often the glyphs were laid out (each change costs one layout at the next use).
    uint64_t layoutCount() const { return layoutCount_; }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderContext& ctx) const override;

private:
    void invalidate() {
        dirty_ = true;
        markChanged();
    }

    double w_;
    double h_;
    std::string text_;
    std::string fontName_;
    double fontSize_;
    uint32_t color_;
    TextLayout::Options options_;
    mutable TextLayout layout_;
    mutable std::shared_ptr<BitmapFont> font_;
    mutable bool dirty_ = true;
    mutable uint64_t fontVersion_ = 0;
    mutable uint64_t layoutCount_ = 0;
};

}  // namespace rt

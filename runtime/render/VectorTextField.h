#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/FragmentFilter.h"
#include "runtime/display/Rect.h"
#include "runtime/render/VectorTextFormat.h"

namespace rt {

// A text field of the vector display list, as far as the lobby uses one: a text in an embedded
// outline font, drawn with its filters into bitmaps. It is never on screen itself.
//
// Lines break at line feeds and carriage returns (a CR LF pair is one break); with word wrap
// they also break at blanks that would leave the field's width. The text sits inside a gutter
// of 2 units on every side. With auto size the field takes the size of its text (the longest
// line plus the gutters wide, all lines plus the gutters high); without it, it keeps the size
// it is given.
class VectorTextField {
public:
    static constexpr double GUTTER = 2;
    enum class AutoSize { None, Left };

    VectorTextField() = default;

    const std::string& text() const { return text_; }
    void setText(std::string utf8);
    const VectorTextFormat& defaultTextFormat() const { return format_; }
    // The format of the whole text.
    void setDefaultTextFormat(const VectorTextFormat& format);
    uint32_t textColor() const { return format_.color; }
    void setTextColor(uint32_t rgb);
    const std::vector<std::shared_ptr<FragmentFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<FragmentFilter>> filters) { filters_ = std::move(filters); }

    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    void setSize(double width, double height);

    double width() const;
    double height() const;
    // The size of the text itself.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // Whether the format's font is registered (text in an unknown font measures and draws nothing).
    bool hasFont() const;

    // Draws the field with its filters into the bitmap, its origin at (tx, ty).
    void drawInto(Bitmap& target, double tx = 0, double ty = 0) const;

private:
    struct Line {
        std::u32string text;
        double width = 0;
    };
    void invalidate() { dirty_ = true; }
    void layout() const;
    double lineWidth(const std::u32string& line) const;

    std::string text_;
    VectorTextFormat format_;
    std::vector<std::shared_ptr<FragmentFilter>> filters_;
    bool multiline_ = false;
    bool wordWrap_ = false;
    AutoSize autoSize_ = AutoSize::None;
    double w_ = 100;
    double h_ = 100;

    mutable bool dirty_ = true;
    mutable std::vector<Line> lines_;
    mutable double textWidth_ = 0;
    mutable double textHeight_ = 0;
    mutable double ascent_ = 0;
    mutable double lineHeight_ = 0;
};

}  // namespace rt

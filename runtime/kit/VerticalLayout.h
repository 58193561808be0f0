#pragma once
#include "runtime/kit/ListLayout.h"

namespace rt {

// Entries one below the other, gap apart, inside the padding. Horizontally each entry stands
// left, centred or right, or is stretched to the width inside the padding (justify). Entries
// may have heights of their own. When all of them are lower than the view they stand at the
// top, in the middle or at the bottom.
class VerticalLayout : public ListLayout {
public:
    enum class HorizontalAlign { Left, Center, Right, Justify };
    enum class VerticalAlign { Top, Middle, Bottom };

    double gap() const { return gap_; }
    void setGap(double v);
    void setPadding(double all) { setPadding(all, all, all, all); }
    void setPadding(double top, double right, double bottom, double left);
    double paddingTop() const { return top_; }
    double paddingRight() const { return right_; }
    double paddingBottom() const { return bottom_; }
    double paddingLeft() const { return left_; }
    HorizontalAlign horizontalAlign() const { return hAlign_; }
    void setHorizontalAlign(HorizontalAlign a);
    VerticalAlign verticalAlign() const { return vAlign_; }
    void setVerticalAlign(VerticalAlign a);

    double itemWidthFor(double viewWidth) const override;
    Result arrange(const std::vector<Size>& sizes, double viewWidth, double viewHeight) const override;

private:
    double gap_ = 0;
    double top_ = 0, right_ = 0, bottom_ = 0, left_ = 0;
    HorizontalAlign hAlign_ = HorizontalAlign::Justify;
    VerticalAlign vAlign_ = VerticalAlign::Top;
};

}  // namespace rt

/*
 * Stacks entries from top to bottom in one pass, carrying y along, and moves the finished stack
 * down afterwards if the view has height to spare. Width and x depend on the horizontal alignment,
 * and the content size is reported with the padding included. The setters store a value and call
 * changed().
 */
#include "runtime/kit/VerticalLayout.h"

#include <algorithm>
#include <cmath>

#include "runtime/kit/Finite.h"

namespace rt {

void VerticalLayout::setGap(double v) {
    gap_ = finiteOr(v);
    changed();
}

void VerticalLayout::setPadding(double top, double right, double bottom, double left) {
    top_ = finiteOr(top);
    right_ = finiteOr(right);
    bottom_ = finiteOr(bottom);
    left_ = finiteOr(left);
    changed();
}

void VerticalLayout::setHorizontalAlign(HorizontalAlign a) {
    hAlign_ = a;
    changed();
}

void VerticalLayout::setVerticalAlign(VerticalAlign a) {
    vAlign_ = a;
    changed();
}

double VerticalLayout::itemWidthFor(double viewWidth) const {
    // Only Justify imposes a width; -1 stands for none, and arrange() then uses the entry's own.
    return hAlign_ == HorizontalAlign::Justify ? std::max(0.0, viewWidth - left_ - right_) : -1;
}

ListLayout::Result VerticalLayout::arrange(const std::vector<Size>& sizes, double viewWidth, double viewHeight) const {
    Result r;
    const double inner = std::max(0.0, viewWidth - left_ - right_);
    double y = top_;
    double widest = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const double w = hAlign_ == HorizontalAlign::Justify ? inner : sizes[i].width;
        double x = left_;
        // An entry wider than the room sticks out evenly on both sides: room 100 and width 140
        // shift x by -20.
        if (hAlign_ == HorizontalAlign::Center) x += (inner - w) / 2;
        if (hAlign_ == HorizontalAlign::Right) x += inner - w;
        r.rects.emplace_back(x, y, w, sizes[i].height);
        widest = std::max(widest, w);
        y += sizes[i].height;
        // The gap stands between entries only, not after the last.
        if (i + 1 < sizes.size()) y += gap_;
    }
    y += bottom_;
    const double used = y;
    if (used < viewHeight && vAlign_ != VerticalAlign::Top) {
        // used already holds both vertical paddings: a view of 300 with 200 used shifts the stack
        // by 50 for Middle and by 100 for Bottom.
        const double shift = vAlign_ == VerticalAlign::Middle ? (viewHeight - used) / 2 : viewHeight - used;
        for (Rect& rect : r.rects) rect.y += shift;
    }
    r.contentWidth = std::max(viewWidth, widest + left_ + right_);
    // The shift is left out, so a short list still reports the height it needs itself.
    r.contentHeight = used;
    return r;
}

}  // namespace rt

/*
 * Gives a sprite a size of its own: the explicit one when set, otherwise the result of the virtual
 * measure(), worked out on each call and not cached. Sizes are stored unscaled, so width() and
 * height() multiply by the absolute scale and their setters divide by it. Accepted changes end in
 * sizeChanged(), where subclasses can lay out again.
 */
#include "runtime/kit/Control.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
bool usable(double v) { return std::isfinite(v) && v >= 0; }
}  // namespace

void Control::measure(double& width, double& height) const {
    width = 0;
    height = 0;
    // The extent starts at 0: a child from -10 to 30 gives 30, and hidden children count for
    // nothing.
    for (const DisplayObjectPtr& c : children()) {
        if (!c->visible()) continue;
        const Rect r = c->getBounds(this);
        width = std::max(width, r.right());
        height = std::max(height, r.bottom());
    }
}

double Control::actualWidth() const {
    if (explicitWidth_) return *explicitWidth_;
    double w = 0, h = 0;
    measure(w, h);
    return w;
}

double Control::actualHeight() const {
    if (explicitHeight_) return *explicitHeight_;
    double w = 0, h = 0;
    measure(w, h);
    return h;
}

double Control::width() const { return actualWidth() * std::fabs(scaleX()); }
double Control::height() const { return actualHeight() * std::fabs(scaleY()); }

void Control::setWidth(double v) {
    if (!usable(v)) return;
    const double sx = std::fabs(scaleX());
    // A width of 100 at scale -2 stores 50, which width() turns back into 100. At scale 0 the
    // value is stored as it is, to avoid dividing by zero.
    explicitWidth_ = sx > 0 ? v / sx : v;
    sizeChanged();
}

void Control::setHeight(double v) {
    if (!usable(v)) return;
    const double sy = std::fabs(scaleY());
    explicitHeight_ = sy > 0 ? v / sy : v;
    sizeChanged();
}

// Takes unscaled values, unlike setWidth() and setHeight(), and checks each alone: an unusable one
// leaves that side as it was.
void Control::setSize(double width, double height) {
    if (usable(width)) explicitWidth_ = width;
    if (usable(height)) explicitHeight_ = height;
    sizeChanged();
}

void Control::clearExplicitSize() {
    explicitWidth_.reset();
    explicitHeight_.reset();
    sizeChanged();
}

Rect Control::getBounds(const DisplayObject* targetSpace) const {
    const double w = actualWidth(), h = actualHeight();
    // One side above 0 is enough for the control's own rectangle to be used.
    if (w > 0 || h > 0) return boundsOf(Rect(0, 0, w, h), targetSpace);
    return Sprite::getBounds(targetSpace);
}

}  // namespace rt

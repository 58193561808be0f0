#include "runtime/clip/ArtSymbol.h"

#include <algorithm>

namespace rt {

ArtRect ArtRect::united(const ArtRect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const double l = std::min(x, o.x);
    const double t = std::min(y, o.y);
    const double r = std::max(x + width, o.x + o.width);
    const double b = std::max(y + height, o.y + o.height);
    return ArtRect{l, t, r - l, b - t};
}

ArtPlacement ArtChild::placementOn(int frame) const {
    ArtPlacement p = placement;
    for (const auto& [f, key] : keys) {
        if (f > frame) break;
        if (key.x) p.x = *key.x;
        if (key.y) p.y = *key.y;
        if (key.scaleX) p.scaleX = *key.scaleX;
        if (key.scaleY) p.scaleY = *key.scaleY;
        if (key.alpha) p.alpha = *key.alpha;
        if (key.visible) p.visible = *key.visible;
    }
    return p;
}

ArtRect ArtSymbol::boundsOn(int frame) const {
    auto it = bounds.upper_bound(frame);
    if (it != bounds.begin()) return std::prev(it)->second;
    if (shape) return shape->rect;
    return ArtRect{};
}

std::optional<int> ArtSymbol::frameOfLabel(std::string_view label) const {
    auto it = labels.find(label);
    if (it == labels.end()) return std::nullopt;
    return it->second;
}

}  // namespace rt

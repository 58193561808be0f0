/*
 * Answers where a child stands on a given frame, how large a symbol's own art is and whether a
 * point hits it. Placement queries are binary searches over running sums of the keys, which
 * setting a key rebuilds. Bounds and hit queries share one rule: the latest explicit rectangle at
 * or before the frame wins, and the shapes are consulted only when there is none.
 */
#include "runtime/clip/ArtSymbol.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Texture.h"

namespace rt {

ArtRect ArtRect::united(const ArtRect& o) const {
    // When both are empty the result is this rectangle, position included, not a zeroed one.
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const double l = std::min(x, o.x);
    const double t = std::min(y, o.y);
    const double r = std::max(x + width, o.x + o.width);
    const double b = std::max(y + height, o.y + o.height);
    return ArtRect{l, t, r - l, b - t};
}

namespace {

void take(std::optional<double>& to, const std::optional<double>& v) { to = v; }
void take(std::optional<bool>& to, const std::optional<bool>& v) { to = v; }
// The plain targets dereference without a check, so the caller must have tested that the field is
// set.
void take(double& to, const std::optional<double>& v) { to = *v; }
void take(bool& to, const std::optional<bool>& v) { to = *v; }

// The fields the key sets, into a placement or another key.
template <class To>
void apply(To& into, const ArtPlacementKey& k) {
    if (k.x) take(into.x, k.x);
    if (k.y) take(into.y, k.y);
    if (k.scaleX) take(into.scaleX, k.scaleX);
    if (k.scaleY) take(into.scaleY, k.scaleY);
    if (k.rotation) take(into.rotation, k.rotation);
    if (k.alpha) take(into.alpha, k.alpha);
    if (k.visible) take(into.visible, k.visible);
}

}  // namespace

// A key replaces the frame's old one whole, so fields it leaves unset fall back to earlier keys.
// All sums are rebuilt because an early key also alters later ones: with x = 10 on frame 5 and
// alpha = 0.5 on frame 9, the sum for 9 holds both.
void ArtChild::setKey(int frame, const ArtPlacementKey& key) {
    keys_[frame] = key;
    merged_.clear();
    ArtPlacementKey sum;
    for (const auto& [f, k] : keys_) {
        apply(sum, k);
        merged_.emplace_back(f, sum);
    }
}

namespace {

// The first merged key after the frame.
auto keyAfter(const std::vector<std::pair<int, ArtPlacementKey>>& merged, int frame) {
    return std::upper_bound(merged.begin(), merged.end(), frame,
                            [](int f, const std::pair<int, ArtPlacementKey>& m) { return f < m.first; });
}

}  // namespace

ArtPlacement ArtChild::placementBefore(Merged after) const {
    ArtPlacement p = placement;
    // At the beginning no key is in force yet and the base placement stands.
    if (after != merged_.begin()) apply(p, std::prev(after)->second);
    return p;
}

ArtPlacement ArtChild::placementOn(int frame) const { return placementBefore(keyAfter(merged_, frame)); }

std::optional<std::pair<ArtPlacement, ArtPlacement>> ArtChild::placementChange(int from, int to) const {
    const Merged a = keyAfter(merged_, from), b = keyAfter(merged_, to);
    // With keys on 5 and 9, frames 5 and 8 both find the key on 9, so there is no change; frames 8
    // and 9 find different positions.
    if (a == b) return std::nullopt;
    return std::pair{placementBefore(a), placementBefore(b)};
}

bool ArtChild::keyedBetween(int from, int to) const {
    // The same key in force on both frames: the same placement.
    return keyAfter(merged_, std::min(from, to)) != keyAfter(merged_, std::max(from, to));
}

ArtRect ArtSymbol::boundsOn(int frame) const {
    auto it = bounds.upper_bound(frame);
    if (it != bounds.begin()) return std::prev(it)->second;
    ArtRect r;
    for (const ArtShape& s : shapes) r = r.united(s.extent());
    return r;
}

ArtRect ArtShape::extent() const {
    ArtRect r = rect;
    if (type == Type::Polygon || type == Type::Polyline) {
        if (points.empty()) return {};
        // Starting from the first point rather than zero keeps the origin out of the box.
        double l = points[0].x, t = points[0].y, rr = l, b = t;
        for (const ArtPoint& p : points) {
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            rr = std::max(rr, p.x);
            b = std::max(b, p.y);
        }
        r = ArtRect{l, t, rr - l, b - t};
    }
    if (stroke && type != Type::Image) {
        // Half the stroke falls outside each edge: a 10 by 10 box at 0, 0 with width 4 becomes 14
        // by 14 at -2, -2.
        const double h = stroke->width / 2;
        r = ArtRect{r.x - h, r.y - h, r.width + 2 * h, r.height + 2 * h};
    }
    return r;
}

std::optional<ArtRect> ArtShape::imageBox() const {
    // The size checks also keep the divisions below from dividing by zero.
    if (!texture || rect.isEmpty() || texture->width() <= 0 || texture->height() <= 0) return std::nullopt;
    const Rect dr = texture->drawRect();
    const double sx = rect.width / texture->width(), sy = rect.height / texture->height();
    return ArtRect{rect.x + dr.x * sx, rect.y + dr.y * sy, dr.width * sx, dr.height * sy};
}

std::optional<int> ArtSymbol::frameOfLabel(std::string_view label) const {
    auto it = labels.find(label);
    if (it == labels.end()) return std::nullopt;
    return it->second;
}

}  // namespace rt

namespace rt {

namespace {

double segmentDistance(const ArtPoint& a, const ArtPoint& b, double px, double py) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The projection of the point along the segment, 0 at a and 1 at b; a segment of no length
    // uses a. Clamping makes points past an end measure to that end: from (0,0)-(10,0), the point
    // (13,4) gives t = 1.3, then 1, and distance 5.
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

}  // namespace

bool ArtShape::contains(double px, double py) const {
    const double half = stroke ? stroke->width / 2 : 0;
    switch (type) {
        case Type::Image: return rect.contains(px, py);
        case Type::Rect: return extent().contains(px, py);
        case Type::Ellipse: {
            const double rx = rect.width / 2 + half, ry = rect.height / 2 + half;
            if (rx <= 0 || ry <= 0) return false;
            // Scaled by the radii, the ellipse becomes a unit circle around its centre.
            const double nx = (px - rect.x - rect.width / 2) / rx, ny = (py - rect.y - rect.height / 2) / ry;
            return nx * nx + ny * ny <= 1;
        }
        case Type::Polygon:
        case Type::Polyline: {
            const size_t n = points.size();
            if (n < 2) return false;
            const size_t edges = type == Type::Polygon ? n : n - 1;
            for (size_t i = 0; i < edges; ++i) {
                // The half-unit minimum lets thin or unstroked outlines be hit. The modulo closes
                // a polygon; a polyline stops one edge earlier and never wraps.
                if (segmentDistance(points[i], points[(i + 1) % n], px, py) <= std::max(half, 0.5)) return true;
            }
            if (type == Type::Polyline || !fill) return false;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const ArtPoint& a = points[i];
                const ArtPoint& b = points[j];
                // Each edge crossed to the right of the point flips the result, so an odd count
                // means inside. The first test skips horizontal edges, whose division would be by
                // zero.
                if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside;
        }
    }
    return false;
}

bool ArtSymbol::hitOn(int frame, double px, double py) const {
    auto it = bounds.upper_bound(frame);
    // An empty rectangle contains nothing, so while it is in force no point hits, whatever the
    // shapes draw.
    if (it != bounds.begin()) return std::prev(it)->second.contains(px, py);
    return std::any_of(shapes.begin(), shapes.end(), [&](const ArtShape& s) { return s.contains(px, py); });
}

}  // namespace rt

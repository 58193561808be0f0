/*
 * Plain rectangle arithmetic on a corner and a size, from which the right and bottom edges are
 * worked out on each call.
 */
#pragma once
#include <algorithm>

#include "runtime/display/Point.h"

namespace rt {

// An axis-aligned rectangle: x, y is the top-left corner.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rect() = default;
    Rect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Left and top edges count as inside, right and bottom do not: with x 0 and width 10, 0 is in
    // and 10 is out, so adjoining rectangles never share a point.
    bool contains(const Point& p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    bool operator==(const Rect& o) const = default;

    // Smallest rectangle holding both; an empty rectangle still counts with its position.
    Rect united(const Rect& o) const {
        // {0, 0, 0, 0} united with {10, 10, 5, 5} gives {0, 0, 15, 15}, so a running union must
        // start from its first real rectangle.
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    // Overlap of both; zero-sized when they do not meet.
    Rect intersected(const Rect& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch count as not meeting.
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    // Needs at least one point, since pts[0] is read before count is looked at.
    static Rect fromPoints(const Point* pts, int count) {
        double l = pts[0].x, t = pts[0].y, r = l, b = t;
        for (int i = 1; i < count; ++i) {
            l = std::min(l, pts[i].x);
            t = std::min(t, pts[i].y);
            r = std::max(r, pts[i].x);
            b = std::max(b, pts[i].y);
        }
        return {l, t, r - l, b - t};
    }
};

}  // namespace rt

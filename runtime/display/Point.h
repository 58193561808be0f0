#pragma once
#include <cmath>

namespace rt {

// A position or a vector in some display object's coordinate space.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double f) const { return {x * f, y * f}; }
    bool operator==(const Point& o) const = default;
    double length() const { return std::hypot(x, y); }
};

}  // namespace rt

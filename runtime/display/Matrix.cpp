/*
 * Holds the matrix operations that need more than one line: rotation, inversion and bounds.
 */
#include "runtime/display/Matrix.h"

#include <cmath>

namespace rt {

Matrix Matrix::rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix Matrix::inverted() const {
    const double det = determinant();
    // A flattened transform has no inverse; this result sends every point to (-tx, -ty) and avoids
    // dividing by zero.
    if (det == 0) return {0, 0, 0, 0, -tx, -ty};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::transformBounds(const Rect& r) const {
    // All four corners are needed, since rotation can make any of them the outermost.
    const Point pts[4] = {transform({r.x, r.y}), transform({r.right(), r.y}), transform({r.x, r.bottom()}),
                          transform({r.right(), r.bottom()})};
    return Rect::fromPoints(pts, 4);
}

}  // namespace rt

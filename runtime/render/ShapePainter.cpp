/*
 * Fills and strokes vector outlines with smoothed edges. Both fill and stroke move their outlines
 * into bitmap pixels, have maskFor mark which of the 16 sample points in a pixel lie inside, and
 * let paintMask blend the colour or gradient in proportion to the samples hit. One mask gathers
 * the outlines of a call before any colour is laid down, so overlapping parts are blended once and
 * a half-transparent shape gets no darker patches. rectangle and ellipse just build outlines for
 * these two.
 */
#include "runtime/render/ShapePainter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

// The 16 samples fill the uint16_t of a mask entry exactly, so a larger value needs a wider type
// there.
constexpr int kSub = 4;  // samples along each axis of a pixel

struct Rgba {
    double r, g, b, a;
};

Rgba fromRgb(uint32_t rgb, double a) {
    return {static_cast<double>((rgb >> 16) & 0xFF) / 255, static_cast<double>((rgb >> 8) & 0xFF) / 255,
            static_cast<double>(rgb & 0xFF) / 255, a};
}

// A 0 to 1 value as a byte.
uint8_t unitToByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Segments enough that a curve of this radius (in pixels) looks round.
int arcSteps(double radiusPx) { return std::clamp(static_cast<int>(std::ceil(radiusPx * 0.8)), 4, 64); }

}  // namespace

ShapePainter::Path ShapePainter::rectangle(const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (radius <= 0) return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
    Path p;
    const int steps = arcSteps(radius * 2);
    const Point centres[4] = {{r.right() - radius, r.y + radius},
                              {r.right() - radius, r.bottom() - radius},
                              {r.x + radius, r.bottom() - radius},
                              {r.x + radius, r.y + radius}};
    // Starts at the top right with an angle of −90 degrees, which points up because y grows
    // downwards, and goes round clockwise. Both ends of an arc are included; the straight sides
    // are the joins from one arc's end to the next one's start.
    for (int corner = 0; corner < 4; ++corner) {
        const double start = -std::numbers::pi / 2 + corner * std::numbers::pi / 2;
        for (int i = 0; i <= steps; ++i) {
            const double a = start + (std::numbers::pi / 2) * i / steps;
            p.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
    return p;
}

ShapePainter::Path ShapePainter::ellipse(const Rect& r) {
    Path p;
    const double rx = r.width / 2, ry = r.height / 2;
    const int steps = 4 * arcSteps(std::max(rx, ry) * 2);
    // The starting point is not repeated, since addPath joins the last point to the first. Radii
    // 20 and 10 give 4 · 32 = 128 points.
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * std::numbers::pi * i / steps;
        p.push_back({r.x + rx + rx * std::cos(a), r.y + ry + ry * std::sin(a)});
    }
    return p;
}

ShapePainter::Path ShapePainter::toPixels(const Path& p) const {
    Path out;
    out.reserve(p.size());
    for (const Point& q : p) out.push_back(toPixels_.transform(q));
    return out;
}

ShapePainter::Mask ShapePainter::maskFor(const std::vector<Path>& paths) const {
    Mask m;
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (const Path& p : paths) {
        for (const Point& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            r = std::max(r, q.x);
            b = std::max(b, q.y);
        }
    }
    // Without points l stays above r, and an outline with no width or no height covers nothing;
    // the mask then goes back before it is given a size.
    if (!(l < r) || !(t < b)) return m;
    m.x0 = std::max(0, static_cast<int>(std::floor(l)));
    m.y0 = std::max(0, static_cast<int>(std::floor(t)));
    const int x1 = std::min(bmp_.width(), static_cast<int>(std::ceil(r)));
    const int y1 = std::min(bmp_.height(), static_cast<int>(std::ceil(b)));
    if (x1 <= m.x0 || y1 <= m.y0) return m;
    m.width = x1 - m.x0;
    m.height = y1 - m.y0;
    m.bits.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height), 0);
    for (const Path& p : paths) addPath(m, p);
    return m;
}

// Non-zero winding along each sample row; samples inside get their bit set, so that several
// outlines painted into one mask make their union.
void ShapePainter::addPath(Mask& m, const Path& p) const {
    const size_t n = p.size();
    if (n < 3 || m.width <= 0) return;
    struct Crossing {
        double x;
        int dir;
    };
    // Only the sample rows the outline spans can cross it: a stroke adds many small outlines.
    double top = p[0].y, bottom = p[0].y;
    for (const Point& q : p) {
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    const int rows = m.height * kSub;
    // Rounded outwards, as the edge test below decides exactly. The limits stay doubles until they
    // are clamped, because an outline far outside the bitmap could give rows that do not fit an
    // int.
    const double firstRow = std::floor((top - m.y0) * kSub - 0.5);
    const double endRow = std::ceil((bottom - m.y0) * kSub + 0.5);
    if (!(firstRow < rows) || !(endRow > 0)) return;
    const int rowBegin = static_cast<int>(std::max(0.0, firstRow));
    const int rowEnd = static_cast<int>(std::min(static_cast<double>(rows), endRow));
    std::vector<Crossing> xs;
    for (int row = rowBegin; row < rowEnd; ++row) {
        const double y = m.y0 + (row + 0.5) / kSub;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const Point& a = p[i];
            const Point& c = p[(i + 1) % n];
            if (a.y == c.y) continue;
            const bool down = c.y > a.y;
            const double lo = down ? a.y : c.y, hi = down ? c.y : a.y;
            // Half-open, so that a corner between two edges counts once: with one edge from y 1 to
            // 2 and the next from 2 to 3, a sample at 2 crosses only the second. Two crossings
            // there would spoil the winding to the right of it.
            if (y < lo || y >= hi) continue;
            xs.push_back({a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y), down ? 1 : -1});
        }
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end(), [](const Crossing& u, const Crossing& v) { return u.x < v.x; });
        const int py = row / kSub;
        const auto rowBit = static_cast<unsigned>((row % kSub) * kSub);
        uint16_t* line = m.bits.data() + static_cast<size_t>(py) * static_cast<size_t>(m.width);
        int winding = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            winding += xs[k].dir;
            if (winding == 0) continue;
            // Samples at x = x0 + (s + 0.5) / kSub inside [xs[k], xs[k+1]).
            const double from = (xs[k].x - m.x0) * kSub - 0.5, to = (xs[k + 1].x - m.x0) * kSub - 0.5;
            // Crossings at 1.3 and 2.6 with x0 = 0 give from = 4.7 and to = 9.9, so samples 5 to 9
            // are set: three in pixel 1 and two in pixel 2.
            const int s0 = std::max(0, static_cast<int>(std::ceil(from)));
            const int s1 = std::min(m.width * kSub, static_cast<int>(std::ceil(to)));
            for (int s = s0; s < s1; ++s)
                line[s / kSub] =
                    static_cast<uint16_t>(line[s / kSub] | (1u << (rowBit + static_cast<unsigned>(s % kSub))));
        }
    }
}

void ShapePainter::paintMask(const Mask& m, const Paint& paint) {
    if (m.width <= 0) return;
    const bool gradient = paint.gradient.size() >= 2;
    const Matrix back = toPixels_.inverted();
    const double rad = paint.angle * std::numbers::pi / 180;
    const double dx = std::cos(rad), dy = std::sin(rad);
    // How far the box reaches along the gradient's direction, so that t runs from 0 at one extreme
    // of the box to 1 at the other. A 200 by 100 box has a span of 200 at angle 0 and about 212 at
    // 45 degrees.
    const double span = std::abs(paint.box.width * dx) + std::abs(paint.box.height * dy);
    const Point centre{paint.box.x + paint.box.width / 2, paint.box.y + paint.box.height / 2};
    const Rgba flat = fromRgb(paint.color, paint.alpha);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const uint16_t bits =
                m.bits[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)];
            if (bits == 0) continue;
            const double cover = std::popcount(bits) / static_cast<double>(kSub * kSub);
            Rgba s = flat;
            if (gradient) {
                // Back in the shape's own coordinates, where the box is given, so the gradient
                // turns and scales with the shape.
                const Point local = back.transform({m.x0 + x + 0.5, m.y0 + y + 0.5});
                const double t =
                    span > 0
                        ? std::clamp(((local.x - centre.x) * dx + (local.y - centre.y) * dy) / span + 0.5, 0.0, 1.0)
                        : 0.0;
                const auto& g = paint.gradient;
                // The search ends at the last pair, so i + 1 stays valid when t is past the last
                // stop; w is then clamped to 1.
                size_t i = 0;
                while (i + 2 < g.size() && t > g[i + 1].at) ++i;
                const double w = g[i + 1].at > g[i].at ? std::clamp((t - g[i].at) / (g[i + 1].at - g[i].at), 0.0, 1.0)
                                                       : (t >= g[i + 1].at ? 1.0 : 0.0);
                const Rgba a = fromRgb(g[i].color, g[i].alpha), b = fromRgb(g[i + 1].color, g[i + 1].alpha);
                s = {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w,
                     (a.a + (b.a - a.a) * w) * paint.alpha};
            }
            s.a *= cover;
            if (s.a <= 0) continue;
            const int px = m.x0 + x, py = m.y0 + y;
            const uint32_t dst = bmp_.pixel(px, py);
            const Rgba d = {static_cast<double>((dst >> 16) & 0xFF) / 255, static_cast<double>((dst >> 8) & 0xFF) / 255,
                            static_cast<double>(dst & 0xFF) / 255, static_cast<double>(dst >> 24) / 255};
            // The colours are not premultiplied, so mix divides by the resulting alpha. Red at 0.5
            // over opaque blue gives a = 1 with red and blue at 0.5 each; over a clear pixel the
            // source colour comes out unchanged with a = 0.5.
            const double a = s.a + d.a * (1 - s.a);
            auto mix = [&](double sc, double dc) { return a > 0 ? (sc * s.a + dc * d.a * (1 - s.a)) / a : 0; };
            bmp_.setPixel(px, py,
                          (uint32_t{unitToByte(a)} << 24) | (uint32_t{unitToByte(mix(s.r, d.r))} << 16) |
                              (uint32_t{unitToByte(mix(s.g, d.g))} << 8) | unitToByte(mix(s.b, d.b)));
        }
    }
}

void ShapePainter::fill(const std::vector<Path>& outlines, const Paint& paint) {
    std::vector<Path> px;
    px.reserve(outlines.size());
    // Outlines join the mask one at a time, so an inner outline wound the other way does not cut a
    // hole in another; windings cancel only within a single path.
    for (const Path& p : outlines) px.push_back(toPixels(p));
    paintMask(maskFor(px), paint);
}

void ShapePainter::stroke(const Path& path, bool closed, double width, const Paint& paint) {
    if (path.size() < 2 || !(width > 0)) return;
    const Path px = toPixels(path);
    // The width in pixels along each axis of the matrix; a stroke keeps its width as it turns.
    const double scale = std::sqrt(std::abs(toPixels_.determinant()));
    const double half = width * scale / 2;
    std::vector<Path> parts;
    const size_t n = px.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Point& a = px[i];
        const Point& b = px[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Two equal neighbouring points have no direction to divide out; their discs still mark
        // the spot.
        if (len <= 0) continue;
        const double nx = -(b.y - a.y) / len * half, ny = (b.x - a.x) / len * half;
        parts.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    }
    const int steps = 4 * arcSteps(half);
    // A disc at each point rounds the ends and fills the wedge left open between two boxes at a
    // bend.
    for (const Point& c : px) {
        Path disc;
        for (int i = 0; i < steps; ++i) {
            const double ang = 2 * std::numbers::pi * i / steps;
            disc.push_back({c.x + half * std::cos(ang), c.y + half * std::sin(ang)});
        }
        parts.push_back(std::move(disc));
    }
    paintMask(maskFor(parts), paint);
}

}  // namespace rt

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/render/ShapePainter.h"

namespace {

using rt::Point;
using rt::Rect;
using rt::ShapePainter;

int alphaAt(const rt::Bitmap& b, int x, int y) { return static_cast<int>(b.pixel(x, y) >> 24); }

// Coverage in sixteenths as the painter stores it: round(n / 16 * 255).
int sixteenths(int n) { return static_cast<int>(std::lround(n / 16.0 * 255)); }

ShapePainter::Paint opaque(uint32_t rgb = 0xFFFFFF) {
    ShapePainter::Paint p;
    p.color = rgb;
    return p;
}

struct Probe {
    int x, y;
    int samples;  // of the pixel's 16 inside
};

TEST(ShapePainterTest, FillsCoverTheSamplesInsideTheirOutlines) {
    // Edges on quarter pixels, so each pixel's coverage is known exactly; several outlines of one
    // fill far apart from each other each paint their own rows and columns.
    struct Case {
        std::string what;
        std::vector<Rect> outlines;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"a whole pixel", {Rect(2, 3, 1, 1)}, {{2, 3, 16}, {1, 3, 0}, {3, 3, 0}, {2, 2, 0}, {2, 4, 0}}},
        {"half a pixel's rows", {Rect(1, 1.25, 2, 0.5)}, {{1, 1, 8}, {2, 1, 8}, {1, 0, 0}, {1, 2, 0}}},
        {"a quarter of the columns", {Rect(4.75, 0, 0.25, 2)}, {{4, 0, 4}, {4, 1, 4}, {5, 0, 0}}},
        {"the last rows of the bitmap", {Rect(0, 9.5, 3, 0.5)}, {{0, 9, 8}, {2, 9, 8}, {0, 8, 0}}},
        {"running past every edge", {Rect(-5, -5, 30, 30)}, {{0, 0, 16}, {9, 9, 16}, {5, 0, 16}}},
        {"outlines at the top and the bottom",
         {Rect(0, 0, 1, 1), Rect(8, 9, 1, 1)},
         {{0, 0, 16}, {8, 9, 16}, {4, 4, 0}, {0, 9, 0}, {8, 0, 0}}},
        {"overlapping outlines painted once",
         {Rect(1, 1, 2, 2), Rect(2, 2, 2, 2)},
         {{2, 2, 16}, {1, 1, 16}, {3, 3, 16}, {1, 3, 0}}},
    };
    for (const Case& c : cases) {
        rt::Bitmap b(10, 10, 0);
        ShapePainter painter(b, rt::Matrix());
        std::vector<ShapePainter::Path> paths;
        for (const Rect& r : c.outlines) paths.push_back(ShapePainter::rectangle(r));
        painter.fill(paths, opaque());
        for (const Probe& p : c.probes)
            EXPECT_EQ(alphaAt(b, p.x, p.y), sixteenths(p.samples)) << c.what << " at " << p.x << "," << p.y;
    }
}

TEST(ShapePainterTest, OutlinesOutsideTheBitmapPaintNothing) {
    const std::vector<Rect> outside = {Rect(0, -4, 10, 3), Rect(0, 11, 10, 3), Rect(-4, 0, 3, 10), Rect(11, 0, 3, 10)};
    for (const Rect& r : outside) {
        rt::Bitmap b(10, 10, 0);
        ShapePainter painter(b, rt::Matrix());
        painter.fill({ShapePainter::rectangle(r)}, opaque());
        painter.stroke(ShapePainter::rectangle(r), true, 1, opaque());
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) ASSERT_EQ(b.pixel(x, y), 0u) << r.x << "," << r.y << " at " << x << "," << y;
    }
}

TEST(ShapePainterTest, AStrokeCoversItsLineAndLeavesTheInsideClear) {
    // A rounded square stroked 2 wide at twice the size: a band about its outline, scaled.
    rt::Bitmap b(60, 60, 0);
    ShapePainter painter(b, rt::Matrix::scaling(2, 2));
    painter.stroke(ShapePainter::rectangle(Rect(5, 5, 20, 20), 4), true, 2, opaque(0x00FF00));
    const std::vector<Probe> probes = {
        {30, 10, 16},  // on the top side (y 5 is pixel row 10)
        {30, 49, 16},  // on the bottom side
        {10, 30, 16},  // on the left side
        {49, 30, 16},  // on the right side
        {30, 30, 0},   // the middle
        {30, 5, 0},    // above the band
        {30, 55, 0},   // below it
        {9, 9, 0},     // inside the rounded corner's cut
    };
    for (const Probe& p : probes) EXPECT_EQ(alphaAt(b, p.x, p.y), sixteenths(p.samples)) << p.x << "," << p.y;
    EXPECT_EQ(b.pixel(30, 10) & 0xFFFFFF, 0x00FF00u);
}

TEST(ShapePainterTest, AnOpenPolylineHasRoundEndsOnly) {
    rt::Bitmap b(40, 20, 0);
    ShapePainter painter(b, rt::Matrix());
    const ShapePainter::Path line = {{5, 15}, {20, 3}, {35, 15}};
    painter.stroke(line, false, 4, opaque());
    EXPECT_EQ(alphaAt(b, 12, 9), 255);  // along the first segment
    EXPECT_EQ(alphaAt(b, 4, 14), 255);  // the round end before its start
    EXPECT_EQ(alphaAt(b, 1, 15), 0);    // past the end
    // Open: nothing joins the last point back to the first.
    EXPECT_EQ(alphaAt(b, 20, 15), 0);
}

}  // namespace

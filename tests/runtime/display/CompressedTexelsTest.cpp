/*
 * Checks that a bitmap stored as compressed texels gives back, for a requested rectangle, the same
 * texels as the rasterizer's direct conversion of that rectangle. The direct route is the
 * reference, so no expected picture is written out by hand. A second test bounds the stored size
 * of clear and single-coloured pictures and tries an empty bitmap.
 */
#include "runtime/display/CompressedTexels.h"

#include <gtest/gtest.h>

#include "runtime/display/DrawListRasterizer.h"

namespace {

// Not a multiple of the tile on either side; its left part clear, the rest every texel its own.
rt::Bitmap picture() {
    rt::Bitmap b(150, 97, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 70; x < b.width(); ++x) {
            const uint32_t a = (x * y) % 3 == 0 ? 90 : 255;
            b.setPixel(x, y, (a << 24) | static_cast<uint32_t>((x * 5) << 16 | (y * 2) << 8 | ((x + y) & 0xFF)));
        }
    return b;
}

TEST(CompressedTexels, AnyRectangleComesBackAsTheSameTexelsTheBitmapHolds) {
    const rt::Bitmap b = picture();
    const rt::CompressedTexels stored(b);
    EXPECT_TRUE(stored.valid());
    EXPECT_EQ(stored.width(), 150);
    EXPECT_EQ(stored.height(), 97);
    const struct {
        const char* what;
        int x, y, w, h;
    } cases[] = {
        {"the whole", 0, 0, 150, 97},
        {"within one tile", 70, 3, 20, 10},
        {"across four tiles", 50, 50, 40, 30},
        {"the edge tiles' short rows and columns", 120, 60, 30, 37},
        {"in the clear part only", 2, 2, 60, 60},
        {"one texel", 149, 96, 1, 1},
        {"partly outside", 140, -5, 30, 20},
        {"wholly outside", 200, 10, 5, 5},
        {"empty", 10, 10, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rectangles that reach outside are compared after clamping: 140, -5, 30 x 20 leaves
        // columns 140 to 149 and rows 0 to 14, which is 150 texels.
        EXPECT_EQ(stored.cut(c.x, c.y, c.w, c.h), rt::DrawListRasterizer::fromBitmap(b, c.x, c.y, c.w, c.h));
    }
}

TEST(CompressedTexels, ClearTilesTakeNoBytesAndFlatOnesFew) {
    EXPECT_EQ(rt::CompressedTexels(rt::Bitmap(300, 200, 0)).bytes(), 0u);
    const rt::CompressedTexels flat(rt::Bitmap(256, 256, 0xFF3366CCu));
    EXPECT_GT(flat.bytes(), 0u);
    // Raw texels would take 262144 bytes, so the limit is a fiftieth of that, 5242 bytes.
    EXPECT_LT(flat.bytes(), size_t{256} * 256 * 4 / 50);
    EXPECT_EQ(flat.cut(100, 100, 2, 1), (std::vector<uint32_t>{0xFF3366CCu, 0xFF3366CCu}));
    const rt::CompressedTexels none{rt::Bitmap()};
    EXPECT_EQ(none.width(), 0);
    EXPECT_TRUE(none.cut(0, 0, 4, 4).empty());
}

}  // namespace

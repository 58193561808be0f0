/*
 * Packs bitmaps of different shapes and unpacks them again, expecting the same size and bytes. A
 * second test bounds the packed size, so that a packing that merely stores all the pixels would
 * fail.
 */
#include "runtime/render/PackedBitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(PackedBitmapTest, UnpackedItIsTheSameBitmapToTheByte) {
    struct Case {
        std::string what;
        int width, height;
        std::function<void(rt::Bitmap&)> paint;
    };
    const std::vector<Case> cases = {
        {"all clear", 30, 20, [](rt::Bitmap&) {}},
        {"all opaque", 7, 5, [](rt::Bitmap& b) { b.fill(0xFF102030); }},
        {"no pixels at all", 0, 0, [](rt::Bitmap&) {}},
        {"one pixel", 1, 1, [](rt::Bitmap& b) { b.setPixel(0, 0, 0x80FFFFFF); }},
        {"the first and the last pixel", 9, 4,
         [](rt::Bitmap& b) {
             // The corners leave a single clear stretch between them and none before or after.
             b.setPixel(0, 0, 0xFF0000FF);
             b.setPixel(8, 3, 0x01000001);
         }},
        {"a colour without alpha is no clear pixel", 4, 4, [](rt::Bitmap& b) { b.setPixel(2, 1, 0x00FF0000); }},
        {"a line across a wide box, over rows", 50, 12,
         [](rt::Bitmap& b) {
             // Steps down a row after five pixels, using rows 0 to 9 and leaving two clear. Each
             // pixel has its own colour, so one put back in the wrong place shows.
             for (int x = 0; x < 50; ++x) b.setPixel(x, (x / 5) % 12, 0xFF000000u | static_cast<uint32_t>(x));
         }},
        {"clear and painted pixels by turns", 11, 3,
         [](rt::Bitmap& b) {
             // Odd rows start at x = 1. With an odd width the turns also continue over the row
             // ends, so no two neighbours in storage order are alike.
             for (int y = 0; y < 3; ++y)
                 for (int x = (y % 2); x < 11; x += 2) b.setPixel(x, y, 0xC0C0C0C0);
         }},
    };
    for (const Case& c : cases) {
        rt::Bitmap b(c.width, c.height, 0);
        c.paint(b);
        const rt::PackedBitmap packed(b);
        const rt::Bitmap back = packed.unpack();
        EXPECT_EQ(back.width(), c.width) << c.what;
        EXPECT_EQ(back.height(), c.height) << c.what;
        // Compares the stored pixels, so even the colour of a pixel with zero alpha must survive.
        EXPECT_EQ(back.rgba(), b.rgba()) << c.what;
    }
}

TEST(PackedBitmapTest, ClearPixelsTakeNoRoom) {
    rt::Bitmap b(400, 200, 0);
    // The painted row takes 1600 bytes, and the limit below is 1668, against 320000 for the whole
    // bitmap at four bytes a pixel.
    for (int x = 0; x < 400; ++x) b.setPixel(x, 100, 0xFFFFFFFF);
    const rt::PackedBitmap packed(b);
    // The row of 400 painted pixels and a few counts, not the 80000 pixels.
    EXPECT_LT(packed.bytes(), 401u * 4 + 64);
    EXPECT_EQ(packed.unpack().pixel(399, 100), 0xFFFFFFFFu);
    // The pixel just below the end of the painted row: a run one row too long would colour it.
    EXPECT_EQ(packed.unpack().pixel(399, 101), 0u);
}

}  // namespace

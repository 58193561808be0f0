/*
 * Paints small bitmaps with gradients, channel copies, blurs and filters, then reads back single
 * pixels whose values can be worked out by hand. Gradient checks allow a small tolerance for
 * sampling and rounding, while blur and filter checks look at points on either side of an edge.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/render/BitmapFilterPainter.h"
#include "runtime/render/BitmapOps.h"
#include "runtime/render/GradientPainter.h"

namespace {

uint8_t red(uint32_t argb) { return static_cast<uint8_t>((argb >> 16) & 0xFF); }
uint8_t alpha(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }

TEST(GradientPainterTest, SpreadModesDecideWhatLiesBeyondTheBox) {
    // A box half the bitmap's width: past its end pad holds, repeat starts over, reflect runs back.
    struct Case {
        rt::GradientPainter::Spread spread;
        // The box is 100 wide, so x = 150 is 1.5 boxes in. Pad stays at the end, 255; repeat gives
        // 0.5 and reflect 2 - 1.5 = 0.5, both about 128.
        int atThreeQuarters;  // red at x = 150 of 200
    };
    const Case cases[] = {{rt::GradientPainter::Spread::Pad, 255},
                          {rt::GradientPainter::Spread::Repeat, 128},
                          {rt::GradientPainter::Spread::Reflect, 128}};
    for (const Case& c : cases) {
        rt::Bitmap b(200, 4, 0);
        const rt::Matrix box = rt::GradientPainter::createGradientBox(100, 4);
        ASSERT_TRUE(rt::GradientPainter::fill(b, rt::Rect(0, 0, 200, 4), rt::GradientPainter::Type::Linear,
                                              {0x000000, 0xFF0000}, {1, 1}, {0, 255}, box, c.spread));
        EXPECT_NEAR(red(b.pixel(150, 2)), c.atThreeQuarters, 3) << static_cast<int>(c.spread);
        EXPECT_NEAR(red(b.pixel(50, 2)), 128, 3);
    }
    rt::Bitmap b(10, 10, 0);
    // One colour and one ratio against two alphas: lists of unequal length are refused.
    EXPECT_FALSE(rt::GradientPainter::fill(b, rt::Rect(0, 0, 10, 10), rt::GradientPainter::Type::Linear, {0}, {1, 1},
                                           {0}, rt::GradientPainter::createGradientBox(10, 10)));
}

TEST(GradientPainterTest, ATurnedBoxRunsTheGradientDownwards) {
    rt::Bitmap b(10, 100, 0);
    // A quarter turn makes the gradient follow y. Row 2 is about 2.5 percent down, a red near 6,
    // and row 97 about 97.5 percent, near 249.
    rt::GradientPainter::fill(b, rt::Rect(0, 0, 10, 100), rt::GradientPainter::Type::Linear, {0x000000, 0xFF0000},
                              {1, 1}, {0, 255}, rt::GradientPainter::createGradientBox(10, 100, std::numbers::pi / 2));
    EXPECT_LT(red(b.pixel(5, 2)), 10);
    EXPECT_GT(red(b.pixel(5, 97)), 245);
    // Across a row the colour must not change, or the turn would be off.
    EXPECT_EQ(red(b.pixel(0, 50)), red(b.pixel(9, 50)));
}

TEST(BitmapOpsTest, ChannelCopiesStayInsideBothBitmaps) {
    rt::Bitmap dst(4, 4, 0xFF000000);
    rt::Bitmap src(3, 3, 0x00AB0000);
    // The 10 by 10 area is cut to the 3 by 3 source and then to the 2 by 2 pixels left from (2,2)
    // on. So (3,3) takes the source's red, AB, as its alpha, and (1,1) is untouched.
    rt::BitmapOps::copyChannel(dst, src, 0, 0, 10, 10, 2, 2, rt::BitmapOps::Channel::Red,
                               rt::BitmapOps::Channel::Alpha);
    EXPECT_EQ(alpha(dst.pixel(3, 3)), 0xABu);
    EXPECT_EQ(alpha(dst.pixel(1, 1)), 0xFFu);
}

TEST(BitmapOpsTest, BoxBlurSpreadsAPointEvenly) {
    std::vector<float> plane(25, 0.0f);
    // Index 12 is the centre of the 5 by 5 plane. A 3 by 3 box shares its 9 among nine cells, 1
    // each; index 6 is a corner of that box and index 0 lies outside it.
    plane[12] = 9.0f;
    const auto out = rt::BitmapOps::boxBlur(plane, 5, 5, 3, 3);
    EXPECT_FLOAT_EQ(out[12], 1.0f);
    EXPECT_FLOAT_EQ(out[6], 1.0f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(BitmapFilterPainterTest, KnockoutAndInnerGlowsKeepToTheirSideOfTheShape) {
    // Both filters change their bitmap in place, so each run needs a fresh copy: a white square
    // over 6 to 13 on clear ground.
    auto shape = [] {
        rt::Bitmap b(20, 20, 0);
        for (int y = 6; y < 14; ++y)
            for (int x = 6; x < 14; ++x) b.setPixel(x, y, 0xFFFFFFFF);
        return b;
    };
    rt::FilterParams glow;
    glow.kind = rt::FilterKind::Glow;
    glow.color = 0x00FF00;
    glow.blurX = glow.blurY = 4;
    glow.strength = 10;
    glow.knockout = true;
    rt::Bitmap knocked = shape();
    rt::BitmapFilterPainter::apply(knocked, glow);
    // Knockout empties the shape itself and leaves only the glow around it, seen at x = 5, just
    // outside the edge.
    EXPECT_EQ(alpha(knocked.pixel(10, 10)), 0u);
    EXPECT_GT(alpha(knocked.pixel(5, 10)), 0u);
    // The parameters are reused, so knockout has to be switched off before the inner glow is
    // tried.
    glow.knockout = false;
    glow.inner = true;
    rt::Bitmap inner = shape();
    rt::BitmapFilterPainter::apply(inner, glow);
    EXPECT_EQ(alpha(inner.pixel(5, 10)), 0u);
    EXPECT_EQ((inner.pixel(6, 10) >> 8) & 0xFF, 0xFFu);  // the edge inside turns green
    // Column 14, the nearest clear one, is four pixels away, beyond the glow's reach.
    EXPECT_EQ(inner.pixel(10, 10), 0xFFFFFFFFu);         // the middle stays
}

TEST(BitmapFilterPainterTest, ColourMatricesChangeEveryPixel) {
    rt::Bitmap b(2, 2, 0xFF204060);
    rt::ColorMatrixFilter f;
    // A saturation of -1 removes all colour, so red, green and blue must come out equal, whatever
    // grey that is.
    f.adjustSaturation(-1);
    rt::BitmapFilterPainter::apply(b, f.params());
    const uint32_t p = b.pixel(1, 1);
    EXPECT_EQ(red(p), (p >> 8) & 0xFF);
    EXPECT_EQ(red(p), p & 0xFF);
}

}  // namespace

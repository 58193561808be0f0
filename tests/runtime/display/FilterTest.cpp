/*
 * Checks colour matrices and display filters in two stages: first the numbers a matrix holds and
 * the colours it gives, then what a filter adds to a draw list. A filter set on a node puts a
 * BeginFilter and an EndFilter command around that node's drawing, and the first carries the
 * filter's parameters and bounds. The cache tests depend on order, because each draw shows what
 * the earlier draws, clears and changes left behind in the same filter and tile.
 */
#include <gtest/gtest.h>

#include <array>

#include "runtime/display/BlurFilter.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/display/Renderer.h"
#include "tests/runtime/display/DisplayTestSupport.h"

namespace {

using displaytest::quad;
using displaytest::sprite;

// The 20 entries are four rows of five: the factors for red, green, blue and alpha, then an
// offset. Chained adjustments multiply doubles, so entries are compared within a tolerance, not
// exactly.
void expectMatrix(const rt::ColorMatrix& m, const std::array<double, 20>& want) {
    for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(m.values()[i], want[i], 1e-9) << "entry " << i;
}

TEST(ColorMatrix, AdjustmentsGiveKnownMatrices) {
    const double lr = rt::ColorMatrix::kLumR, lg = rt::ColorMatrix::kLumG, lb = rt::ColorMatrix::kLumB;
    rt::ColorMatrix id;
    EXPECT_TRUE(id.isIdentity());
    // Zero is the neutral amount of every adjustment, so even all four chained must leave the
    // identity.
    expectMatrix(rt::ColorMatrix().adjustBrightness(0).adjustContrast(0).adjustSaturation(0).adjustHue(0),
                 {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
    // No colour left: every colour row is the luminance weights.
    expectMatrix(rt::ColorMatrix().adjustSaturation(-1),
                 {lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, lr, lg, lb, 0, 0, 0, 0, 0, 1, 0});
    // Offsets are in colour levels of 0 to 255, so -0.25 gives -0.25 x 255 = -63.75. The alpha row
    // stays as it was.
    expectMatrix(rt::ColorMatrix().adjustBrightness(-0.25),
                 {1, 0, 0, 0, -63.75, 0, 1, 0, 0, -63.75, 0, 0, 1, 0, -63.75, 0, 0, 0, 1, 0});
    // 15 % less contrast about the middle: 0.85 x + 128 x 0.15.
    expectMatrix(rt::ColorMatrix().adjustContrast(-0.15),
                 {0.85, 0, 0, 0, 19.2, 0, 0.85, 0, 0, 19.2, 0, 0, 0.85, 0, 19.2, 0, 0, 0, 1, 0});
    // Doubling the saturation scales a channel by 2 and takes the luminance away once: 2 - weight
    // on the diagonal, -weight elsewhere. Each row still sums to 1 as long as the weights do, so
    // greys do not move.
    expectMatrix(rt::ColorMatrix().adjustSaturation(1),
                 {2 - lr, -lg, -lb, 0, 0, -lr, 2 - lg, -lb, 0, 0, -lr, -lg, 2 - lb, 0, 0, 0, 0, 0, 1, 0});
}

TEST(ColorMatrix, TheGreyedBannerLook) {
    // Brightness, then contrast, then saturation, then hue, each after the ones before.
    rt::ColorMatrix m;
    // The order matters: contrast also scales the brightness offset set before it, while a
    // contrast applied first would leave the full -63.75 in the result.
    m.adjustBrightness(-0.25).adjustContrast(-0.15).adjustSaturation(-1).adjustHue(0);
    const double lr = rt::ColorMatrix::kLumR, lg = rt::ColorMatrix::kLumG, lb = rt::ColorMatrix::kLumB;
    // This comes to -54.1875 + 19.2 = -34.9875.
    const double offset = -63.75 * 0.85 + 19.2;  // the brightness offset passed through the contrast
    expectMatrix(m, {0.85 * lr, 0.85 * lg, 0.85 * lb, 0, offset, 0.85 * lr, 0.85 * lg, 0.85 * lb, 0, offset,
                     0.85 * lr, 0.85 * lg, 0.85 * lb, 0, offset, 0,         0,         0,         1, 0});
    // Any colour comes out grey and darker; alpha is kept.
    const uint32_t out = m.apply(0x80FF0000);
    EXPECT_EQ(out >> 24, 0x80u);
    EXPECT_EQ((out >> 16) & 0xFF, (out >> 8) & 0xFF);
    EXPECT_EQ((out >> 8) & 0xFF, out & 0xFF);
    EXPECT_EQ(out & 0xFF, static_cast<uint32_t>(std::lround(0.85 * lr * 255 + offset)));
    // White has all three weights at work, and they sum to 1: 0.85 x 255 - 34.9875 = 181.7625,
    // which rounds to 182.
    EXPECT_EQ(m.apply(0xFFFFFFFF) & 0xFF, static_cast<uint32_t>(std::lround(0.85 * 255 + offset)));
}

TEST(ColorMatrix, HueTurnsColoursAndKeepsGreys) {
    rt::ColorMatrix half;
    half.adjustHue(1);
    for (int row = 0; row < 3; ++row) {
        // A grey has three equal channels, so a row whose factors sum to 1 gives the same level
        // back. This is why 0x808080 must come through unchanged below.
        EXPECT_NEAR(half.at(row, 0) + half.at(row, 1) + half.at(row, 2), 1, 1e-9);
    }
    EXPECT_EQ(half.apply(0xFF808080), 0xFF808080u);
    EXPECT_NE(half.apply(0xFFFF0000), 0xFFFF0000u);
    // Two half turns are a whole turn.
    rt::ColorMatrix twice;
    // Both turns are combined in the matrix before any colour passes through, so rounding to whole
    // levels happens once. One level of difference is allowed for it.
    twice.adjustHue(1).adjustHue(1);
    const uint32_t back = twice.apply(0xFFC04020);
    EXPECT_NEAR(static_cast<double>((back >> 16) & 0xFF), 0xC0, 1);
    EXPECT_NEAR(static_cast<double>((back >> 8) & 0xFF), 0x40, 1);
    EXPECT_NEAR(static_cast<double>(back & 0xFF), 0x20, 1);
    // Inverting takes each colour channel from 255 (0x10 becomes 0xEF) and leaves alpha alone.
    EXPECT_EQ(rt::ColorMatrix().invert().apply(0xFF102030), 0xFFEFDFCFu);
}

TEST(Filters, ParametersReachTheDrawListAroundTheFilteredNode) {
    auto root = sprite("root");
    auto label = sprite("label");
    label->addChild(quad("glyphs", 10, 10));
    root->addChild(quad("before", 5, 5));
    root->addChild(label);
    auto glow = std::make_shared<rt::GlowFilter>(0x812B00, 1, 2, 2, 20);
    label->setFilter(glow);
    // The outer matrix moves everything 100 to the right, so the filter's bounds must come out in
    // the target's coordinates and not in the label's own.
    const rt::DrawList list = rt::Renderer::drawWith(*root, rt::Matrix::translation(100, 0));
    const auto& cmds = list.commands();
    // The sibling's quad, the opening of the filter, the glyphs and the closing. The quad drawn
    // before the label must stay outside the pair.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].type, rt::DrawCommand::Type::Quad);
    EXPECT_EQ(cmds[0].corners[3], rt::Point(105, 5)) << "before";
    EXPECT_EQ(cmds[1].type, rt::DrawCommand::Type::BeginFilter);
    ASSERT_TRUE(cmds[1].filter);
    EXPECT_EQ(cmds[1].filter->kind, rt::FilterKind::Glow);
    EXPECT_EQ(cmds[1].filter->color, 0x812B00u);
    EXPECT_EQ(cmds[1].filter->strength, 20);
    EXPECT_EQ(cmds[1].filter->bounds, rt::Rect(100, 0, 10, 10));
    EXPECT_EQ(cmds[2].corners[3], rt::Point(110, 10)) << "the glyphs";
    EXPECT_EQ(cmds[3].type, rt::DrawCommand::Type::EndFilter);

    rt::DropShadowFilter shadow(1, 1.5707963, 0xFFEFDB, 1, 2, 2, 1);
    EXPECT_EQ(shadow.params().kind, rt::FilterKind::DropShadow);
    EXPECT_EQ(shadow.params().distance, 1);
    rt::BlurFilter blur(4, 8);
    EXPECT_EQ(blur.params().blurY, 8);
    rt::ColorMatrixFilter grey;
    grey.adjustSaturation(-1);
    EXPECT_EQ(grey.params().kind, rt::FilterKind::ColorMatrix);
    // The parameters must carry the matrix as adjusted after construction.
    EXPECT_EQ(grey.params().matrix, grey.matrix().values());
}

TEST(Filters, CachedOutputIsReusedUntilTheCacheIsCleared) {
    auto tile = sprite("tile");
    auto banner = quad("banner", 10, 10, 0x112233);
    tile->addChild(banner);
    auto filter = std::make_shared<rt::ColorMatrixFilter>();
    filter->adjustBrightness(-0.25).adjustSaturation(-1);
    // Caching is switched on before the filter has a node, so the drawing it keeps can only be
    // taken once the filter is set on the tile.
    filter->cache();
    tile->setFilter(filter);

    rt::DrawList first = rt::Renderer::draw(*tile);
    ASSERT_EQ(first.quads().size(), 1u);
    EXPECT_TRUE(first.commands()[0].filter->cached);

    banner->setColor(0xFFFFFF);
    tile->setX(50);  // the node itself still moves
    rt::DrawList second = rt::Renderer::draw(*tile);
    ASSERT_EQ(second.quads().size(), 1u);
    // The banner is white by now, but the kept drawing still has its old colour. Only the position
    // follows the node.
    EXPECT_EQ(second.quads()[0]->colors[0], 0x112233u);
    EXPECT_EQ(second.quads()[0]->corners[0], rt::Point(50, 0));
    // The group's bounds move with it; the earlier frame's stay where they were.
    EXPECT_EQ(second.commands()[0].filter->bounds, rt::Rect(50, 0, 10, 10));
    // A finished list must not share its bounds with later frames, or drawing again would alter a
    // frame already handed out.
    EXPECT_EQ(first.commands()[0].filter->bounds, rt::Rect(0, 0, 10, 10));

    // Clearing drops the kept drawing but leaves caching on: this draw takes in white and keeps
    // it, which is why the green set next does not show at first.
    filter->clearCache();
    EXPECT_EQ(displaytest::drawnQuads(*tile)[0].colors[0], 0xFFFFFFu);

    // Dropping the drawing from a child up clears the tile's cache too.
    banner->setColor(0x00FF00);
    EXPECT_EQ(displaytest::drawnQuads(*tile)[0].colors[0], 0xFFFFFFu);
    banner->clearCachedDrawingUpward();
    EXPECT_EQ(displaytest::drawnQuads(*tile)[0].colors[0], 0x00FF00u);

    // A filter change (it shows at once) and taking the filter off.
    filter->adjustHue(0.5);
    // The matrix is a parameter of the filter and not part of the kept drawing, so it needs no
    // clearing. The first list still holds the old one to compare with.
    EXPECT_NE(rt::Renderer::draw(*tile).commands()[0].filter->matrix, first.commands()[0].filter->matrix);
    tile->setFilter(nullptr);
    // Only the banner's quad is left, with no filter commands around it.
    EXPECT_EQ(rt::Renderer::draw(*tile).size(), 1u);
}

}  // namespace

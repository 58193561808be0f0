/*
 * Compares painted frames pixel for pixel, so that the painter's shortcuts cannot change what is
 * drawn. The same draw list goes to differently set painters, one of them the reference: whole
 * textures for pieces cut from an atlas, the general per-pixel path for row loops and kept rows. A
 * frame runs as beginFrame, paint for some areas, then forgetUnused, and pieces and rows carry
 * over to the next frame of the same painter. Counts of decodings, pieces, bytes and rows show
 * that a shortcut was really taken, which equal pixels alone cannot tell.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/Image.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/Sprite.h"
#include "tests/runtime/display/DisplayTestSupport.h"

namespace {

constexpr int kAtlas = 64;        // the test atlas's side
// That is 256 texels; the atlas has 4096, while an 8 x 8 picture with its 64 stays below and is
// held whole.
constexpr size_t kCut = 16 * 16;  // pictures above this are cut: the atlas is
constexpr int kStage = 96;

// Every texel its own colour, some half clear and some clear, so a texel from the wrong place
// shows.
uint32_t texel(int x, int y) {
    // The test for clear comes first: at 3, 4 the sum is 7, so the texel is clear; at 5, 1 the sum
    // is 6 and the product 5, so its alpha is 150. With a side of 64 the colour steps of 4 reach
    // 252 and still fit a byte.
    const uint32_t a = (x + y) % 7 == 0 ? 0 : (x * y) % 5 == 0 ? 150 : 255;
    return (a << 24) | (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) |
           static_cast<uint32_t>((x * 7 + y * 13) & 0xFF);
}

// The shift is combined by exclusive or, so 0x00FFFFFF inverts each colour and leaves alpha alone,
// while 0 leaves the picture as it is.
rt::Bitmap atlasPicture(uint32_t shift = 0) {
    rt::Bitmap b(kAtlas, kAtlas, 0);
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) b.setPixel(x, y, texel(x, y) ^ shift);
    return b;
}

// An atlas read from its source when drawn, counting how often that happens.
struct Atlas {
    int decoded = 0;
    // The reader captures this, so an Atlas has to stay where it was made for as long as its
    // texture can be read: a copy would share the texture but go on counting in the first object.
    rt::TexturePtr texture = rt::Texture::deferred(
        kAtlas, kAtlas,
        [this]() -> std::optional<rt::Bitmap> {
            ++decoded;
            return atlasPicture();
        },
        "atlas");
    rt::TexturePtr region(const rt::Rect& r, std::optional<rt::Rect> frame = std::nullopt, bool rotated = false) const {
        return rt::Texture::fromTexture(texture, r, frame, rotated);
    }
};

std::shared_ptr<rt::Image> image(const rt::TexturePtr& t, double x, double y) {
    auto img = std::make_shared<rt::Image>(t);
    img->setPosition(x, y);
    return img;
}

// Scaled, turned, tinted, faded and, if grey, through a filter that takes the colour away.
void style(rt::Image& img, double scaleX, double scaleY, double rotation, uint32_t color, double alpha, bool grey) {
    img.setScaleX(scaleX);
    img.setScaleY(scaleY);
    img.setRotation(rotation);
    img.setColor(color);
    img.setAlpha(alpha);
    if (grey) {
        auto filter = std::make_shared<rt::ColorMatrixFilter>();
        // A change of -1 removes the saturation altogether.
        filter->adjustSaturation(-1);
        img.setFilter(filter);
    }
}

// One frame as the window paints it: started, painted in the given areas, ended.
std::vector<uint32_t> frame(rt::DrawListPainter& painter, const rt::DrawList& list,
                            const std::vector<rt::DrawListPainter::Area>& areas = {{0, 0, kStage, kStage}},
                            uint64_t keepFrames = 100) {
    std::vector<uint32_t> px(static_cast<size_t>(kStage) * kStage, 0xFF102030u);
    // Needed even when no area is painted: beginFrame is what learns from the list which pictures
    // are still on screen, and forgetUnused then judges their age.
    painter.beginFrame(list);
    for (const auto& a : areas) painter.paint(list, {px.data(), kStage, kStage, kStage}, a);
    painter.forgetUnused(keepFrames);
    return px;
}

// Frames enough for the painter to look over its pieces once.
void lookOver(rt::DrawListPainter& painter, const rt::DrawList& list, uint64_t keepFrames = 100) {
    // The areas are empty, so the frames pass and age the pieces without a pixel being painted.
    // kSweepFrames of them in a row are sure to include one look over.
    for (uint64_t i = 0; i < rt::DrawListPainter::kSweepFrames; ++i) frame(painter, list, {}, keepFrames);
}

// What the PNG painter paints: every texture whole.
std::vector<uint32_t> whole(const rt::DrawList& list) {
    std::vector<uint32_t> px(static_cast<size_t>(kStage) * kStage, 0xFF102030u);
    // A painter made without arguments does not cut. It also reads the atlas itself and leaves the
    // pixels made, which the callers have to allow for when they count decodings.
    rt::DrawListPainter painter;
    painter.paint(list, {px.data(), kStage, kStage, kStage}, {0, 0, kStage, kStage});
    return px;
}

size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Lengths that differ start the count above zero, so a buffer that is too short cannot pass as
    // equal.
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

// Each case changes which atlas texels a sprite needs, or how they are blended. Regions at the
// atlas's corner and edges matter most, because the neighbouring texels that smoothing would read
// are missing there, and a cut piece must stop where the atlas does.
TEST(DrawListPainterPieces, ASpriteCutFromItsAtlasDrawsTheSamePixelsAsTheWholeAtlas) {
    struct Case {
        const char* what;
        rt::Rect region;
        std::optional<rt::Rect> frame;
        bool rotated;
        double x, y, scaleX, scaleY, rotation;
        uint32_t color;
        double alpha;
        bool grey;
    };
    const Case cases[] = {
        {"one to one", {8, 8, 16, 12}, {}, false, 3, 5, 1, 1, 0, 0xFFFFFF, 1, false},
        {"magnified at the atlas's corner", {0, 0, 10, 10}, {}, false, 2, 2, 2.5, 2.5, 0, 0xFFFFFF, 1, false},
        {"minified", {20, 4, 40, 30}, {}, false, 7, 9, 0.37, 0.41, 0, 0xFFFFFF, 1, false},
        {"turned", {30, 30, 20, 20}, {}, false, 40, 10, 1.3, 1.3, std::numbers::pi / 6, 0xFFFFFF, 1, false},
        {"mirrored at the atlas's right edge", {40, 10, 24, 20}, {}, false, 80, 20, -1.7, 1.1, 0, 0xFFFFFF, 1, false},
        {"stored turned in the atlas", {10, 40, 12, 24}, {}, true, 11, 13, 1.5, 1.5, 0, 0xFFFFFF, 1, false},
        {"trimmed", {33, 2, 20, 22}, rt::Rect(-2, -3, 26, 30), false, 5, 6, 1.2, 0.9, 0, 0xFFFFFF, 1, false},
        {"tinted and faded", {12, 18, 30, 30}, {}, false, 4, 4, 1.9, 1.9, 0, 0x80C0FF, 0.6, false},
        {"through a grey filter", {2, 30, 28, 28}, {}, false, 6, 3, 2.2, 2.2, 0, 0xFFFFFF, 1, true},
        {"between pixels", {17, 23, 21, 19}, {}, false, 3.37, 2.81, 1.003, 3.7, 0, 0xFFFFFF, 1, false},
        {"the bottom row", {0, 63, 64, 1}, {}, false, 0, 50, 1.5, 9, 0, 0xFFFFFF, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Atlas atlas;
        rt::DisplayStage stage(kStage, kStage);
        auto img = image(atlas.region(c.region, c.frame, c.rotated), c.x, c.y);
        style(*img, c.scaleX, c.scaleY, c.rotation, c.color, c.alpha, c.grey);
        stage.addChild(img);
        const rt::DrawList list = rt::Renderer::draw(stage);
        // Drawn before the cutting painter runs, so the atlas's pixels are already made by then.
        // The last check of the case therefore shows that the painter lets them go, not just that
        // nobody asked for them.
        const std::vector<uint32_t> expected = whole(list);
        rt::DrawListPainter painter(true, kCut);
        EXPECT_EQ(differing(frame(painter, list), expected), 0u);
        // Painted in parts, as the window paints what changed, it is the same again.
        rt::DrawListPainter parts(true, kCut);
        // The three areas cover the 96 x 96 stage without overlap: 37 + 59 columns, and 41 + 55
        // rows on the right. An overlap would blend half-clear texels twice and change the result.
        EXPECT_EQ(differing(frame(parts, list, {{0, 0, 37, 96}, {37, 0, 59, 41}, {37, 41, 59, 55}}), expected), 0u);
        EXPECT_GT(painter.textureBytes(), 0u);
        // The limit is the whole atlas, 64 x 64 x 4 = 16384 bytes.
        EXPECT_LT(painter.textureBytes(), size_t{kAtlas} * kAtlas * 4) << "only the sprite's piece";
        EXPECT_FALSE(atlas.texture->pixelsMade()) << "the atlas is let go once its pieces are cut";
    }
}

// The texture positions are set directly on a command, since a region taken from a texture would
// not reach outside it. Beyond the atlas the nearest edge texel has to be repeated, and the cut
// piece needs that same edge to do so.
TEST(DrawListPainterPieces, TexelPositionsBeyondTheAtlasSampleItsEdgesAsTheWholeAtlasDoes) {
    struct Case {
        const char* what;
        rt::Point uv0, uv1, uv2;
    };
    const Case cases[] = {
        {"over all of it and beyond", {-5, -5}, {70, -5}, {-5, 70}},
        {"wholly past its right and bottom", {80, 80}, {90, 80}, {80, 95}},
        {"wholly before its left", {-30, 10}, {-20, 10}, {-30, 30}},
        {"sheared across its top edge", {10, -8}, {40, 4}, {6, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Atlas atlas;
        rt::DrawCommand q;
        q.corners = {rt::Point{4, 6}, rt::Point{84, 10}, rt::Point{2, 90}, rt::Point{82, 94}};
        // The fourth position completes the parallelogram: for the first case it is (70, -5) +
        // (-5, 70) - (-5, -5) = (70, 70).
        q.uvs = {c.uv0, c.uv1, c.uv2, c.uv1 + c.uv2 - c.uv0};
        q.texture = atlas.texture;
        rt::DrawList list;
        list.add(q);
        rt::DrawListPainter painter(true, kCut);
        const std::vector<uint32_t> got = frame(painter, list);
        EXPECT_EQ(differing(got, whole(list)), 0u);
        // One piece even when the quad lies wholly outside, as the edge texels it repeats must
        // come from somewhere.
        EXPECT_EQ(painter.pieceCount(), 1u);
    }
}

TEST(DrawListPainterPieces, AnAtlasIsDecodedOnceAndLaterPiecesAreCutFromItsKeptTiles) {
    Atlas atlas;
    rt::DisplayStage stage(kStage, kStage);
    stage.addChild(image(atlas.region({0, 0, 20, 20}), 0, 0));
    stage.addChild(image(atlas.region({30, 0, 20, 20}), 30, 0));
    stage.addChild(image(atlas.region({0, 30, 20, 20}), 0, 30));
    rt::DrawListPainter painter(true, kCut);
    frame(painter, rt::Renderer::draw(stage));
    // Three regions are cut in the first frame, yet the source is read once for all of them.
    EXPECT_EQ(atlas.decoded, 1);
    EXPECT_EQ(painter.pieceCount(), 3u);
    EXPECT_EQ(painter.textureCount(), 1u) << "one atlas";
    EXPECT_FALSE(atlas.texture->pixelsMade());

    frame(painter, rt::Renderer::draw(stage));
    EXPECT_EQ(atlas.decoded, 1) << "the pieces are kept";
    EXPECT_GT(painter.storedBytes(), 0u);
    // A snapshot's painter has the atlas decoded again: the next frame lets that go.
    whole(rt::Renderer::draw(stage));
    // The snapshot was the second reading of the source. The frame after it needs no new piece,
    // and it must still release pixels that another painter caused to be made.
    EXPECT_TRUE(atlas.texture->pixelsMade());
    frame(painter, rt::Renderer::draw(stage));
    EXPECT_FALSE(atlas.texture->pixelsMade());
    EXPECT_EQ(atlas.decoded, 2);
    {
        // The block ends the life of this image and of the list below, which both hold on to the
        // atlas. Left alive, they would keep its texture from being freed further down.
        auto later = image(atlas.region({40, 40, 20, 20}), 50, 50);
        stage.addChild(later);
        const rt::DrawList more = rt::Renderer::draw(stage);
        const std::vector<uint32_t> got = frame(painter, more);
        // Has to be checked before whole(more), which reads the atlas once more for its own
        // painter and would raise the count.
        EXPECT_EQ(atlas.decoded, 2) << "a later piece is cut from the kept tiles";
        EXPECT_EQ(painter.pieceCount(), 4u);
        EXPECT_EQ(differing(got, whole(more)), 0u);
        later->removeFromParent();
    }
    // The atlas gone: its tiles go with the next frame, its pieces when they are looked over.
    stage.removeChildren();
    // With the stage emptied, this is the last holder of the atlas's texture, so the painter can
    // find it gone in the next frame.
    atlas.texture.reset();
    frame(painter, rt::DrawList());
    EXPECT_EQ(painter.storedBytes(), 0u);
    lookOver(painter, rt::DrawList());
    EXPECT_EQ(painter.pieceCount(), 0u);
}

TEST(DrawListPainterPieces, APieceOffScreenIsLetGoAndComesBackTheSameWhenDrawnAgain) {
    constexpr uint64_t keep = 5;
    Atlas atlas;
    rt::DisplayStage stage(kStage, kStage);
    stage.addChild(image(atlas.region({0, 0, 20, 20}), 0, 0));
    auto gone = image(atlas.region({24, 24, 30, 30}), 40, 40);
    stage.addChild(gone);
    // This list stays alive to the end and keeps the texture with it. The piece let go below is
    // therefore dropped for its age and not because its texture was freed.
    const rt::DrawList both = rt::Renderer::draw(stage);
    rt::DrawListPainter painter(true, kCut);
    const std::vector<uint32_t> first = frame(painter, both, {{0, 0, kStage, kStage}}, keep);
    const size_t bothBytes = painter.textureBytes();
    ASSERT_EQ(painter.pieceCount(), 2u);

    gone->removeFromParent();
    const rt::DrawList one = rt::Renderer::draw(stage);
    // Five frames without the second sprite are just within the limit of 5, so its piece must
    // still be there.
    for (uint64_t i = 0; i < keep; ++i) frame(painter, one, {{0, 0, kStage, kStage}}, keep);
    EXPECT_EQ(painter.pieceCount(), 2u) << "kept for keepFrames frames";
    // Now the age is past the limit, and a look over is sure to happen. Both are needed: old
    // pieces are dropped only when the painter looks them over.
    lookOver(painter, one, keep);
    EXPECT_EQ(painter.pieceCount(), 1u);
    EXPECT_LT(painter.textureBytes(), bothBytes);

    // Remembered here so that only a decoding caused by the next frame counts against the kept
    // tiles.
    const int before = atlas.decoded;
    EXPECT_EQ(differing(frame(painter, both, {{0, 0, kStage, kStage}}, keep), first), 0u);
    EXPECT_EQ(atlas.decoded, before) << "cut again from the kept tiles, not decoded again";
    EXPECT_EQ(painter.textureBytes(), bothBytes);
}

TEST(DrawListPainterPieces, WhatStaysOnScreenIsKeptThoughNothingOfItIsPaintedAgain) {
    Atlas atlas;
    rt::DisplayStage stage(kStage, kStage);
    stage.addChild(image(atlas.region({5, 5, 30, 30}), 10, 10));
    const rt::DrawList list = rt::Renderer::draw(stage);
    rt::DrawListPainter painter(true, kCut);
    // Painted just once, with a limit of 3 frames. The frames that follow are far more than that
    // and include several look overs, so the piece survives only because the list still names it.
    frame(painter, list, {{0, 0, kStage, kStage}}, 3);
    // Frames over which nothing changed: started and ended, nothing painted.
    for (uint64_t i = 0; i < 3 * rt::DrawListPainter::kSweepFrames; ++i) frame(painter, list, {}, 3);
    EXPECT_EQ(painter.pieceCount(), 1u);
    frame(painter, list, {{0, 0, kStage, kStage}}, 3);
    EXPECT_EQ(atlas.decoded, 1);
}

TEST(DrawListPainterPieces, NewContentReplacesAPictureAndAFreedOneIsLetGo) {
    // Unlike Atlas this texture is made from a bitmap and has no source to read again, so letting
    // its pixels go would lose the picture.
    auto big = rt::Texture::fromBitmap(atlasPicture(), false, rt::TextureFormat::Bgra, "big");
    ASSERT_NE(big, nullptr);
    rt::DisplayStage stage(kStage, kStage);
    auto img = image(rt::Texture::fromTexture(big, rt::Rect(10, 10, 40, 40)), 0, 0);
    stage.addChild(img);
    rt::DrawListPainter painter(true, kCut);
    {
        // The lists hold their textures: gone with this block.
        const rt::DrawList list = rt::Renderer::draw(stage);
        const std::vector<uint32_t> before = frame(painter, list);
        EXPECT_TRUE(big->pixelsMade()) << "a picture it cannot make again keeps its pixels";

        // The texture object stays the same and only its content changes. A painter that went by
        // the object alone would go on showing the old piece.
        ASSERT_TRUE(big->uploadBitmap(atlasPicture(0x00FFFFFF)));
        const rt::DrawList changed = rt::Renderer::draw(stage);
        const std::vector<uint32_t> after = frame(painter, changed);
        EXPECT_GT(differing(after, before), 0u);
        EXPECT_EQ(differing(after, whole(changed)), 0u);
        EXPECT_EQ(painter.pieceCount(), 1u) << "the old content's piece is replaced";
    }
    // The stage, img and big each hold the texture, directly or through the region, so all three
    // have to let go before the painter can see it as freed.
    img->removeFromParent();
    img.reset();
    big.reset();
    lookOver(painter, rt::DrawList());
    EXPECT_EQ(painter.pieceCount(), 0u);
    EXPECT_EQ(painter.textureBytes(), 0u);
}

TEST(DrawListPainterPieces, SmallPicturesRenderTexturesAndThePngPainterHoldTexturesWhole) {
    Atlas atlas;
    auto small = rt::Texture::fromBitmap(rt::Bitmap(8, 8, 0xFF00FF00u), false, rt::TextureFormat::Bgra, "small");
    // 1600 texels are well above the cutting size, so this one is held whole for being a render
    // texture and not for being small.
    auto drawn = rt::RenderTexture::create(40, 40);
    ASSERT_TRUE(small && drawn);
    drawn->draw(*displaytest::quad("q", 30, 30, 0xFF0000));
    rt::DisplayStage stage(kStage, kStage);
    stage.addChild(image(rt::Texture::fromTexture(small, rt::Rect(2, 2, 4, 4)), 0, 0));
    stage.addChild(image(rt::Texture::fromTexture(drawn, rt::Rect(0, 0, 20, 20)), 10, 10));
    stage.addChild(image(atlas.region({0, 0, 8, 8}), 50, 50));
    const rt::DrawList list = rt::Renderer::draw(stage);

    rt::DrawListPainter window(true, kCut);
    const std::vector<uint32_t> got = frame(window, list);
    EXPECT_EQ(differing(got, whole(list)), 0u);
    EXPECT_EQ(window.pieceCount(), 3u);
    // The atlas's region starts at 0, 0, so the extra texel is there only on the right and below:
    // 9 x 9 = 81. Together with 64 and 1600 that makes 1745 texels, or 6980 bytes.
    EXPECT_EQ(window.textureBytes(), size_t{8 * 8 + 40 * 40 + 9 * 9} * 4)
        << "both whole, the atlas's 8 x 8 cut with a texel more at each side within it";

    rt::DrawListPainter png;
    std::vector<uint32_t> px(static_cast<size_t>(kStage) * kStage, 0);
    png.paint(list, {px.data(), kStage, kStage, kStage}, {0, 0, kStage, kStage});
    // The atlas counts in full here: 64 + 1600 + 4096 = 5760 texels, or 23040 bytes.
    EXPECT_EQ(png.textureBytes(), size_t{8 * 8 + 40 * 40 + kAtlas * kAtlas} * 4);
}

TEST(DrawListPainterPieces, APartOfABitmapBecomesTheSamePixelsAsTheWholeAtThatPlace) {
    const rt::Bitmap b = atlasPicture();
    const std::vector<uint32_t> all = rt::DrawListRasterizer::fromBitmap(b);
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;  // the part it gives, clamped to the bitmap
    };
    // From 60, 62 only 64 - 60 = 4 columns and 64 - 62 = 2 rows are left. At -4 the first four
    // columns and rows fall away, and not the last. Starting at 70 leaves a width of 0, so the
    // part is empty and the loops below do not run.
    const Case cases[] = {
        {5, 7, 10, 3, 5, 7, 10, 3},     {0, 0, kAtlas, kAtlas, 0, 0, kAtlas, kAtlas},
        {60, 62, 10, 10, 60, 62, 4, 2}, {-4, -4, 8, 8, 0, 0, 4, 4},
        {70, 0, 5, 5, kAtlas, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const std::vector<uint32_t> part = rt::DrawListRasterizer::fromBitmap(b, c.x, c.y, c.w, c.h);
        // Must hold before the loops index the part, hence an assertion that ends the test.
        ASSERT_EQ(part.size(), static_cast<size_t>(c.ew) * static_cast<size_t>(c.eh));
        for (int y = 0; y < c.eh; ++y)
            for (int x = 0; x < c.ew; ++x)
                ASSERT_EQ(part[static_cast<size_t>(y * c.ew + x)],
                          all[static_cast<size_t>((c.ey + y) * kAtlas + c.ex + x)]);
    }
}

// Every alpha from clear to opaque over the texels, with channels that differ from texel to
// texel, so that a blend off by one or a texel from the wrong place shows.
rt::Bitmap graded() {
    rt::Bitmap b(kAtlas, kAtlas, 0);
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            // Alpha runs on through the rows and starts over after 256 texels, so four rows of 64
            // hold each value once. Red falls to 255 - 3 * 63 = 66 and so never drops below 0,
            // which would spill into the alpha bits.
            const auto a = static_cast<uint32_t>((x + y * kAtlas) % 256);
            b.setPixel(x, y,
                       (a << 24) | (static_cast<uint32_t>(255 - x * 3) << 16) | (static_cast<uint32_t>(y * 4) << 8) |
                           static_cast<uint32_t>((x * 11 + y * 5) & 0xFF));
        }
    return b;
}

// The same frame painted with the row loops and with the general per-pixel path: in one area,
// and in parts as the window paints what changed.
void expectRowLoopsPaintAsTheGeneralPath(const rt::DrawList& list) {
    rt::DrawListPainter general(true, kCut);
    // With the row loops off, this painter gives the reference for all the comparisons below.
    general.setRowLoops(false);
    const std::vector<uint32_t> expected = frame(general, list);
    rt::DrawListPainter loops(true, kCut);
    EXPECT_EQ(differing(frame(loops, list), expected), 0u);
    // Four pixels at a time, where the default blends eight.
    rt::DrawListPainter::setEightWide(false);
    rt::DrawListPainter four(true, kCut);
    EXPECT_EQ(differing(frame(four, list), expected), 0u) << "four at a time";
    // The width is a static setting shared by all painters, so it must be set back before the next
    // one paints. The check above is an EXPECT for the same reason: an ASSERT would return early
    // and leave later tests at four.
    rt::DrawListPainter::setEightWide(true);
    rt::DrawListPainter parts(true, kCut);
    EXPECT_EQ(differing(frame(parts, list, {{0, 0, 37, 96}, {37, 0, 59, 41}, {37, 41, 59, 55}}), expected), 0u);
    EXPECT_EQ(differing(whole(list), expected), 0u) << "the PNG painter";
    rt::DrawListPainter gparts(true, kCut);
    gparts.setRowLoops(false);
    EXPECT_EQ(differing(frame(gparts, list, {{0, 0, 37, 96}, {37, 0, 59, 41}, {37, 41, 59, 55}}), expected), 0u)
        << "the general path in parts";
    // One pass over the parts, the first command apart from the rest (as the window paints a
    // tile's backdrop, then what lies over it).
    rt::DrawListPainter spans(true, kCut);
    std::vector<uint32_t> px(static_cast<size_t>(kStage) * kStage, 0xFF102030u);
    // Written out by hand because frame() passes areas and not spans. The painter is dropped
    // afterwards, so nothing has to be forgotten.
    spans.beginFrame(list);
    std::vector<rt::DrawListPainter::Span> split;
    for (const rt::DrawListPainter::Area& a :
         {rt::DrawListPainter::Area{0, 0, 37, 96}, {37, 0, 59, 41}, {37, 41, 59, 55}}) {
        // Within an area the ground has to come before what lies over it, since blending depends
        // on the order. SIZE_MAX reaches to the end of the list whatever its length.
        split.push_back({a, 0, 1});
        split.push_back({a, 1, SIZE_MAX});
    }
    spans.paint(list, {px.data(), kStage, kStage, kStage}, split);
    EXPECT_EQ(differing(px, expected), 0u) << "in spans";
}

// The cases vary what could lead to a different row loop: whole or broken steps through the
// texels, steps backwards, turns in which one row crosses several texel rows, tint, fade, filter
// and clipping. Each has to end in the same pixels as the general path.
TEST(DrawListPainterRowLoops, SpritesPaintAsTheGeneralPathDoes) {
    struct Case {
        const char* what;
        rt::Rect region;
        bool rotated;
        double x, y, scaleX, scaleY, rotation;
        uint32_t color;
        double alpha;
        std::optional<rt::Rect> clip;
        bool grey;
    };
    const double pi = std::numbers::pi;
    // The clip runs from 20.5, 17.25 to 53.5, 58.25, so none of its sides falls on a whole pixel.
    const Case cases[] = {
        {"one to one on whole pixels", {8, 8, 40, 30}, false, 3, 5, 1, 1, 0, 0xFFFFFF, 1, {}, false},
        {"one to one between pixels", {8, 8, 40, 30}, false, 3.4, 5.6, 1, 1, 0, 0xFFFFFF, 1, {}, false},
        {"one to one at the atlas's edges", {0, 0, kAtlas, kAtlas}, false, 10, 12, 1, 1, 0, 0xFFFFFF, 1, {}, false},
        {"one to one, half outside the stage", {0, 0, kAtlas, kAtlas}, false, 60, -30, 1, 1, 0, 0xFFFFFF, 1, {}, false},
        {"magnified twice", {20, 4, 30, 30}, false, 2, 1, 2, 2, 0, 0xFFFFFF, 1, {}, false},
        {"magnified unevenly between pixels", {0, 0, 10, 10}, false, 2.3, 2.7, 2.5, 3.1, 0, 0xFFFFFF, 1, {}, false},
        {"minified", {0, 0, kAtlas, kAtlas}, false, 7, 9, 0.37, 0.41, 0, 0xFFFFFF, 1, {}, false},
        {"mirrored at the atlas's right edge", {40, 10, 24, 20}, false, 80, 20, -1.7, 1.1, 0, 0xFFFFFF, 1, {}, false},
        {"upside down", {10, 10, 40, 40}, false, 5, 60, 1, -1, 0, 0xFFFFFF, 1, {}, false},
        {"a half turn", {10, 10, 40, 40}, false, 60, 60, 1.2, 1.2, pi, 0xFFFFFF, 1, {}, false},
        {"a quarter turn", {10, 10, 40, 30}, false, 60, 10, 1, 1, pi / 2, 0xFFFFFF, 1, {}, false},
        {"turned a little", {10, 10, 40, 30}, false, 20, 10, 1, 1, 0.05, 0xFFFFFF, 1, {}, false},
        {"stored turned in the atlas", {10, 20, 12, 30}, true, 11, 13, 1.5, 1.5, 0, 0xFFFFFF, 1, {}, false},
        {"tinted", {8, 8, 40, 30}, false, 3, 5, 1, 1, 0, 0x80C0FF, 1, {}, false},
        {"faded", {8, 8, 40, 30}, false, 3, 5, 1.6, 1.6, 0, 0xFFFFFF, 0.45, {}, false},
        {"tinted, faded and minified", {0, 0, kAtlas, kAtlas}, false, 4, 4, 0.8, 0.7, 0, 0x3366CC, 0.7, {}, false},
        {"clipped",
         {0, 0, kAtlas, kAtlas},
         false,
         6,
         8,
         1.3,
         1.3,
         0,
         0xFFFFFF,
         1,
         rt::Rect(20.5, 17.25, 33, 41),
         false},
        {"through a grey filter", {2, 30, 28, 28}, false, 6, 3, 2.2, 2.2, 0, 0xFFFFFF, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = rt::Texture::fromBitmap(graded(), false, rt::TextureFormat::Bgra, "graded");
        Atlas atlas;
        ASSERT_NE(picture, nullptr);
        rt::DisplayStage stage(kStage, kStage);
        // What the quad blends over: the other atlas stretched over the stage, partly clear.
        auto under = image(atlas.texture, 0, 0);
        // 64 texels times 1.5 are the 96 pixels of the stage, so there is ground under every pixel
        // of the sprite.
        under->setScaleX(1.5);
        under->setScaleY(1.5);
        stage.addChild(under);
        // The clip sits on a holder of its own, so that it cuts the sprite and leaves the ground
        // whole. Without a clip the holder changes nothing.
        auto holder = std::make_shared<rt::Sprite>();
        holder->setClipRect(c.clip);
        stage.addChild(holder);
        auto img = image(rt::Texture::fromTexture(picture, c.region, std::nullopt, c.rotated), c.x, c.y);
        style(*img, c.scaleX, c.scaleY, c.rotation, c.color, c.alpha, c.grey);
        holder->addChild(img);
        expectRowLoopsPaintAsTheGeneralPath(rt::Renderer::draw(stage));
    }
}

// Commands are built by hand here, to reach texture positions outside the picture and quads
// without a texture.
TEST(DrawListPainterRowLoops, TexelsBeyondThePictureAndSolidQuadsPaintAsTheGeneralPathDoes) {
    struct Case {
        const char* what;
        rt::Point at, size;  // the quad's corners, upright
        rt::Point uv0, uv1, uv2;
        bool textured;
        std::array<uint32_t, 4> colors;
        double alpha;
    };
    const std::array<uint32_t, 4> white{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    const std::array<uint32_t, 4> red{0xFF2010, 0xFF2010, 0xFF2010, 0xFF2010};
    // In the first case a quad 50 wide reads positions 40 to 90, one texel to a pixel, so after 24
    // pixels it passes the picture's side of 64 and repeats the edge. The third runs from -13 to
    // 77 and so crosses both edges within one row, which a loop has to split into three stretches.
    const Case cases[] = {
        {"one to one past the right and bottom", {10, 10}, {50, 40}, {40, 30}, {90, 30}, {40, 70}, true, white, 1},
        {"one to one before the left and top", {10, 10}, {50, 40}, {-20, -9}, {30, -9}, {-20, 31}, true, white, 1},
        {"wider than the picture both ways", {2, 2}, {90, 20}, {-13, 5}, {77, 5}, {-13, 25}, true, white, 1},
        {"stretched over and beyond it", {4, 6}, {80, 84}, {-5, -5}, {70, -5}, {-5, 70}, true, white, 1},
        {"wholly past its right", {4, 6}, {30, 30}, {80, 10}, {110, 10}, {80, 40}, true, white, 1},
        {"faded past its left", {4, 6}, {40, 30}, {-10, 10}, {30, 10}, {-10, 40}, true, white, 0.3},
        {"an opaque solid", {3.5, 4.5}, {50, 40}, {}, {}, {}, false, red, 1},
        {"a faded solid", {3.5, 4.5}, {50, 40}, {}, {}, {}, false, red, 0.55},
        {"a solid with corner colours",
         {3, 4},
         {50, 40},
         {},
         {},
         {},
         false,
         {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
         0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = rt::Texture::fromBitmap(graded(), false, rt::TextureFormat::Bgra, "graded");
        ASSERT_NE(picture, nullptr);
        rt::DrawList list;
        rt::DrawCommand under;  // a partly clear ground to blend over
        under.corners = {rt::Point{0, 0}, rt::Point{kStage, 0}, rt::Point{0, kStage}, rt::Point{kStage, kStage}};
        under.uvs = {rt::Point{0, 0}, rt::Point{kAtlas, 0}, rt::Point{0, kAtlas}, rt::Point{kAtlas, kAtlas}};
        under.texture = picture;
        // Added first, because the span comparison paints command 0 apart as the ground.
        list.add(under);
        rt::DrawCommand q;
        const rt::Point a = c.at, b = c.at + c.size;
        q.corners = {a, rt::Point{b.x, a.y}, rt::Point{a.x, b.y}, b};
        q.uvs = {c.uv0, c.uv1, c.uv2, c.uv1 + c.uv2 - c.uv0};
        // Without a texture the command is a solid quad, and its positions, all zero in those
        // cases, do not matter.
        if (c.textured) q.texture = picture;
        q.colors = c.colors;
        q.alpha = c.alpha;
        list.add(q);
        expectRowLoopsPaintAsTheGeneralPath(list);
    }
}

// A scaled sprite that moves down frame after frame over a still picture, as a reel's symbols
// do: the window's painter keeps the sprite's resampled rows and paints each frame as the
// general path does; an unchanged frame makes no row again, rows not drawn for a while are let
// go, and a sprite that moves sideways (other columns every frame) keeps none.
TEST(DrawListPainterRowLoops, KeptRowsPaintAMovingSpriteAsTheGeneralPathFrameAfterFrame) {
    auto picture = rt::Texture::fromBitmap(atlasPicture(), false, rt::TextureFormat::Bgra, "picture");
    ASSERT_NE(picture, nullptr);
    // One painter lives through the whole test, since the rows it keeps from frame to frame are
    // what is tested.
    rt::DrawListPainter kept(true, kCut);
    // Builds a new stage each time. The list it returns holds the textures it needs, so it can
    // outlive the stage. Without the sprite, y and x have no effect.
    const auto listAt = [&](double y, bool withSprite, double x = 11.3) {
        rt::DisplayStage stage(kStage, kStage);
        auto under = image(picture, 0, 0);
        under->setScaleX(1.6);
        under->setScaleY(1.6);
        stage.addChild(under);
        if (withSprite) {
            auto sprite = image(rt::Texture::fromTexture(picture, {8, 6, 40, 44}), x, y);
            sprite->setScale(0.83);
            stage.addChild(sprite);
        }
        return rt::Renderer::draw(stage);
    };
    const auto expectFrame = [&](const rt::DrawList& list, const char* what) {
        SCOPED_TRACE(what);
        // A new reference painter for each frame, so nothing kept from earlier frames can help it
        // or spoil it.
        rt::DrawListPainter general(true, kCut);
        general.setRowLoops(false);
        // The areas meet at column 40. The sprite is 40 * 0.83 = 33.2 wide and starts at 11.3, so
        // it reaches 44.5, and the seam runs through it and through its kept rows.
        EXPECT_EQ(differing(frame(kept, list, {{0, 0, 40, 96}, {40, 0, 56, 96}}), frame(general, list)), 0u);
    };
    // x stays at 11.3, so each frame asks for the same columns and only the height changes, from
    // -20, partly above the stage, to 48.5.
    for (int i = 0; i < 6; ++i) expectFrame(listAt(-20 + 13.7 * i, true), "moving down");
    EXPECT_GT(kept.resampledRowsMade(), 0u);
    EXPECT_GT(kept.resampledBytes(), 0u);
    EXPECT_LE(kept.resampledBytes(), rt::DrawListPainter::kResampledBytes);
    const uint64_t down = kept.resampledRowsMade();
    // Starts at 1 because at 0 the sprite would stand at 11.3 again, on the columns already kept,
    // and could add rows to them.
    for (int i = 1; i <= 8; ++i) expectFrame(listAt(20, true, 11.3 + 1.37 * i), "moving sideways");
    // The still picture underneath is covered by this as well: its rows were made earlier and must
    // not be made again.
    EXPECT_EQ(kept.resampledRowsMade(), down) << "columns asked for in one frame only are not kept";
    for (int i = 0; i < 4; ++i) expectFrame(listAt(20, true, 11.3 + 0.45 * (i % 2)), "stepping aside and back");
    // The loop ended with i = 3, at x = 11.75. The next frame repeats that position, which makes
    // it the second in a row with these columns.
    const uint64_t stepped = kept.resampledRowsMade();
    expectFrame(listAt(20, true, 11.3 + 0.45), "the same frame again");
    EXPECT_GT(kept.resampledRowsMade(), stepped) << "columns asked for two frames running are kept";
    const uint64_t made = kept.resampledRowsMade();
    expectFrame(listAt(20, true, 11.3 + 0.45), "the same frame once more");
    EXPECT_EQ(kept.resampledRowsMade(), made) << "no row is made again";
    // Frames enough for the rows to grow older than the limit and for a look over to come after
    // that, with one to spare.
    for (uint64_t i = 0; i <= rt::DrawListPainter::kResampledKeepFrames + rt::DrawListPainter::kSweepFrames; ++i)
        frame(kept, listAt(0, false));
    expectFrame(listAt(0, false), "without the sprite");
    // What is left belongs to the still picture, and it is the base against which the sprite's
    // returning rows are measured.
    const size_t under = kept.resampledBytes();
    // Painted twice, because rows are kept only once their columns are asked for in two frames
    // running.
    frame(kept, listAt(30, true));
    frame(kept, listAt(30, true));
    EXPECT_GT(kept.resampledBytes(), under) << "the sprite's rows were let go and are made again";
}

}  // namespace

/*
 * Builds small display trees, has the renderer turn them into draw lists, rasterizes those lists
 * into bitmaps and compares single pixels. A tree is drawn afresh after it changes, because the
 * pixels come from the list that is passed in. Pixel values carry alpha in the top byte, while
 * quad and tint colours are plain RGB. Conversion to and from premultiplied alpha is checked on
 * its own, without a tree.
 */
#include <gtest/gtest.h>

#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/Image.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Renderer.h"
#include "tests/runtime/display/DisplayTestSupport.h"

namespace {

using displaytest::quad;
using displaytest::sprite;

TEST(DrawListRasterizer, SolidQuadsAlphaAndClips) {
    rt::DisplayStage stage(8, 8);
    // At (1, 1) with a size of 4 the quad covers 1 up to but not including 5, so 4 is its last red
    // pixel and 5 is background.
    auto red = quad("red", 4, 4, 0xFF0000);
    red->setPosition(1, 1);
    auto veil = quad("veil", 8, 2, 0x0000FF);
    // Added after red, so it lies on top. Red under it keeps 255 - 128 = 127, hence 0x7F beside a
    // blue of 0x80.
    veil->setAlpha(0.5);
    auto clipped = sprite("clipped");
    clipped->setClipRect(rt::Rect(6, 6, 1, 1));
    clipped->addChild(quad("big", 8, 8, 0x00FF00));
    stage.addChild(red);
    stage.addChild(veil);
    stage.addChild(clipped);
    const rt::DrawList list = rt::Renderer::draw(stage);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 8, 8);
    EXPECT_EQ(b.pixel(0, 4), 0xFF000000u);
    EXPECT_EQ(b.pixel(1, 4), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(5, 4), 0xFF000000u);
    EXPECT_EQ(b.pixel(0, 0), 0xFF000080u);  // half blue over black
    EXPECT_EQ(b.pixel(1, 1), 0xFF7F0080u);  // half blue (128 of 255) over red
    EXPECT_EQ(b.pixel(6, 6), 0xFF00FF00u);
    EXPECT_EQ(b.pixel(7, 7), 0xFF000000u);

    // Twice the scale doubles the picture.
    const rt::Bitmap big = rt::DrawListRasterizer::rasterize(list, 16, 16, 0xFF000000, 2);
    EXPECT_EQ(big.pixel(2, 8), 0xFFFF0000u);
    EXPECT_EQ(big.pixel(1, 8), 0xFF000000u);
}

TEST(DrawListRasterizer, TexturesFiltersAndRenderTextures) {
    rt::Bitmap pixels(2, 2, 0xFFFFFFFF);
    pixels.setPixel(1, 0, 0xFFFF0000);
    pixels.setPixel(0, 1, 0x00000000);
    auto tex = rt::Texture::fromBitmap(pixels, false, rt::TextureFormat::Bgra, "pixels");
    auto img = std::make_shared<rt::Image>(tex);
    // Each texel now fills 2 x 2 pixels: (3, 1) falls in texel (1, 0), the red one, and (1, 3) in
    // texel (0, 1), the clear one.
    img->setSize(4, 4);
    rt::DisplayStage stage(4, 4);
    stage.addChild(img);
    rt::Bitmap b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(stage), 4, 4, 0xFF0000FF);
    EXPECT_EQ(b.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(b.pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(1, 3), 0xFF0000FFu);  // a clear texel shows the background

    // A tint multiplies, a grey filter removes the colour.
    img->setColor(0x808080);
    b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(stage), 4, 4);
    EXPECT_EQ(b.pixel(0, 0), 0xFF808080u);
    // White is the neutral tint; with the grey one still set, the filtered red would come out
    // darker than the value checked below.
    img->setColor(0xFFFFFF);
    auto grey = std::make_shared<rt::ColorMatrixFilter>();
    grey->adjustSaturation(-1);
    img->setFilter(grey);
    b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(stage), 4, 4);
    const uint32_t g = b.pixel(3, 0);
    EXPECT_EQ((g >> 16) & 0xFF, g & 0xFF);
    EXPECT_EQ(g & 0xFF, 76u);  // 0.299 of full red

    // An image of a snapshot shows what the snapshot drew.
    img->setFilter(nullptr);
    // Taken after the filter is removed, otherwise the grey would be part of the snapshot and (3,
    // 1) would not be red.
    auto shot = rt::RenderTexture::snapshot(stage, 4, 4);
    auto copy = std::make_shared<rt::Image>(shot);
    b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(*copy), 4, 4);
    EXPECT_EQ(b.pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(b.pixel(0, 0), 0xFFFFFFFFu);

    // A texture without pixels draws as its flat colour.
    auto blank = std::make_shared<rt::Image>(rt::Texture::empty(2, 2));
    blank->setColor(0x00FF00);
    b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(*blank), 2, 2);
    EXPECT_EQ(b.pixel(1, 1), 0xFF00FF00u);
}

TEST(DrawListRasterizer, PremultipliedPixelsGoBackToTheColoursTheyCameFrom) {
    const struct {
        uint32_t argb;
        uint32_t premultiplied;
    } cases[] = {
        {0xFFFF8000, 0xFFFF8000},
        {0x80FF8000, 0x80804000},
        {0x00123456, 0x00000000},
        {0x40FFFFFF, 0x40404040},
    };
    for (const auto& c : cases) {
        // In 0x80FF8000 the green is 128 * 128 / 255 = 64.25, stored as 0x40. Going back gives 64
        // * 255 / 128 = 127.5, which must round up to 0x80 for the colour to return unchanged.
        EXPECT_EQ(rt::DrawListPainter::premultiply(c.argb), c.premultiplied) << std::hex << c.argb;
        // At alpha 0 the channels are all multiplied to 0, so the colour is lost and cannot be
        // recovered.
        if (c.argb >> 24 != 0) {
            EXPECT_EQ(rt::DrawListPainter::unpremultiply(c.premultiplied), c.argb) << std::hex << c.argb;
        }
    }
}

TEST(DrawListRasterizer, RotatedMirroredAndScaledQuadsSampleTheirTexels) {
    // A 2 x 2 picture: red, green / blue, white.
    rt::Bitmap pixels(2, 2, 0xFFFFFFFF);
    pixels.setPixel(0, 0, 0xFFFF0000);
    pixels.setPixel(1, 0, 0xFF00FF00);
    pixels.setPixel(0, 1, 0xFF0000FF);
    auto tex = rt::Texture::fromBitmap(pixels, false, rt::TextureFormat::Bgra, "four");
    const struct {
        const char* what;
        // Mirroring and turning act about the image's own origin. With scaleX -2 the picture spans
        // x = -4 to 0, and a position of x = 4 brings it back into view.
        double rotation, scaleX;
        double x, y;
        // Pixels of a 4 x 4 picture and the texel colour each shows.
        std::vector<std::pair<std::pair<int, int>, uint32_t>> expect;
    } cases[] = {
        {"as it is, twice the size", 0, 2, 0, 0, {{{0, 0}, 0xFFFF0000}, {{3, 0}, 0xFF00FF00}, {{0, 3}, 0xFF0000FF}}},
        {"mirrored", 0, -2, 4, 0, {{{0, 0}, 0xFF00FF00}, {{3, 0}, 0xFFFF0000}, {{3, 3}, 0xFF0000FF}}},
        {"turned a quarter clockwise",
         3.14159265358979323846 / 2,
         2,
         4,
         0,
         {{{3, 0}, 0xFFFF0000}, {{3, 3}, 0xFF00FF00}, {{0, 0}, 0xFF0000FF}}},
    };
    for (const auto& c : cases) {
        auto img = std::make_shared<rt::Image>(tex);
        img->setScaleX(c.scaleX);
        img->setScaleY(2);
        // A quarter turn takes (x, y) to (-y, x). The middle of the green texel, (3, 1) once
        // scaled, goes to (-1, 3), and the position moves it to (3, 3), where green is expected.
        img->setRotation(c.rotation);
        img->setPosition(c.x, c.y);
        const rt::Bitmap b = rt::DrawListRasterizer::rasterize(rt::Renderer::draw(*img), 4, 4, 0xFF000000);
        for (const auto& [at, color] : c.expect)
            EXPECT_EQ(b.pixel(at.first, at.second), color) << c.what << " at " << at.first << "," << at.second;
    }
}

}  // namespace

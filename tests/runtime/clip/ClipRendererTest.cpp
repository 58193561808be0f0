/*
 * Draws small clip trees and checks both the draw lists (order, textures, clip rectangles) and the
 * pixels they rasterize to. Tests load art, put clips on the stage and call frame() for a list or
 * picture() for its pixels on black. Much of the code follows how textures and painted pixels are
 * shared, kept for a while and let go. Drawing frames is what ages those caches, so the number of
 * frame() calls matters, and painting waits until a list is rasterized, so paint counts are
 * compared after rasterize().
 */
#include "runtime/clip/ClipRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "runtime/core/FramePulse.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Quad.h"
#include "tests/runtime/clip/ClipWorld.h"

namespace {

// The opaque ground for rasterizing, so a pixel that nothing was drawn on reads as 0 through
// rgb().
constexpr uint32_t kBlack = 0xFF000000;

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

// Near enough to the colour on every channel (smooth edges and rounding shift a few steps).
bool near(uint32_t argb, uint32_t want, int slack = 6) {
    // Blue, green and red are compared and alpha is left out, so the wanted colour can be written
    // without it. With the default slack of 6, a channel of 0xF9 passes for 0xFF and 0xF8 does
    // not.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((argb >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (std::abs(a - b) > slack) return false;
    }
    return true;
}

struct ClipDrawing : cliptest::ClipWorld {
    // The stage belongs to the base, which is built before this member and destroyed after it, so
    // the renderer never outlasts the stage it draws.
    rt::ClipRenderer renderer{stage};

    ClipDrawing() {
        auto sheet = rt::Texture::fromBitmap(checker(), false, rt::TextureFormat::Bgra, "sheet");
        auto atlas = std::make_shared<rt::TextureAtlas>(sheet);
        // The region starts at x = 8 and so covers exactly the magenta half; green in a drawn logo
        // would mean that the offset was lost.
        atlas->addRegion("slots/logo", rt::Rect(8, 0, 8, 8));
        library.images().addAtlas("slots", atlas);
    }

    // 16 x 8: the left half green, the right half magenta.
    static rt::Bitmap checker() {
        rt::Bitmap b(16, 8, 0xFF00FF00);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x) b.setPixel(x, y, 0xFFFF00FF);
        return b;
    }

    // Each call fills a new list, so a test can keep an earlier frame and compare its textures
    // with those of a later one.
    rt::DrawList frame() {
        rt::DrawList out;
        renderer.drawInto(out);
        return out;
    }

    rt::Bitmap picture(int w = 200, int h = 120) { return rt::DrawListRasterizer::rasterize(frame(), w, h, kBlack); }
};

TEST_F(ClipDrawing, ShapesImagesAndTextsLandInTheDrawListInPaintersOrder) {
    load(R"({"symbols": [
        {"name": "Panel", "frames": 1, "mask": "window", "shapes": [
            {"type": "rect", "width": 100, "height": 60, "fill": "#102030"},
            {"type": "ellipse", "x": 10, "y": 10, "width": 20, "height": 20, "fill": "#FFFFFF"},
            {"type": "image", "image": "slots/logo", "x": 40, "y": 10, "width": 16, "height": 16},
            {"type": "rect", "x": 60, "y": 10, "width": 10, "height": 10, "fill": "#FF0000"}],
         "children": [
            {"name": "window", "symbol": "Window", "x": 0, "y": 0},
            {"name": "caption", "text": "Hi", "width": 50, "height": 20},
            {"name": "hidden", "symbol": "Window", "visible": false}]},
        {"name": "Window", "frames": 1, "shapes": [{"type": "rect", "width": 50, "height": 30, "fill": "#00FF00"}]}
    ]})");
    rt::Clip& p = put("Panel", "panel");
    p.setPosition(10, 20);
    const rt::DrawList list = frame();
    const auto quads = list.quads();
    // Four shapes and three children give only four quads: the rectangle and the ellipse are
    // merged, and neither the mask nor the invisible child adds one.
    ASSERT_EQ(quads.size(), 4u);
    // The two shapes below the image share one texture; the image, the shape above it, then the text.
    EXPECT_EQ(quads[0]->texture->name(), "clip:Panel#0");
    EXPECT_EQ(quads[1]->texture->name(), "slots/logo");
    // The number is the index of the first shape in the group: shapes 0 and 1 make "#0", the image
    // is shape 2, and the group after it starts at 3.
    EXPECT_EQ(quads[2]->texture->name(), "clip:Panel#3");
    EXPECT_EQ(quads[3]->texture->name(), "clip-text:caption");
    // The image stands in the shape's box, moved with its clip.
    EXPECT_DOUBLE_EQ(quads[1]->corners[0].x, 50);
    // The lower edge is 20 for the clip, 10 for the shape and 16 for its height, which makes 46;
    // the left edge above is 10 + 40 = 50.
    EXPECT_DOUBLE_EQ(quads[1]->corners[3].y, 46);
    // The mask draws nothing itself and clips the other children to its rectangle.
    EXPECT_FALSE(quads[0]->clip.has_value());
    // The rectangle is in stage coordinates: the 50 x 30 window at the panel's own position of 10,
    // 20. The panel's shapes are not children, so the mask leaves them alone.
    ASSERT_TRUE(quads[3]->clip.has_value());
    EXPECT_EQ(*quads[3]->clip, rt::Rect(10, 20, 50, 30));
}

TEST_F(ClipDrawing, ThePainterShowsEveryKindOfShape) {
    load(R"({"symbols": [{"name": "Art", "frames": 1, "shapes": [
        {"type": "rect", "x": 0, "y": 0, "width": 40, "height": 40, "radius": 12, "fill": "#FF0000"},
        {"type": "rect", "x": 50, "y": 0, "width": 60, "height": 20,
         "fill": {"gradient": [{"at": 0, "color": "#FF0000"}, {"at": 1, "color": "#0000FF"}]}},
        {"type": "ellipse", "x": 120, "y": 0, "width": 40, "height": 20, "fill": "#00FF00"},
        {"type": "polygon", "points": [[0, 60], [40, 60], [0, 100]], "fill": "#FFFF00"},
        {"type": "rect", "x": 50, "y": 50, "width": 40, "height": 40, "stroke": {"color": "#FFFFFF", "width": 4}},
        {"type": "polyline", "points": [[100, 70], [190, 70]], "stroke": {"color": "#00FFFF", "width": 6}},
        {"type": "image", "image": "slots/logo", "x": 120, "y": 30, "width": 16, "height": 16}
    ]}]})");
    put("Art");
    const rt::Bitmap b = picture();
    EXPECT_TRUE(near(b.pixel(20, 20), 0xFF0000));
    // The corner's circle has its centre at 12, 12 and a radius of 12. The middle of this pixel is
    // nearly 15 away from it, so it stays black.
    EXPECT_EQ(rgb(b.pixel(1, 1)), 0u) << "a rounded corner is cut off";
    EXPECT_TRUE(near(b.pixel(51, 10), 0xFF0000, 20));
    EXPECT_TRUE(near(b.pixel(108, 10), 0x0000FF, 20));
    // The gradient runs from x = 50 to 110, so 80 is its middle, where red and blue are each at
    // half. The wider slack of 20 allows for samples that are not exactly at an end or at the
    // middle.
    EXPECT_TRUE(near(b.pixel(80, 10), 0x800080, 20)) << "halfway through the gradient";
    EXPECT_TRUE(near(b.pixel(140, 10), 0x00FF00));
    EXPECT_EQ(rgb(b.pixel(121, 1)), 0u) << "outside the ellipse, inside its box";
    EXPECT_TRUE(near(b.pixel(5, 65), 0xFFFF00));
    // The long side joins 40, 60 and 0, 100, so points inside have x + y below 100: 5 + 65 is
    // inside, 35 + 95 is not.
    EXPECT_EQ(rgb(b.pixel(35, 95)), 0u) << "beyond the triangle's long side";
    EXPECT_TRUE(near(b.pixel(50, 70), 0xFFFFFF));
    EXPECT_EQ(rgb(b.pixel(70, 70)), 0u) << "a stroked rectangle is hollow";
    EXPECT_TRUE(near(b.pixel(150, 70), 0x00FFFF));
    // With the stroke centred on its path, a width of 6 at y = 70 covers 67 to 73, so row 76 has
    // to be black.
    EXPECT_EQ(rgb(b.pixel(150, 76)), 0u);
    // The region's own pixels (the magenta half of the sheet), stretched to the box.
    EXPECT_TRUE(near(b.pixel(128, 38), 0xFF00FF, 0));
}

TEST_F(ClipDrawing, TextsTurnedAndFadedClipsDrawWhereTheyStand) {
    load(R"({"symbols": [{"name": "Sign", "frames": 1,
        "shapes": [{"type": "rect", "width": 80, "height": 20, "fill": "#0000FF"}],
        "children": [{"name": "label", "text": "WIN", "width": 80, "height": 20, "size": 16, "color": "#FFFFFF",
                      "bold": true, "align": "center"}]}]})");
    rt::Clip& sign = put("Sign", "sign");
    const rt::Bitmap flat = picture();
    // Where the strokes of the glyphs fall depends on the font, so near-white pixels are counted
    // instead of testing fixed positions.
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) white += near(flat.pixel(x, y), 0xFFFFFF, 40) ? 1 : 0;
    EXPECT_GT(white, 20) << "the text's glyphs show on the blue";
    EXPECT_TRUE(near(flat.pixel(2, 2), 0x0000FF));

    // The turn is about the clip's origin and takes x, y to -y, x. After the move by 100 the sign
    // covers x from 80 to 100 and y from 0 to 80, so 90, 70 shows the art's point 70, 10.
    sign.setRotation(90);
    sign.setPosition(100, 0);
    const rt::Bitmap turned = picture();
    EXPECT_TRUE(near(turned.pixel(90, 70), 0x0000FF)) << "turned a quarter: now 20 wide and 80 high";
    EXPECT_EQ(rgb(turned.pixel(50, 10)), 0u);

    sign.setRotation(0);
    sign.setAlpha(0.5);
    // The clip still stands at x = 100, so this is the same corner as pixel 2, 2 of the flat
    // picture. Half of 0xFF over black gives about 0x80.
    EXPECT_TRUE(near(picture().pixel(102, 2), 0x000080, 8));
    sign.setVisible(false);
    EXPECT_TRUE(frame().empty());
}

TEST_F(ClipDrawing, PixelsAreMadeOnlyWhenABackendLooksAndTextsAreRemadeWhenTheyChange) {
    load(R"({"symbols": [{"name": "Box", "frames": 1,
        "shapes": [{"type": "rect", "width": 30, "height": 30, "fill": "#FF0000"}],
        "children": [{"name": "t", "text": "1", "width": 30, "height": 20}]}]})");
    rt::Clip& box = put("Box", "box");
    // The counter belongs to the class and not to one renderer, so other tests in the same process
    // may have raised it; only the difference from here on means anything.
    const uint64_t before = rt::Texture::deferredPixelsMade();
    const rt::DrawList first = frame();
    const rt::DrawList second = frame();
    EXPECT_EQ(rt::Texture::deferredPixelsMade(), before) << "drawing lists alone paints nothing";
    ASSERT_EQ(first.quads().size(), 2u);
    EXPECT_EQ(first.quads()[0]->texture, second.quads()[0]->texture);
    EXPECT_EQ(first.quads()[1]->texture, second.quads()[1]->texture);
    (void)rt::DrawListRasterizer::rasterize(second, 40, 40);
    // One picture for the shape group and one for the text. The first list's textures are the same
    // objects, so they need no painting of their own.
    EXPECT_EQ(rt::Texture::deferredPixelsMade(), before + 2);
    (void)rt::DrawListRasterizer::rasterize(second, 40, 40);
    EXPECT_EQ(rt::Texture::deferredPixelsMade(), before + 2) << "made once, then kept";

    box.findText("t")->setText("2");
    const rt::DrawList third = frame();
    // Only the text's texture is replaced; the shape group of the same clip keeps the one it had.
    EXPECT_NE(third.quads()[1]->texture, second.quads()[1]->texture);
    EXPECT_EQ(third.quads()[0]->texture, second.quads()[0]->texture);
    // Shown twice as large, the shapes are painted again at that scale rather than stretched.
    box.setScaleX(2);
    box.setScaleY(2);
    const rt::DrawList big = frame();
    EXPECT_EQ(big.quads()[0]->texture->nativeWidth(), 2 * third.quads()[0]->texture->nativeWidth());
}

TEST_F(ClipDrawing, ATextIsPaintedAgainOnlyWhenWhatItShowsChanges) {
    load(R"({"symbols": [{"name": "Box", "frames": 1,
        "children": [{"name": "t", "text": "10", "width": 40, "height": 20, "size": 12}]}]})");
    rt::Clip& box = put("Box", "box");
    rt::ClipText& t = *box.findText("t");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool repainted;
    };
    // The cases run in this order and build on each other, so moving one can change its result.
    // Restoring from the art repaints nothing the first time, when nothing differs yet, but does
    // the second time, after text, colour, size and alignment have changed.
    const Case cases[] = {
        {"the same text set again", [&] { t.setText(t.text()); }, false},
        {"the same colour, size, alignment and weight",
         [&] {
             t.setTextColor(t.textColor());
             t.setSize(t.size());
             t.setAlign(t.align());
             t.setBold(t.bold());
         },
         false},
        {"nothing appended", [&] { t.appendText(""); }, false},
        {"a size that is refused", [&] { t.setSize(0); }, false},
        {"the same box", [&] { t.setWidth(t.width()); }, false},
        {"the art's own text and format, which it shows", [&] { t.restoreFromArt(); }, false},
        {"moved and faded",
         [&] {
             t.setX(5);
             t.setAlpha(0.5);
         },
         false},
        {"another text", [&] { t.setText("11"); }, true},
        {"a text appended", [&] { t.appendText("0"); }, true},
        {"another colour", [&] { t.setTextColor(0x00FF00); }, true},
        {"another size", [&] { t.setSize(14); }, true},
        {"another alignment", [&] { t.setAlign(rt::ArtAlign::Right); }, true},
        {"bold", [&] { t.setBold(true); }, true},
        {"a wider box", [&] { t.setWidth(60); }, true},
        {"a taller box", [&] { t.setHeight(30); }, true},
        {"back to the art", [&] { t.restoreFromArt(); }, true},
        {"shown larger", [&] { box.setScaleX(1.5); }, true},
    };
    const rt::DrawList start = frame();
    // The picture of the previous step, which each case is measured against. The shared pointer
    // keeps the old texture alive during the comparison, so a new one cannot turn up at the same
    // address and pass for it.
    std::shared_ptr<const rt::Texture> shown = start.quads().at(0)->texture;
    for (const Case& c : cases) {
        c.change();
        const rt::DrawList list = frame();
        ASSERT_EQ(list.quads().size(), 1u) << c.what;
        const std::shared_ptr<const rt::Texture> now = list.quads()[0]->texture;
        EXPECT_EQ(now != shown, c.repainted) << c.what;
        // The picture's width is the field's width times the scale, rounded up to whole pixels.
        // The scale is 1 until the last case, which brings in the factor of 1.5.
        if (c.repainted) {
            // The new picture is what the field shows now.
            EXPECT_EQ(now->nativeWidth(), static_cast<int>(std::ceil(t.contentBounds().width * box.scaleX())))
                << c.what;
        }
        shown = now;
    }
}

TEST_F(ClipDrawing, AShapeGroupThatComesAndGoesKeepsItsPixelsForItsScaleAndSymbol) {
    load(R"({"symbols": [
        {"name": "Plate", "frames": 1, "shapes": [
            {"type": "rect", "x": 1, "y": 1, "width": 30, "height": 20, "radius": 4, "fill": "#3060C0",
             "stroke": {"color": "#FFFFFF", "width": 2}}]},
        {"name": "Other", "frames": 1, "shapes": [
            {"type": "ellipse", "width": 30, "height": 20, "fill": "#30C060"}]}]})");
    rt::Clip& plate = put("Plate", "plate");
    const auto paintedFrame = [&] {
        const rt::DrawList list = frame();
        return rt::DrawListRasterizer::rasterize(list, 80, 60, kBlack);
    };
    const rt::Bitmap first = paintedFrame();
    EXPECT_EQ(renderer.shapePaints(), 1u);

    // Hidden until its texture is let go, then shown again: painted again, and its pixels
    // kept from now on, since it comes and goes.
    const auto hideUntilLetGo = [&] {
        plate.setVisible(false);
        // This draws kKeepFrames + 2 frames without the plate, enough to pass the limit whichever
        // side of it the last kept frame falls on.
        for (int i = 0; i <= rt::ClipRenderer::kKeepFrames + 1; ++i) (void)frame();
        EXPECT_EQ(renderer.cachedTextures(), 0u);
        plate.setVisible(true);
    };
    hideUntilLetGo();
    EXPECT_EQ(paintedFrame().rgba(), first.rgba());
    EXPECT_EQ(renderer.shapePaints(), 2u);
    hideUntilLetGo();
    // The texture is gone, as hideUntilLetGo has just checked, but the painted pixels are still
    // held. Showing the plate again builds a texture from them, and the paint count stays at 2.
    EXPECT_EQ(renderer.keptPictures(), 1u);
    EXPECT_EQ(paintedFrame().rgba(), first.rgba());
    EXPECT_EQ(renderer.shapePaints(), 2u) << "a new texture of the kept pixels";

    // Another scale, another symbol: painted.
    plate.setScaleX(2);
    // The kept pixels belong to one scale of one symbol, so they cannot serve the plate at double
    // size.
    plate.setScaleY(2);
    (void)paintedFrame();
    EXPECT_EQ(renderer.shapePaints(), 3u);
    rt::Clip& other = put("Other", "other");
    (void)paintedFrame();
    EXPECT_EQ(renderer.shapePaints(), 4u);

    // Long out of sight, the pixels go too and are painted anew when it shows again.
    other.setVisible(false);
    plate.setVisible(false);
    // Kept pictures have their own, separate limit, kKeepPictureFrames. Both clips have to be
    // hidden for all of it, as a picture in use would not age.
    for (int i = 0; i <= rt::ClipRenderer::kKeepPictureFrames + 1; ++i) (void)frame();
    EXPECT_EQ(renderer.keptPictures(), 0u);
    plate.setVisible(true);
    plate.setScaleX(1);
    plate.setScaleY(1);
    // Other is still hidden and the plate is back at scale 1, so the frame must equal the very
    // first one. The scale-1 pixels were dropped with the rest, hence a fifth paint.
    EXPECT_EQ(paintedFrame().rgba(), first.rgba());
    EXPECT_EQ(renderer.shapePaints(), 5u);
}

// Two captions side by side ("a" and "b"), b's art with more keys.
std::string captionPair(const std::string& symbol, const std::string& bExtra) {
    // Both captions start from these same keys, and bExtra, which brings its own leading comma,
    // follows them for b. With an empty bExtra the two differ only in name and position; b at x =
    // 80 is clear of a, which is 60 wide.
    const std::string field = R"("text": "BAR", "width": 60, "height": 20, "size": 14, "color": "#FFCC00")";
    return R"({"symbols": [{"name": ")" + symbol + R"(", "frames": 1, "children": [
        {"name": "a", )" +
           field + R"(},
        {"name": "b", "x": 80, )" +
           field + bExtra + "}]}]}";
}

TEST_F(ClipDrawing, FieldsThatWouldPaintTheSamePixelsShareOnePicture) {
    struct Case {
        const char* what;
        const char* bArt;  // more of b's art
        std::function<void(rt::ClipText&)> change;
        bool shared;
    };
    // Position, rotation and alpha affect how a picture is placed and not its pixels, so they do
    // not prevent sharing. Scale counts by the quarter step above it: 0.9 goes up to 1 and shares,
    // while 1.5 needs a larger picture. The multiline case has the same text as a and still gets
    // its own picture.
    const Case cases[] = {
        {"the same look elsewhere", "", nullptr, true},
        {"moved, turned and faded", "",
         [](rt::ClipText& b) {
             b.setPosition(90, 40);
             b.setRotation(90);
             b.setAlpha(0.4);
         },
         true},
        {"a single-line field whose first line is the same", R"(, "text": "BAR\nMORE")", nullptr, true},
        {"shown a little smaller, in the same scale step", "", [](rt::ClipText& b) { b.setScaleX(0.9); }, true},
        {"set to the same text and format", "",
         [](rt::ClipText& b) {
             b.setText("BAR");
             b.setTextColor(0xFFCC00);
         },
         true},
        {"another text", "", [](rt::ClipText& b) { b.setText("BAR!"); }, false},
        {"another colour", "", [](rt::ClipText& b) { b.setTextColor(0xFFCC01); }, false},
        {"another size", "", [](rt::ClipText& b) { b.setSize(15); }, false},
        {"bold", "", [](rt::ClipText& b) { b.setBold(true); }, false},
        {"centred", "", [](rt::ClipText& b) { b.setAlign(rt::ArtAlign::Center); }, false},
        {"a wider box", "", [](rt::ClipText& b) { b.setWidth(61); }, false},
        {"a taller box", "", [](rt::ClipText& b) { b.setHeight(21); }, false},
        {"another font", R"(, "font": "mono")", nullptr, false},
        {"multiline", R"(, "multiline": true)", nullptr, false},
        {"shown larger", "", [](rt::ClipText& b) { b.setScaleY(1.5); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case keeps its art apart from that of the cases loaded
        // before.
        const std::string symbol = "Pair" + std::to_string(n++);
        load(captionPair(symbol, c.bArt));
        rt::Clip& pair = put(symbol, symbol);
        if (c.change) c.change(*pair.findText("b"));
        // The paint count runs on through all cases, so each one looks only at what it adds.
        const uint64_t paints = renderer.textPaints();
        const rt::DrawList list = frame();
        ASSERT_EQ(list.quads().size(), 2u) << c.what;
        const auto& a = list.quads()[0]->texture;
        const auto& b = list.quads()[1]->texture;
        EXPECT_EQ(a == b, c.shared) << c.what;
        EXPECT_EQ(renderer.textPictures(), c.shared ? 1u : 2u) << c.what;
        (void)rt::DrawListRasterizer::rasterize(list, 200, 100);
        EXPECT_EQ(renderer.textPaints() - paints, c.shared ? 1u : 2u) << c.what;
        (void)rt::DrawListRasterizer::rasterize(frame(), 200, 100);
        EXPECT_EQ(renderer.textPaints() - paints, c.shared ? 1u : 2u) << c.what << ": painted once, then kept";
        (void)stage.root().removeChild(&pair);
        // The pair is gone but its pictures outlive it until enough frames have been drawn.
        // Waiting here lets the next case start from none, which its exact count of 1 or 2
        // pictures relies on.
        for (int i = 0; i <= rt::ClipRenderer::kKeepFrames; ++i) (void)frame();
        EXPECT_EQ(renderer.textPictures(), 0u) << c.what;
    }
}

TEST_F(ClipDrawing, ASharedPictureHasThePixelsOfTheFieldsOwn) {
    load(captionPair("Pair", R"(, "bold": true, "align": "right")"));
    rt::Clip& pair = put("Pair", "pair");
    rt::ClipText& a = *pair.findText("a");
    // The look that b has from its art is given to a by calls, so sharing has to go by the
    // resulting format and not by where it came from.
    a.setBold(true);
    a.setAlign(rt::ArtAlign::Right);
    const rt::DrawList list = frame();
    ASSERT_EQ(list.quads().size(), 2u);
    ASSERT_EQ(list.quads()[0]->texture, list.quads()[1]->texture);
    const rt::Bitmap both = rt::DrawListRasterizer::rasterize(list, 160, 40, kBlack);

    // b alone, its picture made for it only, by a renderer of its own.
    pair.removeChild(&a);
    rt::ClipRenderer alone(stage);
    rt::DrawList own;
    alone.drawInto(own);
    ASSERT_EQ(own.quads().size(), 1u);
    const rt::Bitmap single = rt::DrawListRasterizer::rasterize(own, 160, 40, kBlack);
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        // Only the right half is compared, since a's caption on the left is missing from the
        // second picture.
        for (int x = 80; x < 160; ++x) {
            ASSERT_EQ(both.pixel(x, y), single.pixel(x, y)) << x << "," << y;
            // Two black pictures would be equal as well; counting lit pixels rules that out.
            lit += rgb(single.pixel(x, y)) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20) << "the caption shows";
}

TEST_F(ClipDrawing, ASharedPictureStaysWhileAnyFieldDrawsItAndComesBackForANewField) {
    load(captionPair("Pair", ""));
    rt::Clip& pair = put("Pair", "pair");
    rt::ClipText& a = *pair.findText("a");
    const rt::DrawList first = frame();
    const auto picture = first.quads().at(0)->texture;
    (void)rt::DrawListRasterizer::rasterize(first, 200, 100);
    ASSERT_EQ(renderer.textPaints(), 1u);

    // a out of sight long enough to lose its own entry; b still draws the picture.
    a.setVisible(false);
    for (int i = 0; i <= rt::ClipRenderer::kKeepFrames + 1; ++i) (void)frame();
    // Entries are counted for each field and pictures once for all fields that share them. The
    // entry left is b's, and it alone keeps the picture.
    EXPECT_EQ(renderer.cachedTextures(), 1u);
    EXPECT_EQ(renderer.textPictures(), 1u);
    a.setVisible(true);
    const rt::DrawList back = frame();
    ASSERT_EQ(back.quads().size(), 2u);
    EXPECT_EQ(back.quads()[0]->texture, picture);
    EXPECT_EQ(back.quads()[1]->texture, picture);

    // The fields die; new ones of the same look, soon after, take the picture they left.
    (void)stage.root().removeChild(&pair);
    (void)frame();
    // Just one frame was drawn since the old pair left, far from the limit, so the picture is
    // still there to be found by its look, although the clip and its fields are new objects.
    rt::Clip& again = put("Pair", "again");
    const rt::DrawList next = frame();
    ASSERT_EQ(next.quads().size(), 2u);
    EXPECT_EQ(next.quads()[0]->texture, picture);
    (void)rt::DrawListRasterizer::rasterize(next, 200, 100);
    // The new fields got the same texture object, already painted, so rasterizing adds nothing.
    EXPECT_EQ(renderer.textPaints(), 1u);

    // Long after the last field that drew it went, it is let go and painted anew.
    (void)stage.root().removeChild(&again);
    for (int i = 0; i <= rt::ClipRenderer::kKeepFrames; ++i) (void)frame();
    EXPECT_EQ(renderer.textPictures(), 0u);
    EXPECT_EQ(renderer.cachedTextures(), 0u);
    (void)put("Pair", "third");
    const rt::DrawList fresh = frame();
    // The test still holds the old picture, which the renderer let go regardless. That also means
    // the new texture cannot have its address, so unequal pointers prove a new picture.
    EXPECT_NE(fresh.quads().at(0)->texture, picture);
    (void)rt::DrawListRasterizer::rasterize(fresh, 200, 100);
    EXPECT_EQ(renderer.textPaints(), 2u);
}

TEST_F(ClipDrawing, AShapesPictureIsMadeAtTheQuarterStepAboveTheScaleItIsShownAt) {
    load(R"({"symbols": [{"name": "Box", "frames": 1, "shapes": [
        {"type": "rect", "width": 10, "height": 10, "fill": "#FF0000"}]}]})");
    struct Case {
        double scaleX, scaleY, rotation;
        int width;  // the picture's: 12 units (the box and its pad) at the quarters chosen
    };
    // The larger of the two scales, without its sign, is rounded up to a quarter and used for both
    // axes; the rotation has no effect. A scale of 1.1 becomes 1.25 and gives 12 x 1.25 = 15, and
    // -3 gives 36. The ends are limited: 0.1 becomes 0.25 and gives 3, while 10 is held at 4 and
    // gives 48.
    const Case cases[] = {
        {1, 1, 0, 12},    {1.1, 1, 0, 15},  {1, 1.1, 0, 15},  {-2, 1, 0, 24},  {1, -3, 0, 36},
        {1.5, 1, 90, 18}, {1, 1.5, 45, 18}, {0.1, 0.1, 0, 3}, {10, 10, 0, 48}, {0.75, 0.5, 0, 9},
    };
    rt::Clip& box = put("Box");
    for (const Case& c : cases) {
        box.setScaleX(c.scaleX);
        box.setScaleY(c.scaleY);
        box.setRotation(c.rotation);
        const rt::DrawList list = frame();
        ASSERT_EQ(list.quads().size(), 1u);
        EXPECT_EQ(list.quads()[0]->texture->nativeWidth(), c.width)
            << c.scaleX << " x " << c.scaleY << " turned " << c.rotation;
    }
}

TEST_F(ClipDrawing, AFieldMadeWhereAGoneOneWasShowsItsOwnText) {
    // Made one after the other, most often at the same address, with the same revision.
    for (const char* text : {"A", "B", "C"}) {
        rt::ArtText art;
        art.text = text;
        art.width = 20;
        art.height = 10;
        // The text is also the field's name, and the texture is named after the field. A cache
        // that knew fields by address and revision alone would hand out the texture of the field
        // before, and its name would give that away.
        auto& field = stage.root().add(std::make_unique<rt::ClipText>(text, art));
        const rt::DrawList list = frame();
        ASSERT_EQ(list.quads().size(), 1u);
        EXPECT_EQ(list.quads()[0]->texture->name(), std::string("clip-text:") + text);
        (void)stage.root().removeChild(&field);
    }
}

TEST_F(ClipDrawing, TheCompositorDrawsTheGpuLayerFirstAndTheClassicLayerAboveIt) {
    load(R"({"symbols": [{"name": "Top", "frames": 1,
        "shapes": [{"type": "rect", "width": 20, "height": 20, "fill": "#FF0000"}]}]})");
    rt::Clip& top = put("Top", "top");
    // The red square covers 10 to 30 within the green quad's 0 to 40. Pixel 15, 15 therefore lies
    // in both and shows which is on top, while 35, 35 lies in the green one only.
    top.setPosition(10, 10);
    rt::FramePulse pulse(loop);
    rt::GpuRuntime gpu(pulse, rt::GpuRuntime::Options{.width = 100, .height = 100});
    auto quad = std::make_shared<rt::Quad>(40, 40, 0x00FF00);
    quad->setName("green");
    gpu.stage().addChild(quad);
    // The clip renderer joins as a layer of the other renderer's frame, so one list holds the
    // quads of both.
    gpu.renderer().addLayer(renderer);
    ASSERT_TRUE(gpu.renderer().renderFrame());
    const rt::DrawList& list = gpu.headless()->lastFrame();
    // The green quad (no texture), then the top clip's shape.
    ASSERT_EQ(list.quads().size(), 2u);
    EXPECT_EQ(list.quads()[0]->colors[0], 0x00FF00u);
    ASSERT_TRUE(list.quads()[1]->texture);
    EXPECT_EQ(list.quads()[1]->texture->name(), "clip:Top#0");
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(list, 100, 100, kBlack);
    EXPECT_TRUE(near(b.pixel(15, 15), 0xFF0000)) << "the classic layer covers the GPU layer";
    EXPECT_TRUE(near(b.pixel(35, 35), 0x00FF00));
    // Nothing has changed since the frame was rendered, so composing it again must give an equal
    // drawing.
    EXPECT_TRUE(gpu.renderer().composeFrame().drawsSameAs(list));
    // Taking the layer off leaves just the untextured green quad.
    gpu.renderer().removeLayer(renderer);
    const rt::DrawList gpuOnly = gpu.renderer().composeFrame();
    ASSERT_EQ(gpuOnly.quads().size(), 1u);
    EXPECT_FALSE(gpuOnly.quads()[0]->texture);
}

}  // namespace

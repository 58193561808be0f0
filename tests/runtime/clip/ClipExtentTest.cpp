// Where a classic subtree may draw, kept between frames, and the drawing that passes over a
// subtree lying wholly outside its mask.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/clip/ClipRenderer.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/DrawListRasterizer.h"
#include "tests/runtime/clip/ClipWorld.h"

namespace {

// A box of 10 x 10 draws a picture padded by a unit all round.
constexpr const char* kArt = R"({"symbols": [
    {"name": "Box", "frames": 1, "shapes": [{"type": "rect", "width": 10, "height": 10, "fill": "#FF0000"}]},
    {"name": "Nest", "frames": 1, "children": [{"name": "inner", "symbol": "Box"}]},
    {"name": "Holder", "frames": 2, "stops": "all", "children": [
        {"name": "a", "symbol": "Box"},
        {"name": "t", "text": "Hi", "y": 20, "width": 20, "height": 10},
        {"name": "nest", "symbol": "Nest"},
        {"name": "late", "symbol": "Box", "x": 100, "frames": [2, 2]},
        {"name": "slide", "symbol": "Box", "keys": {"2": {"x": 50}}}]},
    {"name": "Strip", "frames": 2, "stops": "all", "children": [
        {"name": "c0", "symbol": "Box", "y": -30},
        {"name": "c1", "symbol": "Box", "y": -12},
        {"name": "c2", "symbol": "Box", "y": -11},
        {"name": "c3", "symbol": "Box", "y": 20},
        {"name": "c4", "symbol": "Box", "x": 45, "y": 20},
        {"name": "c5", "symbol": "Box", "y": 51},
        {"name": "c6", "symbol": "Box", "y": 52},
        {"name": "c7", "symbol": "Box", "y": 80, "keys": {"2": {"y": 30}}}]},
    {"name": "Reel", "frames": 1, "mask": "window", "children": [
        {"name": "strip", "symbol": "Strip"},
        {"name": "window", "symbol": "Window"}]},
    {"name": "Window", "frames": 1, "shapes": [{"type": "rect", "width": 50, "height": 50, "fill": "#000000"}]}
]})";

// The tolerance absorbs rounding, for instance from the sine and cosine of a 90 degree turn.
void expectRect(const rt::ArtRect& got, const rt::ArtRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.width, want.width, 1e-9) << what;
    EXPECT_NEAR(got.height, want.height, 1e-9) << what;
}

// Loads the art for the extent tests here and for the culling tests derived from it.
struct ClipExtent : cliptest::ClipWorld {
    ClipExtent() { load(kArt); }
};

// Each case measures a fresh Holder in its own coordinates, so its place on the stage does not
// show in the wanted rectangle. For the moved child, a at x 30 covers 29 to 41, and with the left
// edge still at -1 the width becomes 42.
TEST_F(ClipExtent, EveryChangeBelowAClipReachesItsKeptExtent) {
    struct Case {
        const char* what;
        std::function<void(rt::Clip& holder)> change;
        rt::ArtRect want;
    };
    // On frame 1: a, nest and slide at -1..11, the text at 0..20 x 20..30.
    const std::vector<Case> cases = {
        {"nothing changes", [](rt::Clip&) {}, {-1, -1, 21, 31}},
        {"a child moves", [](rt::Clip& h) { h.childClip("a")->setX(30); }, {-1, -1, 42, 31}},
        {"a child moves both ways", [](rt::Clip& h) { h.childClip("a")->setPosition(-10, -20); }, {-11, -21, 31, 51}},
        {"a child is scaled", [](rt::Clip& h) { h.childClip("a")->setScaleX(4); }, {-4, -1, 48, 31}},
        {"a child is scaled upright", [](rt::Clip& h) { h.childClip("a")->setScaleY(5); }, {-1, -5, 21, 60}},
        {"a child is turned", [](rt::Clip& h) { h.childClip("a")->setRotation(90); }, {-11, -1, 31, 31}},
        {"a child is given a matrix",
         [](rt::Clip& h) { h.childClip("a")->setTransformationMatrix(rt::Matrix(1, 0, 0, 1, 0, 40)); },
         {-1, -1, 21, 52}},
        {"a child is sized", [](rt::Clip& h) { h.childClip("a")->setWidth(40); }, {-4, -1, 48, 31}},
        {"a text box widens", [](rt::Clip& h) { h.childText("t")->setWidth(60); }, {-1, -1, 61, 31}},
        {"a text box deepens", [](rt::Clip& h) { h.childText("t")->setHeight(40); }, {-1, -1, 21, 61}},
        {"a grandchild moves", [](rt::Clip& h) { h.findClip("nest.inner")->setY(60); }, {-1, -1, 21, 72}},
        {"a child is added",
         [this](rt::Clip& h) { h.add(library.create("Box", "extra")).setX(-50); },
         {-51, -1, 71, 31}},
        {"a grandchild is added",
         [this](rt::Clip& h) { h.childClip("nest")->add(library.create("Box", "extra")).setY(80); },
         {-1, -1, 21, 92}},
        {"a child is moved into a grandchild's place",
         [](rt::Clip& h) {
             // The child changes parents without being removed first, so both the old and the new
             // parent have extents to renew. At y -40 its picture starts at -41, and the text
             // still ends at 30, which gives the height of 71.
             rt::Clip* a = h.childClip("a");
             h.childClip("nest")->addChild(a->shared_from_this());
             a->setY(-40);
         },
         {-1, -41, 21, 71}},
        {"a child is taken off", [](rt::Clip& h) { (void)h.removeChild(h.childText("t")); }, {-1, -1, 12, 12}},
        {"the timeline brings a child and moves another", [](rt::Clip& h) { h.gotoAndStop(2); }, {-1, -1, 112, 31}},
        {"the timeline takes them back",
         [](rt::Clip& h) {
             // Asking for the extent on frame 2 keeps one that reaches 111, because of late at x
             // 100. Going back must shrink it again, which an extent that can merely grow would
             // miss.
             h.gotoAndStop(2);
             (void)h.drawExtent();
             h.gotoAndStop(1);
         },
         {-1, -1, 21, 31}},
        {"hidden and faded children still count",
         [](rt::Clip& h) {
             // An extent depends on geometry alone, so turning visibility or alpha back on needs
             // no new measurement.
             h.childClip("a")->setVisible(false);
             h.childText("t")->setAlpha(0);
         },
         {-1, -1, 21, 31}},
    };
    for (const Case& c : cases) {
        rt::Clip& holder = put("Holder", c.what);
        // The large offset makes the holder decide the right edge of the whole stage's extent,
        // which is the edge compared below.
        holder.setPosition(1000, 0);
        // Kept first, all the way up, so that the change has to reach the kept extents.
        (void)stage.root().drawExtent();
        c.change(holder);
        expectRect(holder.drawExtent(), c.want, c.what);
        // The change has to travel past the holder to the root. With a moved to x 30 the holder
        // ends at 41, so the stage must end at 1041.
        const rt::ArtRect onStage = stage.root().drawExtent();
        EXPECT_NEAR(onStage.x + onStage.width, 1000 + c.want.x + c.want.width, 1e-9) << c.what;
        (void)stage.root().removeChild(&holder);
    }
}

TEST_F(ClipExtent, AnExtentHoldsTheQuadsOfItsShapesAndTexts) {
    rt::ClipRenderer renderer(stage);
    // The offset keeps the holder's pictures away from the origin, so a union that wrongly counted
    // the point 0, 0 of the empty starting rectangle would show up as a difference.
    put("Holder").setPosition(7, 3);
    rt::DrawList list;
    renderer.drawInto(list);
    rt::ArtRect drawn;
    // Each quad's corners are reduced to an upright box and the boxes are joined. The result must
    // equal the extent exactly: a smaller extent could cull something visible, a larger one would
    // draw more than needed.
    for (const rt::DrawCommand* q : list.quads()) {
        const rt::Rect b = rt::Rect::fromPoints(q->corners.data(), 4);
        drawn = drawn.united(rt::ArtRect{b.x, b.y, b.width, b.height});
    }
    const rt::ArtRect e = stage.root().drawExtent();
    expectRect(drawn, e, "the quads' bounds");
}

// The renderer refers to the stage of the base fixture, which is constructed before this member.
// It is shared by the draws of one test, so a test can look at a second frame after a change.
struct ClipCulling : ClipExtent {
    rt::ClipRenderer renderer{stage};

    // The top edges of the strip's cells drawn (a cell's quad starts a unit above it).
    std::vector<double> cellsDrawn() {
        // A fresh list for each call holds the quads of that draw alone. Adding 1 to the first
        // corner undoes the padding, so an unturned cell reports the y it was given.
        rt::DrawList list;
        renderer.drawInto(list);
        std::vector<double> tops;
        for (const rt::DrawCommand* q : list.quads()) tops.push_back(q->corners[0].y + 1);
        return tops;
    }
};

TEST_F(ClipCulling, CellsWhollyOutsideTheirMaskAreLeftOutAndThoseReachingItAreDrawn) {
    put("Reel");
    // Pictures padded by a unit: those of -30 and -12 end a unit or more above the 50 x 50
    // window, those of 52 and 80 start a unit or more below it: left out. -11 and 51 touch its
    // edges, 45 across reaches past its side: drawn, clipped.
    EXPECT_EQ(cellsDrawn(), (std::vector<double>{-11, 20, 20, 51}));
}

TEST_F(ClipCulling, WhatLeftOutCellsWouldShowIsNothing) {
    // The same strip unmasked draws every cell; clipped to the window by hand, its picture is
    // the masked reel's.
    rt::Clip& reel = put("Reel");
    // Moving the reel down by 60 brings the cells above the window into the bitmap: c0's picture
    // starts at -31 + 60 = 29. A cell wrongly shown there would differ in the pixel comparison
    // instead of falling off the top.
    reel.setPosition(10, 60);
    rt::DrawList masked;
    renderer.drawInto(masked);
    reel.setMask(nullptr);
    // Once it stops being the mask, the window would draw its own black square, so it is hidden to
    // leave just the cells.
    reel.childClip("window")->setVisible(false);
    rt::DrawList open;
    renderer.drawInto(open);
    rt::DrawList clipped;
    // The listed commands are const, so each is copied before its clip is replaced by the window's
    // rectangle in stage coordinates.
    for (const rt::DrawCommand* q : open.quads()) {
        rt::DrawCommand c = *q;
        c.clip = rt::Rect(10, 60, 50, 50);
        clipped.add(std::move(c));
    }
    // These counts prove that the two lists really differ, four cells having been left out, before
    // their pictures are compared.
    ASSERT_EQ(clipped.quads().size(), 8u);
    ASSERT_EQ(masked.quads().size(), 4u);
    const rt::Bitmap a = rt::DrawListRasterizer::rasterize(masked, 80, 140, 0xFF000000);
    const rt::Bitmap b = rt::DrawListRasterizer::rasterize(clipped, 80, 140, 0xFF000000);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

TEST_F(ClipCulling, ACellThatComesIntoTheWindowIsDrawnInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(rt::Clip& strip)> change;
        std::vector<double> want;
    };
    // Scrolling by 40 puts c0, c1 and c2 at 10, 28 and 29, while c3 moves to 60 and drops out.
    // With the added spot, c0 is judged by its whole subtree, so its own quad at -30 is listed as
    // well as the spot at -30 + 40 = 10. The turned c6 reports 54 because its first corner, a unit
    // above and left of its origin, swings to 52 + 1 and the helper adds 1.
    const std::vector<Case> cases = {
        {"the strip scrolls", [](rt::Clip& s) { s.setY(40); }, {10, 28, 29}},
        {"a cell moves in", [](rt::Clip& s) { s.childClip("c7")->setY(30); }, {-11, 20, 20, 51, 30}},
        {"the timeline moves a cell in", [](rt::Clip& s) { s.gotoAndStop(2); }, {-11, 20, 20, 51, 30}},
        {"a cell's own child reaches in",
         [this](rt::Clip& s) { s.childClip("c0")->add(library.create("Box", "spot")).setY(40); },
         {-30, 10, -11, 20, 20, 51}},
        {"a cell is turned into it", [](rt::Clip& s) { s.childClip("c6")->setRotation(180); }, {-11, 20, 20, 51, 54}},
    };
    for (const Case& c : cases) {
        rt::Clip& reel = put("Reel", c.what);
        (void)cellsDrawn();
        // The reel has already been drawn once with the cells in their old places, so this change
        // must reach extents kept from that frame.
        c.change(*reel.childClip("strip"));
        EXPECT_EQ(cellsDrawn(), c.want) << c.what;
        (void)stage.root().removeChild(&reel);
    }
}

}  // namespace

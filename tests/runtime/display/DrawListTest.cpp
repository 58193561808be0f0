/*
 * Checks how the renderer builds draw lists from a display tree, how flattened containers and
 * render textures keep them, and how a list forms batches and compares itself with another. Frames
 * go to a headless backend, and the tests read the commands of its last list instead of pixels.
 * Time is stepped by hand, either by advancing the event loop, which drives the frame pulse and
 * through it the renderer or juggler, or by advancing a movie clip directly. Textures and frames
 * also depend on the state of a GPU context that is never passed to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/HeadlessBackend.h"
#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Renderer.h"
#include "runtime/tween/Juggler.h"
#include "tests/runtime/display/DisplayTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

using displaytest::quad;
using displaytest::sprite;

// Members are built in the order written and destroyed in reverse. The loop needs the clock, the
// pulse needs the loop, and the renderer needs the stage and the backend, so each must stay below
// what it is given.
struct FrameFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::DisplayStage stage{960, 640};
    rt::HeadlessBackend backend;
    rt::Renderer renderer{stage, backend};
};

TEST_F(FrameFixture, SmallTreeInPaintersOrderWithAlphaMultipliedAndHiddenNodesSkipped) {
    auto panel = sprite("panel");
    auto bg = quad("bg", 100, 50, 0x336699);
    auto hidden = quad("hidden", 10, 10);
    auto clear = quad("clear", 10, 10);
    auto inner = sprite("inner");
    auto dot = quad("dot", 2, 2, 0xFF0000);
    auto flat = quad("flat", 0, 0);
    panel->setPosition(10, 20);
    panel->setAlpha(0.5);
    hidden->setVisible(false);
    clear->setAlpha(0);
    inner->setAlpha(0.5);
    inner->setPosition(5, 5);
    // The origin of inner is (10 + 5, 20 + 5) = (15, 25) on the stage, and the 2 x 2 dot at double
    // size reaches (19, 29). Its alpha is 0.5 * 0.5 = 0.25.
    inner->setScale(2);
    // Corners run top left, top right, bottom left, bottom right, so index 3 is the bottom right;
    // the other three keep the quad's red.
    dot->setVertexColor(3, 0x0000FF);
    auto zeroScale = quad("zeroScale", 10, 10);
    zeroScale->setScaleX(0);
    stage.addChild(panel);
    panel->addChild(bg);
    panel->addChild(hidden);
    panel->addChild(clear);
    panel->addChild(inner);
    panel->addChild(zeroScale);
    inner->addChild(dot);
    stage.addChild(quad("top", 1, 1));

    pulse.setFrameRate(60);
    // Once attached, the renderer draws on the pulse: one sixtieth of a second gives one presented
    // frame without a call to renderFrame.
    renderer.attach(pulse);
    loop.advance(1000.0 / 60);
    ASSERT_EQ(backend.framesPresented(), 1u);
    const rt::DrawList& list = backend.lastFrame();
    // bg, dot and top: the hidden, clear, flat and zero-scaled quads draw nothing.
    EXPECT_EQ(displaytest::quadColors(list), (std::vector<uint32_t>{0x336699, 0xFF0000, 0xFFFFFF}));
    const auto q = list.quads();
    EXPECT_DOUBLE_EQ(q[0]->alpha, 0.5);
    EXPECT_DOUBLE_EQ(q[1]->alpha, 0.25);
    EXPECT_DOUBLE_EQ(q[2]->alpha, 1);
    EXPECT_EQ(q[0]->corners[0], rt::Point(10, 20));
    EXPECT_EQ(q[0]->corners[3], rt::Point(110, 70));
    EXPECT_EQ(q[1]->corners[0], rt::Point(15, 25));
    EXPECT_EQ(q[1]->corners[3], rt::Point(19, 29));
    EXPECT_EQ(q[1]->colors, (std::array<uint32_t, 4>{0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF}));
    EXPECT_FALSE(q[0]->texture);
    EXPECT_EQ(q[0]->clip, rt::Rect(0, 0, 960, 640));

    // A rotated node gives rotated corners.
    panel->setAlpha(1);
    bg->setRotation(3.14159265358979323846 / 2);
    renderer.renderFrame();
    const auto r = backend.lastFrame().quads()[0];
    // Corner 1 is (100, 0) within bg. The quarter turn takes it to (0, 100) and the panel's
    // position to (10, 120). The cosine of a rounded pi / 2 is not exactly 0, hence the tolerance.
    EXPECT_NEAR(r->corners[1].x, 10, 1e-9);
    EXPECT_NEAR(r->corners[1].y, 120, 1e-9);
}

TEST_F(FrameFixture, ClipRectsAreIntersectedDownTheTree) {
    auto scroller = sprite("scroller");
    auto inner = sprite("inner");
    scroller->setPosition(100, 100);
    scroller->setClipRect(rt::Rect(0, 0, 50, 50));
    // On the stage this clip starts at (125, 125) and would reach 225, but the scroller's clip
    // ends at 150. What both allow is 25 x 25 from (125, 125).
    inner->setClipRect(rt::Rect(25, 25, 100, 100));
    stage.addChild(scroller);
    scroller->addChild(inner);
    inner->addChild(quad("row", 200, 200));
    renderer.renderFrame();
    EXPECT_EQ(backend.lastFrame().quads()[0]->clip, rt::Rect(125, 125, 25, 25));
    // Touches outside the clip find nothing below it.
    EXPECT_EQ(stage.hitTest({160, 110}), &stage);
    EXPECT_EQ(stage.hitTest({130, 130})->name(), "row");
    // With nullptr the bounds come out in stage coordinates, so they start at 125 and not at the
    // 25 of the scroller's own space.
    EXPECT_EQ(scroller->getBounds(nullptr), rt::Rect(125, 125, 25, 25));  // both clips apply
}

TEST_F(FrameFixture, AFlattenedContainerKeepsItsDrawListUntilUnflattened) {
    auto page = sprite("page");
    auto a = quad("a", 10, 10, 0x111111);
    auto b = quad("b", 10, 10, 0x222222);
    b->setX(20);
    page->addChild(a);
    page->addChild(b);
    stage.addChild(page);
    // Captures the children as they are now. The page's own position and alpha stay out of the
    // capture and are applied to it in each later frame.
    page->flatten();
    EXPECT_TRUE(page->isFlattened());
    renderer.renderFrame();
    // Copied by value, so that the colours can still be compared after the next frame has been
    // drawn.
    const std::vector<uint32_t> before = displaytest::quadColors(backend.lastFrame());
    EXPECT_EQ(before, (std::vector<uint32_t>{0x111111, 0x222222}));

    a->setColor(0xFFFFFF);
    // Still drawn from the capture after its removal: its captured x of 20 plus the page's new 300
    // gives the 320 checked below.
    b->removeFromParent();
    page->addChild(quad("c", 5, 5));
    page->setPosition(300, 0);  // the page itself still moves and fades
    page->setAlpha(0.5);
    renderer.renderFrame();
    auto q = backend.lastFrame().quads();
    EXPECT_EQ(displaytest::quadColors(backend.lastFrame()), before);
    EXPECT_EQ(q[0]->colors[0], 0x111111u);
    EXPECT_EQ(q[1]->corners[0], rt::Point(320, 0));
    EXPECT_DOUBLE_EQ(q[1]->alpha, 0.5);

    page->flatten();  // flattening again takes the new contents
    renderer.renderFrame();
    // a (white now) and c (5 x 5).
    EXPECT_EQ(displaytest::quadColors(backend.lastFrame()), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF}));
    // Its far corner identifies c: the page's 300 plus a width of 5, and a height of 5.
    EXPECT_EQ(backend.lastFrame().quads()[1]->corners[3], rt::Point(305, 5));

    a->setColor(0x000000);
    renderer.renderFrame();
    // The second capture took a while it was white, so the black set since then does not show
    // before unflatten.
    EXPECT_EQ(backend.lastFrame().quads()[0]->colors[0], 0xFFFFFFu);
    page->unflatten();
    renderer.renderFrame();
    EXPECT_EQ(backend.lastFrame().quads()[0]->colors[0], 0x000000u);
}

TEST_F(FrameFixture, AFlattenedDrawingDropsTexturesFreedSinceItWasMade) {
    auto page = sprite("page");
    auto tex = rt::Texture::fromColor(2, 2, 0xFFFFFFFF, "label");
    auto label = std::make_shared<rt::Image>(tex);
    label->setName("label");
    page->addChild(label);
    page->addChild(quad("frame", 4, 4));
    stage.addChild(page);
    page->flatten();
    renderer.renderFrame();
    ASSERT_EQ(backend.lastFrame().quads().size(), 2u);
    EXPECT_EQ(backend.lastFrame().quads()[0]->texture, tex);
    // The image and the test still hold pointers to the texture object, so it is the disposal that
    // counts, not the last reference going away. The captured command that used it is left out of
    // the frame, not drawn untextured.
    tex->dispose();
    renderer.renderFrame();
    ASSERT_EQ(backend.lastFrame().quads().size(), 1u);
    EXPECT_FALSE(backend.lastFrame().quads()[0]->texture) << "the frame's own quad";
}

TEST_F(FrameFixture, NoFrameIsDrawnWhileTheContextIsLost) {
    // The renderer is not given this object, yet losing it stops the drawing. Other tests in this
    // fixture make no context at all and still get frames, so a missing context is not treated as
    // a lost one.
    rt::GpuContext context;
    context.create();
    stage.addChild(quad("q", 1, 1));
    EXPECT_TRUE(renderer.renderFrame());
    context.lose();
    EXPECT_FALSE(renderer.renderFrame());
    // The refused frame did not reach the backend, so the count stays where the first one left it.
    EXPECT_EQ(backend.framesPresented(), 1u);
    context.create();
    EXPECT_TRUE(renderer.renderFrame());
}

TEST(RenderTexture, DrawsObjectsAndSnapshotsHoldTheirDrawing) {
    rt::DisplayStage stage(960, 640);
    auto panel = sprite("panel");
    auto q = quad("q", 100, 100, 0xABCDEF);
    panel->setPosition(10, 10);
    panel->addChild(q);
    stage.addChild(panel);

    // Twice the stage's size, as on a screen of twice the pixels.
    auto shot = rt::RenderTexture::snapshot(stage, 1920, 1280, 2, rt::TextureFormat::Bgr565);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->format(), rt::TextureFormat::Bgr565);
    ASSERT_EQ(shot->drawList().quads().size(), 1u);
    // The snapshot's scale of 2 is applied to the stage coordinates: the panel's (10, 10) becomes
    // (20, 20).
    EXPECT_EQ(shot->drawList().quads()[0]->corners[0], rt::Point(20, 20));
    EXPECT_EQ(shot->drawList().quads()[0]->clip, rt::Rect(0, 0, 1920, 1280));

    // The picture does not follow the stage afterwards.
    q->setColor(0);
    EXPECT_EQ(shot->drawList().quads()[0]->colors[0], 0xABCDEFu);

    // An image of it, scaled back, draws one textured quad.
    auto picture = std::make_shared<rt::Image>(shot);
    // The image takes its size from the texture, 1920 x 1280, so half scale brings the far corner
    // to (960, 640).
    picture->setScale(0.5);
    const rt::DrawList list = rt::Renderer::draw(*picture);
    ASSERT_EQ(list.quads().size(), 1u);
    EXPECT_EQ(list.quads()[0]->texture, shot);
    EXPECT_EQ(list.quads()[0]->corners[3], rt::Point(960, 640));

    // Persistent textures add up; others start afresh; clear empties.
    auto canvas = rt::RenderTexture::create(64, 64, true);
    canvas->draw(*q);
    // Shifted and faded for this drawing. The earlier command stays in the list, so this one is
    // found at index 1.
    canvas->draw(*q, rt::Matrix::translation(5, 5), 0.5);
    ASSERT_EQ(canvas->drawList().quads().size(), 2u);
    EXPECT_DOUBLE_EQ(canvas->drawList().quads()[1]->alpha, 0.5);
    auto once = rt::RenderTexture::create(64, 64, false);
    once->draw(*q);
    once->draw(*q);
    EXPECT_EQ(once->drawList().quads().size(), 1u);
    canvas->clear();
    EXPECT_TRUE(canvas->drawList().empty());
}

TEST(RenderTexture, TooLargeOrWithoutAContextIsRefused) {
    // Has to exist before the refused calls, because their messages are looked up in it at the
    // end.
    testsupport::TraceCapture trace;
    rt::GpuContext context;
    context.setMaxTextureSize(2048);
    context.create();
    // Refusal gives an empty pointer. The limit itself is allowed, as 2048 x 2048 shows, while a
    // larger side or a zero width is not.
    EXPECT_FALSE(rt::RenderTexture::create(4096, 10));
    EXPECT_FALSE(rt::RenderTexture::create(0, 10));
    EXPECT_TRUE(rt::RenderTexture::create(2048, 2048));
    context.lose();
    EXPECT_FALSE(rt::RenderTexture::create(16, 16));
    EXPECT_FALSE(rt::Texture::fromBitmap(rt::Bitmap(4, 4)));
    EXPECT_TRUE(trace.contains("exceeds the largest texture size 2048"));
    EXPECT_TRUE(trace.contains("cannot be made while the GPU context is lost"));
}

// Three frames told apart by name, so a test can check that the clip shows the right texture and
// not just the right index.
struct ClipFixture : ::testing::Test {
    std::vector<rt::TexturePtr> frames{rt::Texture::empty(4, 4, rt::TextureFormat::Bgra, "f0"),
                                       rt::Texture::empty(4, 4, rt::TextureFormat::Bgra, "f1"),
                                       rt::Texture::empty(4, 4, rt::TextureFormat::Bgra, "f2")};
};

TEST_F(ClipFixture, FramesAdvanceAtTheFrameRateAndLoop) {
    // At 10 frames a second each frame lasts 0.1 s. The steps below add up to 0.05, 0.11, 0.21 and
    // 0.31 s, clear of the exact frame edges where rounding could decide the frame.
    auto clip = std::make_shared<rt::MovieClip>(frames, 10);
    int completes = 0;
    clip->addEventListener(rt::DisplayEvents::COMPLETE, [&](rt::Event&) { ++completes; });
    EXPECT_DOUBLE_EQ(clip->totalTime(), 0.3);
    clip->advanceTime(0.05);
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->advanceTime(0.06);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->texture()->name(), "f1");
    clip->advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->advanceTime(0.1);  // past the end: starts over
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_TRUE(clip->isPlaying());
    // The clip was 0.01 s into its new cycle, so this brings it to 3.06 s: ten cycles of 0.3 s and
    // then 0.06 s, still within frame 0.
    clip->advanceTime(3.05);  // many whole cycles in one step complete once
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(clip->currentFrame(), 0);
}

TEST_F(ClipFixture, WithoutLoopingItStopsOnTheLastFrameAndCanStartAgain) {
    auto clip = std::make_shared<rt::MovieClip>(frames, 10);
    clip->setLoop(false);
    // Frame 0 now runs to 0.1 s, frame 1 to 0.6 s and frame 2 to 0.7 s. That is why 0.55 s is
    // still frame 1, where the even timing would have reached the end.
    clip->setFrameDuration(1, 0.5);
    int completes = 0;
    clip->addEventListener(rt::DisplayEvents::COMPLETE, [&](rt::Event&) { ++completes; });
    clip->advanceTime(0.55);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->advanceTime(10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
    // A finished clip ignores further time, so completion is not reported again.
    clip->advanceTime(1);
    EXPECT_EQ(completes, 1);
    // Playing a finished clip rewinds it; without that it would have no time left to run.
    clip->play();
    EXPECT_EQ(clip->currentFrame(), 0);
    clip->pause();
    clip->advanceTime(1);
    EXPECT_EQ(clip->currentFrame(), 0);
    // Moved off frame 0 first, so that the 0 after stop shows a rewind and not merely the frame it
    // was on.
    clip->setCurrentFrame(2);
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(ClipFixture, TheJugglerMovesItAndLetsGoWhenItIsDisposed) {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    rt::Juggler juggler(pulse);
    auto clip = std::make_shared<rt::MovieClip>(frames, 24);
    juggler.add(clip);
    pulse.setFrameRate(60);
    // 0.1 s * 24 = 2.4 frames, so the clip stands on frame 2.
    loop.advance(100);  // 6 frames of 1/60 s: 0.1 s at 24 frames a second
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(juggler.size(), 1u);
    clip->dispose();
    // The next frame is due at about 116.7 ms, within the 120 ms reached here, and it gives the
    // juggler its chance to drop the disposed clip.
    loop.advance(20);
    EXPECT_EQ(juggler.size(), 0u);
    // The local pointer is the sole owner left, so the juggler released its share and did not just
    // stop counting the clip.
    EXPECT_EQ(clip.use_count(), 1);
}

}  // namespace

namespace {

// Makes a 10 x 10 quad whose left edge is at x, with its corners in the renderer's order. A null
// texture means an untextured quad and nullopt means no clip; the remaining fields keep their
// defaults.
rt::DrawCommand quadCommand(const rt::TexturePtr& texture, std::optional<rt::Rect> clip, double x = 0) {
    rt::DrawCommand c;
    c.corners = {rt::Point{x, 0}, rt::Point{x + 10, 0}, rt::Point{x, 10}, rt::Point{x + 10, 10}};
    c.texture = texture;
    c.clip = clip;
    return c;
}

TEST(DrawListBatches, ConsecutiveQuadsOfOneRootTextureAndClipShareABatch) {
    auto sheet = rt::Texture::fromColor(64, 64, 0xFFFFFFFF, "sheet");
    // Regions a and b are different texture objects cut from one sheet. Batches go by the root
    // texture, so a change of region alone does not start a new one.
    auto a = rt::Texture::fromTexture(sheet, rt::Rect(0, 0, 8, 8));
    auto b = rt::Texture::fromTexture(sheet, rt::Rect(8, 0, 8, 8));
    auto other = rt::Texture::fromColor(4, 4, 0xFF000000, "other");
    const rt::Rect clip(0, 0, 100, 100);
    rt::DrawList list;
    list.add(quadCommand(a, clip));
    list.add(quadCommand(b, clip, 20));      // another region of the same sheet
    list.add(quadCommand(b, std::nullopt));  // another clip
    list.add(quadCommand(other, std::nullopt));
    list.add(quadCommand(nullptr, std::nullopt));
    list.add(quadCommand(nullptr, std::nullopt, 30));
    rt::DrawCommand open;
    // The untextured quads on both sides of this command match in texture and clip and would
    // otherwise share a batch. The filter command takes a batch of its own and keeps them apart.
    open.type = rt::DrawCommand::Type::BeginFilter;
    list.add(open);
    list.add(quadCommand(nullptr, std::nullopt, 40));
    const auto& batches = list.batches();
    ASSERT_EQ(batches.size(), 6u);
    // Pairs of first command and count. Together they cover commands 0 to 7 in order without gaps:
    // the last two are the filter command at 6 and the quad at 7.
    const std::vector<std::pair<size_t, size_t>> expected{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}};
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].first, expected[i].first) << i;
        EXPECT_EQ(batches[i].count, expected[i].second) << i;
    }
    EXPECT_EQ(batches[0].root, sheet.get());
    EXPECT_EQ(batches[3].root, nullptr);
}

TEST(DrawListBatches, AListDrawsTheSameAsAnotherOnlyWhenNothingOnItChanged) {
    auto sheet = rt::Texture::fromColor(8, 8, 0xFFFFFFFF, "sheet");
    // Builds a fresh list each time, so one case cannot affect the next, while the sheet is shared
    // by them all. The change goes to the second command, which a comparison stopping after the
    // first would miss.
    auto make = [&](auto change) {
        rt::DrawList list;
        rt::DrawCommand c = quadCommand(sheet, rt::Rect(0, 0, 50, 50));
        change(c);
        list.add(quadCommand(nullptr, std::nullopt));
        list.add(c);
        return list;
    };
    const rt::DrawList base = make([](rt::DrawCommand&) {});
    const struct {
        const char* what;
        std::function<void(rt::DrawCommand&)> change;
        bool same;
    } cases[] = {
        {"nothing", [](rt::DrawCommand&) {}, true},
        {"a corner", [](rt::DrawCommand& c) { c.corners[3].x += 0.5; }, false},
        {"a colour", [](rt::DrawCommand& c) { c.colors[2] = 0x102030; }, false},
        {"the alpha", [](rt::DrawCommand& c) { c.alpha = 0.9; }, false},
        {"the clip", [](rt::DrawCommand& c) { c.clip.reset(); }, false},
        {"the texels", [](rt::DrawCommand& c) { c.uvs[1].x = 4; }, false},
        {"the texture", [](rt::DrawCommand& c) { c.texture = nullptr; }, false},
    };
    // Has to run before the upload below, after which even an unchanged list no longer matches
    // base.
    for (const auto& c : cases) EXPECT_EQ(make(c.change).drawsSameAs(base), c.same) << c.what;
    // New pixels in a texture the list draws: the same commands draw something else now.
    rt::DrawList again = make([](rt::DrawCommand&) {});
    // Establishes that this pair matches, so the mismatch at the end can come only from the upload
    // in between.
    ASSERT_TRUE(again.drawsSameAs(base));
    ASSERT_TRUE(sheet->uploadBitmap(rt::Bitmap(8, 8, 0xFF00FF00)));
    EXPECT_FALSE(make([](rt::DrawCommand&) {}).drawsSameAs(base));
    // Neither list was touched since they last matched, so the result depends on the texture's
    // present contents as well as on the commands. An earlier match must not be kept and reused
    // across an upload.
    EXPECT_FALSE(base.drawsSameAs(again)) << "both made before the upload, the texture changed since";
}

}  // namespace

/*
 * Exercises the static helpers of ViewUtils: turning an element in place, masking, painting
 * gradients, copying coordinates, freeing element trees and formatting a countdown. Turning and
 * coordinates are tried on both display lists, the one of quads and sprites and the classic one of
 * clips. Results are read from bounds, pixels and disposed flags, so hardly a test needs a GPU
 * context. There is no shared fixture.
 */
#include "app/view/elements/ViewUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/view/elements/SimpleStaticTextField.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/clip/ClipText.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/kit/ImageButton.h"
#include "tests/app/elements/ElementsTestSupport.h"

namespace {

using app::ViewUtils;

TEST(ViewUtilsTest, AQuarterTurnKeepsTheTopLeftCornerOfTheBounds) {
    auto holder = std::make_shared<rt::Sprite>();
    auto q = std::make_shared<rt::Quad>(100, 50);
    holder->addChild(q);
    // A 100 by 50 quad turned by a quarter covers 50 by 100. A turn about its centre (50, 25)
    // alone would put the corner of the bounds at (25, -25), so the helper also has to shift the
    // quad to bring the corner back to (0, 0).
    ViewUtils::rotateAroundCenter(*q, -90);
    const rt::Rect b = q->getBounds(holder.get());
    // A quarter turn goes through sines and cosines that are not exact in floating point, hence
    // the tolerance.
    EXPECT_NEAR(b.x, 0, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    EXPECT_NEAR(b.width, 50, 1e-9);
    EXPECT_NEAR(b.height, 100, 1e-9);
    // Placed elsewhere, the corner stays where it was.
    auto moved = std::make_shared<rt::Quad>(100, 50);
    moved->setPosition(30, 40);
    holder->addChild(moved);
    ViewUtils::rotateAroundCenter(*moved, 90);
    const rt::Rect m = moved->getBounds(holder.get());
    EXPECT_NEAR(m.x, 30, 1e-9);
    EXPECT_NEAR(m.y, 40, 1e-9);
    EXPECT_NEAR(m.width, 50, 1e-9);
}

TEST(ViewUtilsTest, AClassicClipTurnsAboutItsCentreToo) {
    rt::ClipLibrary library;
    ASSERT_TRUE(library
                    .loadText(R"({"symbols": [{"name": "Bar", "frames": 1,
                                  "shapes": [{"type": "rect", "width": 100, "height": 50, "fill": "#FF0000"}]}]})")
                    .ok);
    rt::ClipStage stage;
    rt::Clip& bar = stage.root().add(library.create("Bar", "bar"));
    bar.setPosition(30, 40);
    ViewUtils::rotateAroundCenter(bar, -90);
    EXPECT_NEAR(bar.rotation(), -90, 1e-9);
    const rt::ArtRect b = bar.boundsInParent();
    EXPECT_NEAR(b.x, 30, 1e-9);
    EXPECT_NEAR(b.y, 40, 1e-9);
    EXPECT_NEAR(b.width, 50, 1e-9);
    EXPECT_NEAR(b.height, 100, 1e-9);
    // The pointer finds it where it now stands, not where it stood.
    EXPECT_EQ(stage.hitTest(40, 130), &bar);
    EXPECT_EQ(stage.hitTest(120, 50), nullptr);
    // A quarter turn back stands it as it was.
    ViewUtils::rotateAroundCenter(bar, 90);
    // The angle is added to the present rotation: -90 + 90 gives 0.
    EXPECT_NEAR(bar.rotation(), 0, 1e-9);
    EXPECT_NEAR(bar.boundsInParent().x, 30, 1e-9);
    EXPECT_NEAR(bar.boundsInParent().y, 40, 1e-9);
    EXPECT_NEAR(bar.boundsInParent().width, 100, 1e-9);
}

TEST(ViewUtilsTest, TheMasksRedBecomesTheAlphaWhereverTheMaskReaches) {
    rt::Bitmap source(20, 20, 0x80336699);
    // Smaller than the source, so columns and rows 16 to 19 of the source lie beyond the mask.
    rt::Bitmap mask(16, 16, 0x00000000);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) mask.setPixel(x, y, 0xFFFF0000);  // red inside, clear outside
    const rt::Bitmap out = ViewUtils::applyMask(source, mask);
    // The source alpha is 0x80. Getting 0xFF here shows that the mask's red replaces the alpha and
    // is not multiplied with it.
    EXPECT_EQ(out.pixel(5, 5), 0xFF336699u);
    // These pixels are within the mask but have no red: the alpha drops to 0 while the colour
    // 336699 is kept.
    EXPECT_EQ(out.pixel(0, 0), 0x00336699u);
    EXPECT_EQ(out.pixel(15, 15), 0x00336699u);
    // Beyond the mask the source keeps its own alpha; the inputs are left as they were.
    EXPECT_EQ(out.pixel(18, 18), 0x80336699u);
    EXPECT_EQ(source.pixel(5, 5), 0x80336699u);
    EXPECT_EQ(mask.pixel(5, 5), 0xFFFF0000u);
}

TEST(ViewUtilsTest, GradientTexturesArePaintedOverWhite) {
    // Opaque black runs to fully clear blue, with stop positions on a scale from 0 to 255. Over
    // white the clear end must look white, not blue.
    const rt::TexturePtr t =
        ViewUtils::CreateGradientTexture(100, 10, "linear", {0x000000, 0x0000FF}, {1, 0}, {0, 255});
    ASSERT_TRUE(t);
    const auto px = t->pixels();
    ASSERT_TRUE(px);
    EXPECT_EQ(px->width(), 100);
    const uint32_t left = px->pixel(0, 5), right = px->pixel(99, 5);
    EXPECT_EQ(left >> 24, 0xFFu);
    EXPECT_LT(left & 0xFF, 0x10u);           // nearly black
    // Red tells the two apart: white has it in full, the blue stop has none.
    EXPECT_GT((right >> 16) & 0xFF, 0xF0u);  // nearly clear over white
    // Halfway the alpha is about one half and neither stop has red, so the white below leaves red
    // near 0x80.
    EXPECT_GT((px->pixel(50, 5) >> 16) & 0xFF, 0x50u);
    // A radial gradient is darkest in its centre.
    const rt::TexturePtr r = ViewUtils::CreateGradientTexture(50, 50, "radial", {0x000000, 0xFFFFFF}, {1, 1}, {0, 255});
    ASSERT_TRUE(r);
    EXPECT_LT(r->pixels()->pixel(25, 25) & 0xFF, r->pixels()->pixel(2, 25) & 0xFF);
    // Two colours with a single alpha do not pair up, and a width of 0 leaves nothing to paint;
    // both calls must return no texture.
    EXPECT_FALSE(ViewUtils::CreateGradientTexture(10, 10, "linear", {0, 1}, {1}, {0, 255}));
    EXPECT_FALSE(ViewUtils::CreateGradientTexture(0, 10, "linear", {0}, {1}, {0}));
}

TEST(ViewUtilsTest, CoordinatesAreCopiedToEitherDisplayList) {
    rt::Quad q(1, 1);
    ViewUtils::copyCoordinatesFromPoint(&q, rt::Point(12, 34));
    EXPECT_EQ(q.x(), 12);
    EXPECT_EQ(q.y(), 34);
    // No point means no move, so x keeps its 12.
    ViewUtils::copyCoordinatesFromPoint(&q, std::nullopt);
    EXPECT_EQ(q.x(), 12);
    rt::ClipText clip("game");
    ViewUtils::copyCoordinatesFromPoint(&clip, rt::Point(183, 55.375));
    EXPECT_DOUBLE_EQ(clip.y(), 55.375);
    // The cast says which display list is meant; a null node must simply be passed over.
    ViewUtils::copyCoordinatesFromPoint(static_cast<rt::ClipNode*>(nullptr), rt::Point(1, 1));
}

TEST(ViewUtilsTest, DisposingATreeFreesTexturesOfImagesButtonsAndTextFields) {
    rt::GpuContext context;
    context.create();
    auto parent = std::make_shared<rt::Sprite>();
    auto container = std::make_shared<rt::Sprite>();
    parent->addChild(container);
    // Two separate textures, to show that disposal frees the one for each button state.
    auto up = rt::Texture::fromColor(10, 10, 0xFFFF0000), down = rt::Texture::fromColor(10, 10, 0xFF00FF00);
    auto button = std::make_shared<rt::ImageButton>(up, "", down);
    auto text = std::make_shared<app::SimpleStaticTextField>("Close", elementstest::boldFont(), true, 20, 0xFFFFFF);
    // Fetched before the disposal, as the field need not hand it out afterwards.
    const rt::TexturePtr textTexture = text->getTexture();
    // Puts the picture one level deeper, so disposal has to reach below the container's direct
    // children.
    auto inner = std::make_shared<rt::Sprite>();
    auto picture = rt::Texture::fromColor(4, 4, 0xFFFFFFFF);
    inner->addChild(std::make_shared<rt::Image>(picture));
    container->addChild(button);
    container->addChild(text);
    container->addChild(inner);
    ViewUtils::disposeElement(container.get());
    // The container also leaves its parent, which would otherwise go on holding a disposed child.
    EXPECT_EQ(container->parent(), nullptr);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_TRUE(container->isDisposed());
    EXPECT_TRUE(button->isDisposed());
    EXPECT_TRUE(up->disposed());
    EXPECT_TRUE(down->disposed());
    ASSERT_TRUE(textTexture);
    EXPECT_TRUE(textTexture->disposed());
    EXPECT_TRUE(picture->disposed());
    ViewUtils::disposeElement(nullptr);
}

TEST(ViewUtilsTest, DisposingARegionLeavesItsAtlasUsable) {
    auto atlasTexture = rt::Texture::fromColor(64, 64, 0xFF112233);
    // The region is a 16 by 16 window onto the atlas, whose pixels other regions may share, so
    // disposing of one image must leave the atlas alone.
    auto region = rt::Texture::fromTexture(atlasTexture, rt::Rect(0, 0, 16, 16), std::nullopt, false, "btn/x");
    auto image = std::make_shared<rt::Image>(region);
    ViewUtils::disposeElement(image.get());
    EXPECT_TRUE(atlasTexture->hasContent());
    // The region itself stays usable too: a new image still takes its width of 16.
    auto again = std::make_shared<rt::Image>(region);
    EXPECT_DOUBLE_EQ(again->width(), 16);
}

TEST(ViewUtilsCountdown, HoursCountWholeDaysAndEveryPartHasTwoDigits) {
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // 3725 is 1 hour, 2 minutes and 5 seconds. Hours are not split into days, so 90000 gives 25,
    // and they may pass two digits, as 360000 gives 100. A negative time shows as zero.
    for (const Case& c : {Case{59, "00:00:59"}, Case{3661, "01:01:01"}, Case{3725, "01:02:05"}, Case{90000, "25:00:00"},
                          Case{360000, "100:00:00"}, Case{0, "00:00:00"}, Case{-5, "00:00:00"}}) {
        EXPECT_EQ(app::ViewUtils::formatCountdown(c.seconds), c.text) << c.seconds;
    }
}

}  // namespace

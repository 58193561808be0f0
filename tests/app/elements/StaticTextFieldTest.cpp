/*
 * Checks how SimpleStaticTextField draws its text into a texture: the size it takes, the extra
 * room, the filters, and what is left after a lost context, a failed texture or disposal. Each
 * test has its own GpuContext, created in SetUp before a field is built. What was drawn is judged
 * by reading the texture's pixels back, not by rendering a frame.
 */
#include "app/view/elements/SimpleStaticTextField.h"

#include <gtest/gtest.h>

#include "runtime/display/GlowFilter.h"
#include "runtime/display/GpuContext.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "tests/app/elements/ElementsTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

using app::SimpleStaticTextField;

std::shared_ptr<SimpleStaticTextField> field(const std::string& text, std::optional<rt::Rect> extra = std::nullopt,
                                             double size = 24) {
    return std::make_shared<SimpleStaticTextField>(text, elementstest::boldFont(), true, size, 0xFFFFFF,
                                                   SimpleStaticTextField::Filters{}, "left", 0, extra);
}

class StaticTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asking for the name also registers the fonts, so this line both loads them and proves
        // that the bold file was found.
        ASSERT_TRUE(rt::OutlineFontRegistry::shared().has(elementstest::boldFont())) << "DejaVu fonts missing";
        context.create();
    }
    rt::GpuContext context;
};

TEST_F(StaticTextFieldTest, LinesBreakOnlyAtLineBreaksAndTheWidestLineSetsTheWidth) {
    const auto three = field("Tournament\nrules\nand more");
    const auto longest = field("Tournament");
    const auto one = field("rules");
    ASSERT_EQ(three->getTextField()->numLines(), 3);
    EXPECT_DOUBLE_EQ(three->width(), longest->width());
    // A loose bound, as the height of a field may hold margins that do not grow with the number of
    // lines.
    EXPECT_GT(three->height(), 2.5 * one->height() - 10);
    EXPECT_GT(longest->width(), one->width());
    // A long line is never wrapped.
    const auto wide = field("Get FREE 500 credits for watching video and more video");
    EXPECT_EQ(wide->getTextField()->numLines(), 1);
    EXPECT_GT(wide->width(), 3 * longest->width());
    // The image is the texture's size, one texture pixel per unit.
    ASSERT_EQ(three->numChildren(), 1);
    EXPECT_DOUBLE_EQ(three->getTexture()->width(), three->width());
}

TEST_F(StaticTextFieldTest, ExtraRoomEnlargesTheBitmapAndMovesTheText) {
    const auto plain = field("Retry");
    const auto roomy = field("Retry", rt::Rect(3, 3, 3, 3));
    EXPECT_DOUBLE_EQ(roomy->width(), plain->width() + 3);
    EXPECT_DOUBLE_EQ(roomy->height(), plain->height() + 3);
    const auto a = plain->getTexture()->pixels();
    const auto b = roomy->getTexture()->pixels();
    ASSERT_TRUE(a && b);
    int inked = 0;
    for (int y = 0; y < a->height(); ++y) {
        for (int x = 0; x < a->width(); ++x) {
            // Every plain pixel must reappear 3 to the right and 3 down, so (0, 0) is compared
            // with (3, 3). The roomy bitmap is 3 larger each way, which keeps these positions in
            // range.
            ASSERT_EQ(a->pixel(x, y), b->pixel(x + 3, y + 3)) << x << "," << y;
            if (a->pixel(x, y) >> 24) ++inked;
        }
    }
    // Two blank bitmaps would pass the comparison above, so some ink is demanded.
    EXPECT_GT(inked, 50);
    // The top row belongs to the added room and must stay fully transparent.
    for (int x = 0; x < b->width(); ++x) EXPECT_EQ(b->pixel(x, 0) >> 24, 0u);
}

TEST_F(StaticTextFieldTest, FiltersAreDrawnIntoTheBitmap) {
    SimpleStaticTextField::Filters glow{std::make_shared<rt::GlowFilter>(0xFF0000, 1, 4, 4, 20)};
    // Both fields have the same text and room, so additional ink can come only from the glow.
    const auto plain = field("OK", rt::Rect(3, 3, 6, 6));
    const auto glowing = std::make_shared<SimpleStaticTextField>("OK", elementstest::boldFont(), true, 24, 0xFFFFFF,
                                                                 glow, "left", 0, rt::Rect(3, 3, 6, 6));
    // Counts pixels that are not fully transparent; a faint edge weighs as much as a solid stroke.
    auto count = [](const rt::Bitmap& b) {
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) n += (b.pixel(x, y) >> 24) > 0;
        return n;
    };
    const int plainInk = count(*plain->getTexture()->pixels());
    const int glowInk = count(*glowing->getTexture()->pixels());
    EXPECT_GT(glowInk, plainInk);
}

TEST_F(StaticTextFieldTest, ALostContextBringsTheSameTextureBackDrawnAgain) {
    const auto f = field("Start");
    const rt::TexturePtr t = f->getTexture();
    // A copy by value, since the texture's own pixels are drawn anew below.
    const rt::Bitmap before = *t->pixels();
    context.lose();
    EXPECT_FALSE(t->hasContent());
    context.create();
    ASSERT_TRUE(t->hasContent());
    // The same texture object is refilled, so whoever holds the pointer needs no new one.
    EXPECT_EQ(f->getTexture(), t);
    EXPECT_EQ(t->pixels()->rgba(), before.rgba());
}

TEST_F(StaticTextFieldTest, ATextureThatCannotBeMadeLeavesTheFieldEmpty) {
    testsupport::TraceCapture trace;
    // The limit must be set first, because the field makes its texture while it is being
    // constructed.
    context.setMaxTextureSize(16);
    const auto f = field("Much too wide for the texture");
    EXPECT_EQ(f->numChildren(), 0);
    EXPECT_FALSE(f->getTexture());
}

TEST_F(StaticTextFieldTest, DisposalFreesTheFieldsTexture) {
    const auto f = field("Close");
    // Held here so that its state can still be read after the field has been disposed.
    const rt::TexturePtr t = f->getTexture();
    f->dispose();
    EXPECT_TRUE(t->disposed());
    EXPECT_EQ(f->numChildren(), 0);
}

TEST_F(StaticTextFieldTest, AnUnknownFontDrawsNothingButStillMakesAField) {
    const auto f = std::make_shared<SimpleStaticTextField>("Hello", "No Such Font", false, 20, 0xFFFFFF);
    EXPECT_FALSE(f->getTextField()->hasFont());
    // Without a font the text adds no width, and only the gutters on the left and right remain.
    EXPECT_DOUBLE_EQ(f->width(), 2 * rt::VectorTextField::GUTTER);
}

}  // namespace

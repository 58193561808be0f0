/*
 * Lays out and draws text fields with a real DejaVu font, then loads font files directly to check
 * how they are shared and refused. The suite registers the font once under a test name, and each
 * field built by the helper finds it through the shared registry, so registration has to come
 * before any measuring. Layout is judged by reported sizes and line counts. Drawing is judged by
 * rendering into an empty bitmap and looking for pixels with alpha.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "runtime/display/DropShadowFilter.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/render/OutlineFont.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/render/VectorTextField.h"

namespace {

// The name DejaVuSans.ttf is registered under. Fields look the font up by this text, not by its
// file.
const std::string kFont = "Render Test Sans";

class VectorTextTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. A font that does not load is simply not
    // registered here; SetUp turns that into a failure.
    static void SetUpTestSuite() {
        const auto dir = rt::ResourceDefaults::outlineFontDir();
        if (auto f = rt::OutlineFont::fromFile(dir / "DejaVuSans.ttf"))
            rt::OutlineFontRegistry::shared().registerFont(kFont, f);
    }
    // A fatal failure in SetUp skips the test body, so no test measures a field whose font is
    // missing.
    void SetUp() override { ASSERT_TRUE(rt::OutlineFontRegistry::shared().has(kFont)) << "DejaVu fonts missing"; }

    // The result is multiline and sizes itself to its text, so a test that needs a fixed box must
    // turn auto-sizing off. The text is white, which the glow test relies on to tell letter pixels
    // from glow pixels.
    static rt::VectorTextField field(const std::string& text, rt::HAlign align = rt::HAlign::Left, double leading = 0) {
        rt::VectorTextField f;
        rt::VectorTextFormat format;
        format.font = kFont;
        format.size = 20;
        format.color = 0xFFFFFF;
        format.align = align;
        format.leading = leading;
        f.setDefaultTextFormat(format);
        f.setMultiline(true);
        f.setAutoSize(rt::VectorTextField::AutoSize::Left);
        f.setText(text);
        return f;
    }
    // Leftmost inked column of the rows from y0 to y1.
    static int leftInk(const rt::Bitmap& b, int y0, int y1) {
        // Columns are the outer loop, so the first pixel found is the leftmost one, whichever row
        // it is in.
        for (int x = 0; x < b.width(); ++x)
            for (int y = y0; y < y1; ++y)
                if (b.pixel(x, y) >> 24) return x;
        // Rows without ink give -1, which cannot be mistaken for column 0.
        return -1;
    }
    // Counts pixels with any alpha at all, so a faint antialiased edge weighs as much as a solid
    // pixel.
    static int ink(const rt::Bitmap& b) {
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) n += (b.pixel(x, y) >> 24) > 0;
        return n;
    }
};

TEST_F(VectorTextTest, AutoSizedFieldsAreTheirTextPlusTheGutter) {
    const rt::VectorTextField one = field("Wheel of");
    EXPECT_EQ(one.numLines(), 1);
    EXPECT_GT(one.textWidth(), 40);
    // The gutter adds 4 in all after rounding up: a text 83.2 wide gives 84 + 4 = 88.
    EXPECT_DOUBLE_EQ(one.width(), std::ceil(one.textWidth()) + 4);
    EXPECT_DOUBLE_EQ(one.height(), std::ceil(one.textHeight()) + 4);
    // Every kind of line break starts a line; blank lines count.
    const rt::VectorTextField lines = field("a\nb\r\nc\rd\n\ne");
    // The lines are a, b, c, d, a blank one and e. The pair \r\n is one break; counted as two it
    // would give seven lines.
    EXPECT_EQ(lines.numLines(), 6);
    EXPECT_NEAR(lines.textHeight(), 6 * one.textHeight(), 1e-9);
    const rt::VectorTextField spaced = field("a\nb", rt::HAlign::Left, 5);
    // Leading goes between lines, so two lines get it once. A negative value pulls them together
    // by the same rule.
    EXPECT_NEAR(spaced.textHeight(), 2 * one.textHeight() + 5, 1e-9);
    const rt::VectorTextField tight = field("a\nb", rt::HAlign::Left, -4);
    EXPECT_NEAR(tight.textHeight(), 2 * one.textHeight() - 4, 1e-9);
}

TEST_F(VectorTextTest, CentredLinesStandInTheMiddleOfTheWidestOne) {
    const rt::VectorTextField f = field("Tournament\nrules", rt::HAlign::Center);
    // The size is already a whole number because auto-sizing rounds up, so the casts cut nothing
    // off.
    rt::Bitmap b(static_cast<int>(f.width()), static_cast<int>(f.height()), 0);
    f.drawInto(b);
    // Both lines are equally high, so the middle row of the bitmap separates them.
    const int half = b.height() / 2;
    const int firstLine = leftInk(b, 0, half), secondLine = leftInk(b, half, b.height());
    ASSERT_GE(firstLine, 0);
    // The shorter word is indented by half the difference in width. This also fails if the second
    // line has no ink, since leftInk would return -1.
    EXPECT_GT(secondLine, firstLine + 10);
    // Drawn with an offset, the same pixels move along.
    rt::Bitmap moved(b.width() + 7, b.height() + 5, 0);
    f.drawInto(moved, 7, 5);
    // The searched rows move down by 5 together with the text, so only the shift of 7 columns is
    // left to compare.
    EXPECT_EQ(leftInk(moved, 5, 5 + half), firstLine + 7);
}

TEST_F(VectorTextTest, WordWrapBreaksAtBlanksOnlyForFixedMultilineFields) {
    rt::VectorTextField f = field("one two three four five six");
    f.setAutoSize(rt::VectorTextField::AutoSize::None);
    f.setSize(90, 200);
    // Without word wrap a fixed width breaks nothing: the text stays on one line even if it is
    // wider than the box.
    EXPECT_EQ(f.numLines(), 1);
    f.setWordWrap(true);
    EXPECT_GT(f.numLines(), 2);
    // Of the 90 pixels the gutter takes 4, so a wrapped line may be at most 86 wide.
    EXPECT_LE(f.textWidth(), 90 - 4);
    // Word wrap is still on here; a single-line field takes no notice of it.
    f.setMultiline(false);
    EXPECT_EQ(f.numLines(), 1);
}

TEST_F(VectorTextTest, AFieldInAnUnknownFontIsEmpty) {
    rt::VectorTextField f = field("text");
    rt::VectorTextFormat format = f.defaultTextFormat();
    format.font = "Not Registered";
    f.setDefaultTextFormat(format);
    EXPECT_FALSE(f.hasFont());
    // An unknown font gives zero width and a drawing without ink instead of falling back to
    // another font.
    EXPECT_DOUBLE_EQ(f.textWidth(), 0);
    rt::Bitmap b(20, 20, 0);
    f.drawInto(b);
    EXPECT_EQ(ink(b), 0);
}

TEST_F(VectorTextTest, GlowsAndShadowsAreDrawnAroundTheText) {
    rt::VectorTextField f = field("I");
    // Ten pixels of room on each side, so that effects outside the field's box still land in the
    // bitmap.
    const int w = static_cast<int>(f.width()) + 20, h = static_cast<int>(f.height()) + 20;
    rt::Bitmap plain(w, h, 0);
    f.drawInto(plain, 10, 10);
    f.setFilters({std::make_shared<rt::GlowFilter>(0xFF0000, 1, 4, 4, 20)});
    rt::Bitmap glowing(w, h, 0);
    f.drawInto(glowing, 10, 10);
    EXPECT_GT(ink(glowing), ink(plain));
    // Left of the stroke the glow shows in its colour, the stroke keeps its own.
    const int stroke = leftInk(plain, 0, h);
    // Makes sure the column left of the stroke, read next, lies inside the bitmap.
    ASSERT_GT(stroke, 1);
    const uint32_t beside = glowing.pixel(stroke - 1, h / 2);
    EXPECT_GT(beside >> 24, 0u);
    EXPECT_EQ((beside >> 16) & 0xFF, 0xFFu);
    // Pixels are ARGB with blue in the low byte. The white letter would have blue at 0xFF, so zero
    // shows that this pixel is glow alone.
    EXPECT_EQ(beside & 0xFF, 0u);
    // A shadow at 90 degrees falls below.
    f.setFilters({std::make_shared<rt::DropShadowFilter>(6, std::numbers::pi / 2, 0x0000FF, 1, 1, 1, 1)});
    rt::Bitmap shadowed(w, h, 0);
    f.drawInto(shadowed, 10, 10);
    int lowestPlain = 0, lowestShadow = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are visited from top to bottom, so the last assignment leaves the lowest inked
            // row.
            if (plain.pixel(x, y) >> 24) lowestPlain = y;
            if (shadowed.pixel(x, y) >> 24) lowestShadow = y;
        }
    // At 90 degrees the whole distance of 6 goes down: with the text ending in row 30, the shadow
    // ends in row 36.
    EXPECT_EQ(lowestShadow, lowestPlain + 6);
}

TEST_F(VectorTextTest, AFontFileIsInMemoryOnceWhileAFontOfItLives) {
    const auto dir = rt::ResourceDefaults::outlineFontDir();
    const auto regular = rt::OutlineFont::fromFile(dir / "DejaVuSans.ttf");
    ASSERT_NE(regular, nullptr);
    // Compares pointers: both paths must give the very same font object, not just an equal one.
    EXPECT_EQ(rt::OutlineFont::fromFile(dir / "." / "DejaVuSans.ttf"), regular) << "the same file by another path";
    EXPECT_NE(rt::OutlineFont::fromFile(dir / "DejaVuSans-Bold.ttf"), regular);

    // Let go by all, it is read again when asked for.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("tolvane-font-" + std::to_string(::getpid()) + ".ttf");
    // The registry and the variable above keep DejaVuSans.ttf alive, so release can only be
    // observed on a file that nobody else has loaded. The process id in the name keeps parallel
    // runs apart.
    std::filesystem::copy_file(dir / "DejaVuSans.ttf", copy, std::filesystem::copy_options::overwrite_existing);
    auto first = rt::OutlineFont::fromFile(copy);
    ASSERT_NE(first, nullptr);
    // A weak pointer watches the font without keeping it alive.
    const std::weak_ptr<rt::OutlineFont> gone = first;
    first.reset();
    // Expiry here proves that the loader itself holds no owning reference.
    EXPECT_TRUE(gone.expired());
    const auto again = rt::OutlineFont::fromFile(copy);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->familyName(), regular->familyName());
    std::filesystem::remove(copy);
}

TEST_F(VectorTextTest, ANonFontFileIsRefusedWithAReason) {
    std::string error;
    // The last argument is only a label for the message, since bytes have no path of their own;
    // the error has to repeat it.
    EXPECT_FALSE(rt::OutlineFont::fromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, &error, "junk.ttf"));
    EXPECT_NE(error.find("junk.ttf"), std::string::npos);
    EXPECT_FALSE(rt::OutlineFont::fromFile("/no/such/font.ttf", &error));
    EXPECT_FALSE(rt::OutlineFont::fromBytes({}, &error));
}

}  // namespace

/*
 * Checks the bitmap font parser on its text and XML forms, then text fields that lay out and draw
 * with such a font. A description with a basic fault is refused with a reason, while a bad glyph
 * is left out and traced. Fields find their font by name in a registry shared by the whole
 * process, so a test that registers a name also has to remove it. Layout happens on demand and is
 * kept until something it depends on changes, which the tests follow through a counter. Expected
 * positions are worked out by hand from the glyph sizes.
 */
#include <gtest/gtest.h>

#include "runtime/display/BitmapFont.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/TextField.h"
#include "tests/runtime/display/DisplayTestSupport.h"
#include "tests/support/TraceCapture.h"

namespace {

using displaytest::testFont;
using displaytest::testFontText;

// 256 by 256 is the limit that glyph rectangles are checked against in the tests below.
rt::TexturePtr sheet() { return rt::Texture::empty(256, 256, rt::TextureFormat::Bgra, "sheet"); }

TEST(BitmapFont, ReadsTheTextForm) {
    auto font = testFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face(), "Test Sans");
    EXPECT_EQ(font->size(), 10);
    EXPECT_EQ(font->lineHeight(), 12);
    EXPECT_EQ(font->baseline(), 10);
    EXPECT_EQ(font->numChars(), 63u);
    const rt::BitmapChar* b = font->getChar('B');
    ASSERT_TRUE(b && b->texture);
    EXPECT_EQ(b->texture->region(), rt::Rect(8, 0, 6, 10));
    EXPECT_EQ(b->xAdvance, 8);
    // Kerning belongs to an ordered pair: A before V moves closer, V before A does not.
    EXPECT_EQ(font->kerning('A', 'V'), -2);
    EXPECT_EQ(font->kerning('V', 'A'), 0);
    // A blank has an entry, found like any other character, but no texture, so callers must test
    // the texture before using it.
    const rt::BitmapChar* blank = font->getChar(' ');
    ASSERT_TRUE(blank);
    EXPECT_FALSE(blank->texture);
    EXPECT_EQ(font->getChar('%'), nullptr);
}

TEST(BitmapFont, ReadsTheXmlForm) {
    const char* xml = R"(<?xml version="1.0"?>
<font>
  <info face="Segoe &amp; Co" size="-32"/>
  <common lineHeight="40" base="30" scaleW="64" scaleH="64" pages="1"/>
  <pages><page id="0" file="x.png"/></pages>
  <chars count="2">
    <char id="49" x="0" y="0" width="20" height="30" xoffset="2" yoffset="4" xadvance="22" page="0"/>
    <char id="1046" x="20" y="0" width="20" height="30" xoffset="0" yoffset="4" xadvance="21" page="0"/>
  </chars>
  <kernings count="1"><kerning first="49" second="1046" amount="-3"/></kernings>
</font>)";
    std::string err;
    auto font = rt::BitmapFont::parse(rt::Texture::empty(64, 64), xml, &err);
    ASSERT_TRUE(font) << err;
    // The entity in the attribute has to be decoded, not kept as written.
    EXPECT_EQ(font->face(), "Segoe & Co");
    EXPECT_EQ(font->size(), 32);  // a negative size (matched to the glyph height) counts as positive
    EXPECT_EQ(font->lineHeight(), 40);
    ASSERT_TRUE(font->getChar(1046));
    EXPECT_EQ(font->getChar(1046)->texture->region(), rt::Rect(20, 0, 20, 30));
    EXPECT_EQ(font->kerning(49, 1046), -3);
}

TEST(BitmapFont, MalformedDescriptionsAreRefusedWithAReason) {
    testsupport::TraceCapture trace;
    const std::string common = "common lineHeight=12 base=10\n";
    const std::string glyph = "char id=65 x=0 y=0 width=6 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    // Each text has one fault, and the reason is a fragment of the message. The first XML case
    // never closes its common element; the second is well formed but has the wrong root. Empty
    // input gives the same reason as a text without a common line.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"info face=\"x\" size=10\n" + glyph, "no \"common\" entry"},
        {common, "no glyphs"},
        {"common lineHeight=twelve\n" + glyph, "is not a number"},
        {"common lineHeight=0\n" + glyph, "above 0"},
        {"common base=10\n" + glyph, "has no lineHeight"},
        {"info face=\"open\n" + common + glyph, "unterminated quoted value"},
        {"info size\n" + common + glyph, "has no value"},
        {"<font><common lineHeight=\"12\"></font>", "malformed XML"},
        {"<glyphs/>", "not <font>"},
        {"", "no \"common\" entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string err;
        EXPECT_FALSE(rt::BitmapFont::parse(sheet(), c.text, &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    EXPECT_TRUE(trace.contains("font font:"));
}

TEST(BitmapFont, BadGlyphsAreLeftOutAndTheRestKept) {
    testsupport::TraceCapture trace;
    const std::string text =
        "common lineHeight=12 base=10\r\n"
        "char id=65 x=0 y=0 width=6 height=10 xoffset=0 yoffset=0 xadvance=8 page=0\r\n"
        "char id=66 x=abc y=0 width=6 height=10 xadvance=8\n"
        "char id=67 x=0 y=0 width=6 height=10\n"
        "char id=68 x=250 y=250 width=10 height=10 xadvance=8\n"
        "char id=69 x=0 y=0 width=6 height=10 xadvance=8 page=1\n"
        "char id=-5 x=0 y=0 width=6 height=10 xadvance=8\n"
        "kerning first=65 second=x amount=1\n"
        "kerning first=99 second=65 amount=1\n"
        "some unknown line\n";
    auto font = rt::BitmapFont::parse(sheet(), text, nullptr, "partial.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->numChars(), 1u);
    EXPECT_TRUE(font->getChar('A'));
    EXPECT_TRUE(trace.contains("partial.fnt line 3: bad glyph"));
    EXPECT_TRUE(trace.contains("partial.fnt line 4: bad glyph"));
    EXPECT_TRUE(trace.contains("glyph 68 lies outside the glyph sheet"));
    EXPECT_TRUE(trace.contains("1 glyphs on other pages"));
    EXPECT_TRUE(trace.contains("bad kerning"));
}

struct TextFixture : ::testing::Test {
    // The registry outlives the test, so the name is taken out again in TearDown().
    void SetUp() override { rt::TextField::registerBitmapFont(testFont(), "TEST_FONT"); }
    void TearDown() override { rt::TextField::unregisterBitmapFont("TEST_FONT"); }

    // The default size of 10 equals the font's own size, so one font unit is one unit of the field
    // and expected positions need no scaling.
    static std::shared_ptr<rt::TextField> field(double w, double h, const std::string& text, double size = 10) {
        auto tf = std::make_shared<rt::TextField>(w, h, text, "TEST_FONT", size, 0xFF0000);
        tf->setName("tf");
        return tf;
    }
};

// firstGlyph is the rectangle expected for the A, in the field's own coordinates.
struct AlignCase {
    const char* what;
    rt::HAlign h;
    rt::VAlign v;
    double size;
    rt::Rect firstGlyph;
};

TEST_F(TextFixture, AlignmentPlacesTheGlyphsInTheBox) {
    // "AB" at 10 points: a line 15 wide (the last glyph ends at 8 + 1 + 6), its glyphs covering
    // 1 to 15; one line of 12.
    const AlignCase cases[] = {
        {"left top", rt::HAlign::Left, rt::VAlign::Top, 10, {1, 1, 6, 10}},
        {"centre centre", rt::HAlign::Center, rt::VAlign::Center, 10, {43.5, 15, 6, 10}},
        {"right bottom", rt::HAlign::Right, rt::VAlign::Bottom, 10, {86, 29, 6, 10}},
        {"centre at twice the size", rt::HAlign::Center, rt::VAlign::Center, 20, {37, 10, 12, 20}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto tf = field(100, 40, "AB", c.size);
        tf->setHAlign(c.h);
        tf->setVAlign(c.v);
        const auto& glyphs = tf->layout().glyphs;
        ASSERT_EQ(glyphs.size(), 2u);
        // Centred: (100 - 15) / 2 + 1 = 43.5 across and (40 - 12) / 2 + 1 = 15 down. Right and
        // bottom: 100 - 15 + 1 = 86 and 40 - 12 + 1 = 29. At size 20 the box is 50 by 20 font
        // units, so A lies at 18.5 and 5, which doubles to 37 and 10.
        EXPECT_EQ(glyphs[0].rect, c.firstGlyph);
        EXPECT_EQ(tf->textBounds().width, 14 * c.size / 10);
        EXPECT_EQ(tf->usedFontSize(), c.size);
    }
}

TEST_F(TextFixture, KerningLineBreaksAndLeading) {
    auto tf = field(100, 100, "AV");
    tf->setHAlign(rt::HAlign::Left);
    tf->setVAlign(rt::VAlign::Top);
    // The advance of A is 8, kerning takes 2 and the glyph's offset adds 1, giving 7; without
    // kerning it is 9.
    EXPECT_EQ(tf->layout().glyphs[1].rect.x, 7);
    tf->setKerning(false);
    EXPECT_EQ(tf->layout().glyphs[1].rect.x, 9);

    tf->setText("A\nB");
    tf->setLeading(3);
    EXPECT_EQ(tf->numLines(), 2);
    // The line break yields no glyph, so index 1 is B. Its top is 12 for the first line, 3 for the
    // leading and 1 for the offset.
    EXPECT_EQ(tf->layout().glyphs[1].rect, rt::Rect(1, 16, 6, 10));
}

TEST_F(TextFixture, WordWrapBreaksAtBlanksAndInsideOverlongWords) {
    auto tf = field(40, 100, "ABC DEF");
    tf->setHAlign(rt::HAlign::Left);
    tf->setVAlign(rt::VAlign::Top);
    ASSERT_EQ(tf->numLines(), 2);
    const auto& g = tf->layout().glyphs;
    // The blank between the words takes part in the wrapping but has no entry here.
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[3].codepoint, U'D');
    EXPECT_EQ(g[3].line, 1);
    EXPECT_EQ(g[3].rect.x, 1);  // the moved word starts the new line

    tf->setText("ABCDEFGH");
    // Five letters end at 4 * 8 + 7 = 39 and fit in 40; a sixth would end at 47. With no blank to
    // break at, the word itself is split.
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(tf->layout().glyphs[5].line, 1);  // F starts the second line

    tf->setWordWrap(false);
    EXPECT_EQ(tf->numLines(), 1);
    // Unwrapped, the eight letters end at 7 * 8 + 7 = 63, past the box of 40.
    EXPECT_FALSE(tf->layout().fits);
}

TEST_F(TextFixture, ShrinkToFitLowersTheSizeUntilTheTextFits) {
    const struct {
        const char* what;
        double w, h;
        const char* text;
        double expectedSize;
        bool fits;
    } cases[] = {
        {"fits as asked", 100, 40, "AB", 10, true},
        {"a word too wide", 40, 12, "ABCDEFGH", 6, true},
        {"too many lines", 100, 24, "AB\nCD\nEF", 6, true},
        // Two wrapped lines need 24 of the 20: at 8 points the box is 50 x 25 font units.
        {"wrapped lines too high", 40, 20, "AB CD EF GH", 8, true},
        {"never fits", 1, 1, "AB", 1, false},
    };
    // Sizes drop in whole points. The long word is 63 units wide: 44.1 at 7 points, 37.8 at 6,
    // which fits in 40. Three lines are 36 high: 25.2 at 7 points, 21.6 at 6, which fits in 24.
    // The search stops at 1 point, where a line is still 1.2 high in a box of 1, so fits stays
    // false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tf = field(c.w, c.h, c.text);
        tf->setAutoScale(true);
        EXPECT_EQ(tf->usedFontSize(), c.expectedSize);
        EXPECT_EQ(tf->layout().fits, c.fits);
        if (c.fits) {
            const rt::Rect b = tf->textBounds();
            EXPECT_LE(b.right(), c.w);
            EXPECT_LE(b.bottom(), c.h);
        }
    }
}

TEST_F(TextFixture, LaidOutOnceAndAgainOnlyAfterAChange) {
    auto tf = field(100, 40, "AB");
    (void)tf->textBounds();
    (void)rt::Renderer::draw(*tf);
    (void)rt::Renderer::draw(*tf);
    // textBounds() made the layout and both draws reused it.
    EXPECT_EQ(tf->layoutCount(), 1u);
    tf->setText("AB");  // the same text
    tf->setPosition(5, 5);
    (void)rt::Renderer::draw(*tf);
    EXPECT_EQ(tf->layoutCount(), 1u);
    tf->setText("ABC");
    (void)rt::Renderer::draw(*tf);
    EXPECT_EQ(tf->layoutCount(), 2u);
    tf->setSize(200, 40);
    tf->setColor(0x00FF00);  // colour needs no new layout
    (void)rt::Renderer::draw(*tf);
    // The resize and the colour change come before one draw, and together they add one layout.
    EXPECT_EQ(tf->layoutCount(), 3u);
    // A font registered under a name this field does not use must not make it lay out again.
    rt::TextField::registerBitmapFont(testFont(), "SOME_OTHER_FONT");
    (void)rt::Renderer::draw(*tf);
    EXPECT_EQ(tf->layoutCount(), 3u);
    rt::TextField::unregisterBitmapFont("SOME_OTHER_FONT");

    const rt::DrawList list = rt::Renderer::draw(*tf);
    const auto quads = list.quads();
    ASSERT_EQ(quads.size(), 3u);
    // The new colour reaches the quads although the layout was kept, so colour is applied when
    // drawing.
    EXPECT_EQ(quads[0]->colors[0], 0x00FF00u);
    EXPECT_EQ(quads[0]->texture->name(), "testfont.png#65");
}

TEST_F(TextFixture, AFontRegisteredLaterIsPickedUp) {
    auto tf = std::make_shared<rt::TextField>(100, 40, "AB", "LATE_FONT", 10);
    // An unknown font name draws nothing and is no error. The same field object is used
    // throughout, so the name has to be looked up again after each change to the registry.
    EXPECT_TRUE(displaytest::drawnQuads(*tf).empty());
    rt::TextField::registerBitmapFont(testFont(), "LATE_FONT");
    EXPECT_EQ(displaytest::drawnQuads(*tf).size(), 2u);
    rt::TextField::unregisterBitmapFont("LATE_FONT");
    EXPECT_TRUE(displaytest::drawnQuads(*tf).empty());
}

TEST_F(TextFixture, Utf8TextAndMissingGlyphs) {
    std::string text = testFontText() + "char id=1046 x=0 y=100 width=6 height=10 xoffset=1 yoffset=1 xadvance=8\n";
    rt::TextField::registerBitmapFont(rt::BitmapFont::parse(rt::Texture::empty(256, 256), text), "CYR");
    // The first two bytes encode U+0416, which is 1046, the glyph added above. The last byte opens
    // a two-byte sequence that never ends.
    auto tf = std::make_shared<rt::TextField>(100, 40, "\xD0\x96%A\xC3", "CYR", 10);
    tf->setHAlign(rt::HAlign::Left);
    const auto& g = tf->layout().glyphs;
    ASSERT_EQ(g.size(), 2u);  // "%" and the broken byte have no glyph
    EXPECT_EQ(g[0].codepoint, 0x416u);
    // A lies at 8 + 1 = 9, directly after the first glyph, so the missing "%" takes up no width.
    EXPECT_EQ(g[1].rect.x, 9);
    rt::TextField::unregisterBitmapFont("CYR");

    EXPECT_EQ(rt::TextLayout::decodeUtf8("a\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::u32string{U'a', 0x20AC, 0x1F600}));
    // C0 AF is an overlong form and ED A0 80 a surrogate, both forbidden in UTF-8. Each of the
    // five bytes becomes its own replacement character.
    EXPECT_EQ(rt::TextLayout::decodeUtf8("\xC0\xAF\xED\xA0\x80"), std::u32string(5, 0xFFFD));
    EXPECT_EQ(rt::TextLayout::encodeUtf8(U"\u0416\U0001F600"), "\xD0\x96\xF0\x9F\x98\x80");
}

TEST_F(TextFixture, BoxIsTheBoundsAndSettingTheWidthResizesIt) {
    auto tf = field(100, 40, "AB");
    tf->setScale(2);
    EXPECT_EQ(tf->width(), 200);
    tf->setWidth(300);
    // The scale stays at 2 and the box takes up the change: 300 / 2 = 150.
    EXPECT_EQ(tf->boxWidth(), 150);
    EXPECT_EQ(tf->scaleX(), 2);
    // Hit points are in unscaled coordinates, so the edge is at 150 and not at 300.
    EXPECT_EQ(tf->hitTest({149, 39}), tf.get());
    EXPECT_EQ(tf->hitTest({151, 10}), nullptr);
}

}  // namespace

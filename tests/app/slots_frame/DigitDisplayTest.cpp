/*
 * Checks how a text becomes glyph frames on a digit display, where num1 is the rightmost place.
 * The tests put display clips on the stage, wrap them in myText and compare shown(), which reads
 * as the glyphs do, with text(), which keeps the string it was given. They also cover the shift of
 * centred displays, blinking between two texts, and clips or glyphs that are missing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/slots/frame/myText.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::myText;

struct DigitDisplay : slottest::SlotWorld {
    // A display clip of the shared art with the given number of places, at x = 100.
    rt::Clip& clip(int places) {
        // The art has one symbol per number of places. The stage's root takes the clip over, so
        // the reference holds until the clip is removed.
        auto c = library.create("SlotDigits" + std::to_string(places), "digits");
        c->setX(100);
        return stage.root().add(std::move(c));
    }
};

TEST_F(DigitDisplay, RightAndLeftAlignmentPlaceTheCharacters) {
    struct Case {
        int places;
        uint32_t align;
        const char* text;
        const char* shown;
    };
    // A text longer than the display fills it with question marks instead of being cut, since a
    // cut number would read as a smaller one. Trailing blanks count as characters, so "5  " stays
    // off the right edge. The minus sign and the point show as 0.
    const Case cases[] = {
        {6, myText::RIGHT, "250", "   250"},      {2, myText::LEFT, "7", "7 "},
        {3, myText::RIGHT, "1234", "???"},        {3, myText::LEFT, "1234", "???"},
        {5, myText::RIGHT, "5  ", "  5  "},       {3, myText::RIGHT, "-5", " 05"},
        {3, myText::RIGHT, "9?", " 9?"},          {3, myText::RIGHT, "1.5", "105"},
        {6, myText::RIGHT, "", "      "},         {6, myText::RIGHT, "1500000", "??????"},
        {6, myText::CENTER, "1500000", "??????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rt::Clip& display = clip(c.places);
        myText t(&display, static_cast<uint32_t>(c.places), c.align);
        t.setText(c.text);
        EXPECT_EQ(t.shown(), c.shown);
        EXPECT_EQ(t.text(), c.text);
        EXPECT_DOUBLE_EQ(display.x(), 100);  // right and left never move the clip
        stage.root().removeChild(&display);
    }
}

TEST_F(DigitDisplay, GlyphFramesFollowTheCharacter) {
    EXPECT_EQ(myText::glyphFrame(U'0'), 1);
    EXPECT_EQ(myText::glyphFrame(U'9'), 10);
    EXPECT_EQ(myText::glyphFrame(U' '), 11);
    EXPECT_EQ(myText::glyphFrame(U'?'), 12);
    // Characters without a glyph of their own fall back to frame 1, the digit 0.
    EXPECT_EQ(myText::glyphFrame(U'-'), 1);
    EXPECT_EQ(myText::glyphFrame(U'€'), 1);
}

TEST_F(DigitDisplay, CentredDisplaysMoveHalfAGlyphLeftPerFreePlace) {
    rt::Clip& five = clip(5);
    const double half = five.childClip("num1")->width() / 2;
    ASSERT_GT(half, 0);
    myText t(&five, 5, myText::CENTER);
    EXPECT_DOUBLE_EQ(five.x(), 100 - half * 5);  // the empty text leaves every place free
    t.setText("40");
    // Two of the five places are used, so three are free. The shift is counted from the clip's
    // first position, not from the last one, which is why the full text below brings it back to
    // exactly 100.
    EXPECT_DOUBLE_EQ(five.x(), 100 - half * 3);
    EXPECT_EQ(t.shown(), "   40");
    t.setText("12345");
    EXPECT_DOUBLE_EQ(five.x(), 100);
    t.hide();  // hiding shows the empty text, moved as such
    EXPECT_DOUBLE_EQ(five.x(), 100 - half * 5);
    t.show();
    EXPECT_DOUBLE_EQ(five.x(), 100);

    rt::Clip& three = clip(3);
    // Making the display is enough to shift it; no setText call is needed.
    myText made(&three, 3, myText::CENTER);
    EXPECT_DOUBLE_EQ(three.x(), 100 - half * 3);
}

TEST_F(DigitDisplay, TwoTextsBlinkWithoutChangingEitherOne) {
    rt::Clip& c = clip(6);
    myText t(&c, 6);
    t.setText("100");
    // With false the text is drawn but not kept, so the next show() brings back 100.
    t.setText("123", false);
    EXPECT_EQ(t.shown(), "   123");
    EXPECT_EQ(t.text(), "100");
    t.show();
    EXPECT_EQ(t.shown(), "   100");
    t.setText2("");
    // 1 draws the second text and 0 the first. Switching between them leaves text() alone, so a
    // blink can stop on either one.
    t.show(1);
    EXPECT_EQ(t.shown(), "      ");
    t.show(0);
    EXPECT_EQ(t.shown(), "   100");
    t.setText2("200?");
    t.show(1);
    EXPECT_EQ(t.shown(), "  200?");
    EXPECT_EQ(t.text(), "100");
    t.hide();
    EXPECT_EQ(t.shown(), "      ");
    EXPECT_EQ(t.text(), "100");
}

TEST_F(DigitDisplay, ClipPropertiesAndAnotherSource) {
    rt::Clip& c = clip(3);
    myText t(&c, 3);
    t.alpha(0.5);
    t.visible(false);
    t.setTop(33);
    EXPECT_DOUBLE_EQ(c.alpha(), 0.5);
    EXPECT_FALSE(t.getVisible());
    EXPECT_DOUBLE_EQ(c.y(), 33);
    rt::Clip& other = clip(3);
    t.setText("12");
    t.setSource(&other);
    EXPECT_EQ(other.childClip("num1")->currentFrame(), 1);  // nothing is redrawn
    t.setText("78");
    EXPECT_EQ(other.childClip("num1")->currentFrame(), 9);
    // The old clip still shows the 2 of "12", frame 3, because drawing now goes to the other clip.
    EXPECT_EQ(c.childClip("num1")->currentFrame(), 3);
    t.remove();
    t.setText("5");  // a removed display does nothing
    EXPECT_EQ(other.childClip("num1")->currentFrame(), 9);
}

TEST_F(DigitDisplay, AMissingClipOrGlyphIsNoFault) {
    myText none(nullptr, 4);
    none.setText("1234");
    EXPECT_EQ(none.text(), "1234");
    rt::Clip& two = clip(2);
    myText wider(&two, 4);  // asks for places the art does not have
    // The text is laid out for four places, but only num1 and num2 exist. They show the last two
    // digits, 1 and 2, on frames 2 and 3, and the 4 and 3 are dropped.
    wider.setText("4321");
    EXPECT_EQ(two.childClip("num1")->currentFrame(), 2);
    EXPECT_EQ(two.childClip("num2")->currentFrame(), 3);
}

}  // namespace

/*
 * Steps machine OT's message strip by hand: a test sets a scene, calls update() a counted number
 * of times and reads back the label, the texts and the positions. The strip works on the "msgbox"
 * clip under the root, so its own fields and the clips found there by name show the same picture.
 * Times are counted in updates from the latest setScene, with looks changing at the 17th update
 * and then after each further 32. Expected positions are worked out from the art's own widths, so
 * they follow the art if it is resized.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/slots/machines/ot/myMsgBoxOT.h"
#include "runtime/clip/Clip.h"
#include "tests/app/slots_frame/SlotWorld.h"

namespace {

using app::IMsgBox;

// OT's strip on machine OT's root clip as the art makes it, stepped by hand.
struct MsgBoxOT : slottest::SlotWorld {
    // The strip gets this clip as a raw pointer. Declared first, the root is destroyed after the
    // strip.
    std::unique_ptr<rt::Clip> root;
    std::unique_ptr<app::myMsgBoxOT> strip;

    void SetUp() override {
        SlotWorld::SetUp();
        root = library.create("Ostravin");
        // A fatal failure here leaves SetUp before the strip is made, and the test body is then
        // not run.
        ASSERT_NE(root, nullptr);
        strip = std::make_unique<app::myMsgBoxOT>(root.get());
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) strip->update();
    }
    std::string label() const { return strip->label(); }
    std::string shown(const char* field) const { return strip->field(field)->shown(); }
    bool visible(const char* field) const { return strip->field(field)->getVisible(); }
    rt::Clip* clip(const char* name) const { return root->childClip("msgbox")->childClip(name); }
    // The left edge of the field's leftmost drawn digit.
    double drawnLeft(const char* field) const {
        // The text is padded with spaces on the left and its cells are numbered from the right,
        // num1 being the last. "  5" has its first digit at index 2 of 3, so it is drawn in num1;
        // "180" starts at index 0, so num3. The field must hold at least one character that is not
        // a space, or there is no such cell.
        const std::string s = shown(field);
        const size_t first = s.find_first_not_of(' ');
        rt::Clip* f = clip(field);
        return f->x() + f->childClip("num" + std::to_string(s.size() - first))->x();
    }
};

TEST_F(MsgBoxOT, WaitShowsTheIdlePictureThenTheBetRangeAndItsTwoLooks) {
    // The first number is the low end of the bet range and nine times the second is the high end:
    // 5 and 9 * 100 = 900.
    strip->setData("5 100 250000");
    strip->setScene(IMsgBox::WAIT);
    for (int u = 1; u <= 16; ++u) {
        strip->update();
        ASSERT_EQ(label(), "wait") << u;
    }
    strip->update();  // the 17th
    EXPECT_EQ(strip->scene(), static_cast<int32_t>(IMsgBox::PLAY));
    EXPECT_EQ(label(), "play");
    EXPECT_EQ(shown("textMsgPlay1"), "  5");
    EXPECT_EQ(shown("textMsgPlay2"), "900");
    // The fields of both looks are visible throughout. The look that is off is blanked with
    // spaces, not hidden.
    for (const char* f : {"textMsgPlay1", "textMsgPlay11", "textMsgPlay2", "textMsgPlay21"})
        EXPECT_TRUE(visible(f)) << f;
    EXPECT_FALSE(visible("textMsgWin1"));
    // The 31 updates stop one short of the change, which pins it to exactly the 32nd.
    updates(31);
    EXPECT_EQ(shown("textMsgPlay1"), "  5");
    strip->update();  // 32 after: the second look
    EXPECT_EQ(shown("textMsgPlay1"), "   ");
    EXPECT_EQ(shown("textMsgPlay11"), "  5");
    EXPECT_EQ(shown("textMsgPlay21"), "900");
    updates(32);
    EXPECT_EQ(shown("textMsgPlay1"), "  5");
    EXPECT_EQ(shown("textMsgPlay11"), "   ");
}

TEST_F(MsgBoxOT, BlinkingScenesChangeLookAtTheSeventeenthUpdateAndEveryThirtyTwo) {
    struct Case {
        uint32_t scene;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{IMsgBox::TAKE_OR_RISK, "take_or_risk", "take_or_risk2"}, {IMsgBox::TAKE, "take", "take2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The second case starts on the strip the first left after 49 updates, so it also shows
        // that setScene starts the count again.
        strip->setScene(c.scene);
        updates(16);
        EXPECT_EQ(label(), c.first);
        strip->update();
        EXPECT_EQ(label(), c.second);
        // The first change is at 17 and the next at 17 + 32 = 49, so update 48 must still show the
        // second look.
        updates(31);
        EXPECT_EQ(label(), c.second);
        strip->update();  // the 49th
        EXPECT_EQ(label(), c.first);
    }
}

TEST_F(MsgBoxOT, SpinsAlternateTheirTwoMessagesWhateverComesBetween) {
    strip->setScene(IMsgBox::MOVE);
    EXPECT_EQ(label(), "move");
    // Only MOVE advances the alternation. The scenes in between, each with a label of its own,
    // must not reset it or use up a turn.
    strip->setScene(IMsgBox::WIN, 3, 40);
    strip->setScene(IMsgBox::TAKE);
    strip->setScene(IMsgBox::WAIT);
    strip->setScene(IMsgBox::MOVE);
    EXPECT_EQ(label(), "move2");
    updates(100);
    EXPECT_EQ(label(), "move2");  // no step changes a spin's message
    strip->setScene(IMsgBox::MOVE);
    EXPECT_EQ(label(), "move");
}

TEST_F(MsgBoxOT, ALineWinShowsItsNumberAndWinCentredWithTheirWord) {
    strip->setScene(IMsgBox::WIN, 7, 1250);
    EXPECT_EQ(label(), "win");
    EXPECT_EQ(shown("textMsgWin1"), "  7");
    EXPECT_EQ(shown("textMsgWin2"), "  1250");
    // "LINE 7" as one group and the win alone, each centred in the 640-wide strip.
    rt::ClipNode* line = root->childClip("msgbox")->getChildByName("line");
    // One digit cell is the unit of measure. The field's own width would count its blank cells
    // too, while centring counts only what is drawn: one cell for 7, four for 1250.
    const double cell = clip("textMsgWin1")->childClip("num1")->width();
    EXPECT_DOUBLE_EQ(line->x(), std::floor((640 - (line->width() + cell)) / 2));
    EXPECT_DOUBLE_EQ(drawnLeft("textMsgWin1"), line->x() + line->width());
    EXPECT_DOUBLE_EQ(drawnLeft("textMsgWin2"), std::floor((640 - 4 * cell) / 2));
    strip->setScene(IMsgBox::NONE);
    EXPECT_FALSE(visible("textMsgWin1"));
    EXPECT_FALSE(visible("textMsgWin2"));
    EXPECT_EQ(label(), "wait");
}

TEST_F(MsgBoxOT, DoubleToShowsTheAmountForTheMarkersShowingsThenTheTakeOrRiskLook) {
    // The art's marker `tor` stands at x 3, y 2: three showings of the amount in a cycle of five.
    ASSERT_EQ(clip("tor"), nullptr);  // not on the idle frame
    strip->setScene(IMsgBox::DOUBLE_TO, 480);
    EXPECT_EQ(label(), "double_to");
    EXPECT_EQ(shown("textMsgDoubleTo"), "    480?");
    // Starts with the look read before any update. The loop then samples at updates 17, 49, 81 and
    // so on, giving eleven letters in all: three A, two T, and round again. A "?" marks a label
    // and text that do not belong together, and its place in the string tells the step.
    std::string looks = "A";
    updates(16);
    for (int step = 0; step < 10; ++step) {
        strip->update();
        looks += label() == "double_to" && shown("textMsgDoubleTo") == "    480?"      ? "A"
                 : label() == "take_or_risk" && shown("textMsgDoubleTo") == "        " ? "T"
                                                                                       : "?";
        updates(31);
    }
    EXPECT_EQ(looks, "AAATTAAATTA");
}

TEST_F(MsgBoxOT, TheDoubledAmountFitsTheServersRangeAndOverflowShowsNoOtherNumber) {
    // The field has eight cells and the question mark takes one, so seven digits are the most that
    // fit. A longer amount fills every cell with question marks instead of being cut to a wrong
    // number.
    strip->setScene(IMsgBox::DOUBLE_TO, 500000);  // twice the highest win
    EXPECT_EQ(shown("textMsgDoubleTo"), " 500000?");
    strip->setScene(IMsgBox::DOUBLE_TO, 123456789);
    EXPECT_EQ(shown("textMsgDoubleTo"), "????????");
    strip->setData("1 200");  // a highest stake of 1800 does not fit three cells
    strip->setScene(IMsgBox::PLAY);
    EXPECT_EQ(shown("textMsgPlay2"), "???");
    // New data rewrites the fields of a PLAY scene already showing, with no new setScene. A value
    // that cannot be read leaves blanks, unlike one that is too wide, which leaves question marks.
    strip->setData("1 x");
    EXPECT_EQ(shown("textMsgPlay2"), "   ");
    strip->setData("");
    EXPECT_EQ(shown("textMsgPlay1"), "   ");
}

TEST_F(MsgBoxOT, DoublingShowsTheIdlePictureAndAnUnknownSceneOnlyHidesTheNumbers) {
    strip->setScene(IMsgBox::WIN, 1, 10);
    strip->setScene(IMsgBox::DOUBLING);
    EXPECT_EQ(label(), "wait");
    EXPECT_FALSE(visible("textMsgWin1"));
    strip->setScene(IMsgBox::TAKE);
    // Besides keeping the label, the unknown scene stops the blinking: TAKE alone would have
    // turned to "take2" at the 17th update.
    strip->setScene(42);
    EXPECT_EQ(label(), "take");
    updates(200);
    EXPECT_EQ(label(), "take");
}

TEST_F(MsgBoxOT, BetRangeWordsAndNumbersFormTwoCentredGroups) {
    strip->setData("5 20");
    strip->setScene(IMsgBox::PLAY);
    rt::Clip* box = root->childClip("msgbox");
    rt::ClipNode* play2 = box->getChildByName("play2");
    rt::ClipNode* to = box->getChildByName("to");
    rt::ClipNode* credits = box->getChildByName("credits");
    const double cell = clip("textMsgPlay1")->childClip("num1")->width();
    // The first group is the word play2, one digit for 5 and the word "to"; the second is three
    // digits for 9 * 20 = 180 and the word "credits".
    EXPECT_DOUBLE_EQ(play2->x(), std::floor((640 - (play2->width() + cell + to->width())) / 2));
    EXPECT_DOUBLE_EQ(drawnLeft("textMsgPlay1"), play2->x() + play2->width());
    // Both looks put the number at the same x, so it does not jump when they change.
    EXPECT_DOUBLE_EQ(clip("textMsgPlay11")->x(), clip("textMsgPlay1")->x());
    EXPECT_DOUBLE_EQ(to->x(), drawnLeft("textMsgPlay1") + cell);
    EXPECT_EQ(shown("textMsgPlay2"), "180");
    EXPECT_DOUBLE_EQ(drawnLeft("textMsgPlay2"), std::floor((640 - (3 * cell + credits->width())) / 2));
    EXPECT_DOUBLE_EQ(credits->x(), drawnLeft("textMsgPlay2") + 3 * cell);
}

}  // namespace

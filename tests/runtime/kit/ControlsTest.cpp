/*
 * Drives page dots, a text input, callouts and a scroller through simulated touches and direct
 * calls, then checks their geometry, state and events. The fixtures extend KitFixture: SetUp
 * starts the runtime, then prepares the control, or the quad a callout hangs from, and adds it to
 * the stage. Touches are given in stage coordinates, so expected hits depend on the positions set
 * there. Counter objects separate a state that changed from a change that was reported. The
 * scroller test differs in moving time through a juggler of its own instead of through frames.
 */
#include <gtest/gtest.h>

#include "runtime/display/DisplayEvents.h"
#include "runtime/kit/Callout.h"
#include "runtime/kit/PageIndicator.h"
#include "runtime/kit/PopUpManager.h"
#include "runtime/kit/Scroller.h"
#include "runtime/kit/TextInput.h"
#include "runtime/tween/Juggler.h"
#include "tests/runtime/kit/KitTestSupport.h"

namespace {

using kittest::Counter;
using kittest::quad;

// The dots and both textures are built with the fixture, before SetUp creates the GPU runtime. The
// textures differ in size, 14 against 10, so the place of a dot depends on which one is selected.
struct IndicatorFixture : kittest::KitFixture {
    std::shared_ptr<rt::PageIndicator> dots = std::make_shared<rt::PageIndicator>();
    rt::TexturePtr normal = rt::Texture::fromColor(10, 10, 0xFF888888, "page/dot2");
    rt::TexturePtr selected = rt::Texture::fromColor(14, 14, 0xFFFFFFFF, "page/dot");

    void SetUp() override {
        // Has to come first: stage() goes through gpu, which is null until the base SetUp has run.
        KitFixture::SetUp();
        dots->setNormalSymbol(normal);
        dots->setSelectedSymbol(selected);
        dots->setGap(6);
        dots->setPadding(6, 6, 6, 6);
        dots->setPageCount(4);
        dots->setSize(200, 40);
        dots->setPosition(0, 500);
        stage().addChild(dots);
    }
};

TEST_F(IndicatorFixture, DotsAreCentredAndTheSelectedOneHasItsOwnPicture) {
    const auto& s = dots->symbols();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0]->texture(), selected);
    EXPECT_EQ(s[1]->texture(), normal);
    // 14 + 3 x 10 + 3 gaps of 6 = 62 wide in the 188 inside the padding.
    EXPECT_DOUBLE_EQ(s[0]->x(), 6 + (188 - 62) / 2.0);
    EXPECT_DOUBLE_EQ(s[1]->x(), s[0]->x() + 14 + 6);
    // A height of 40 less the padding leaves 28, so a dot 10 high stands at 6 + 9 = 15.
    EXPECT_DOUBLE_EQ(s[1]->y(), 6 + (28 - 10) / 2.0);
    dots->setSelectedIndex(2);
    // Only the setter has run since the last check, with no frame in between, so it must have
    // swapped both pictures by itself.
    EXPECT_EQ(s[2]->texture(), selected);
    EXPECT_EQ(s[0]->texture(), normal);
}

TEST_F(IndicatorFixture, TapsMoveOnePageTowardsTheTapAndEveryChangeIsReported) {
    Counter changes(*dots, rt::KitEvents::CHANGE);
    // The dots end at x = 69 + 62 = 131, so 190 is to the right of them all. The selection still
    // moves by a single page, from 0 to 1.
    tap(190, 520);
    EXPECT_EQ(dots->selectedIndex(), 1);
    tap(190, 520);
    tap(190, 520);
    tap(190, 520);  // already the last page
    EXPECT_EQ(dots->selectedIndex(), 3);
    tap(5, 520);
    EXPECT_EQ(dots->selectedIndex(), 2);
    // Three steps forward and one back make 4; the tap on the last page changed nothing and so
    // sent nothing.
    EXPECT_EQ(changes.count, 4);
    dots->setSelectedIndex(0);  // by code, reported too
    EXPECT_EQ(changes.count, 5);
    // An index past the end is clamped to the last page, 3, and counts as the sixth change.
    dots->setSelectedIndex(99);
    EXPECT_EQ(dots->selectedIndex(), 3);
    dots->setPageCount(2);  // the selection follows into range
    EXPECT_EQ(dots->selectedIndex(), 1);
    EXPECT_EQ(changes.count, 7);
}

TEST_F(IndicatorFixture, PreciseTapsPickTheTappedDot) {
    dots->setInteractionMode(rt::PageIndicator::InteractionMode::Precise);
    // The bounds are taken in stage coordinates, as tap() expects. The third dot starts at 69 + 20
    // + 16 = 105, so its centre is (110, 520). Stepping one page at a time would give index 1
    // here, which is how the test tells the two modes apart.
    const rt::Rect third = dots->symbols()[2]->getBounds(nullptr);
    tap(third.center().x, third.center().y);
    EXPECT_EQ(dots->selectedIndex(), 2);
}

// The input stays at the stage's origin, so a tap at (50, 20) falls inside its 300 x 40 area.
struct InputFixture : kittest::KitFixture {
    std::shared_ptr<rt::TextInput> input = std::make_shared<rt::TextInput>();
    void SetUp() override {
        KitFixture::SetUp();
        input->setSize(300, 40);
        input->setPrompt("Find your friend");
        stage().addChild(input);
    }
};

TEST_F(InputFixture, PromptShowsOnlyWhileTheTextIsEmpty) {
    EXPECT_TRUE(input->promptField()->visible());
    EXPECT_EQ(input->promptField()->text(), "Find your friend");
    EXPECT_FALSE(input->textField()->visible());
    input->insertText("Ann");
    EXPECT_FALSE(input->promptField()->visible());
    EXPECT_EQ(input->textField()->text(), "Ann");
    // Masking changes what the field draws: one star for each of the three letters.
    input->setDisplayAsPassword(true);
    EXPECT_EQ(input->textField()->text(), "***");
    input->setText("");
    EXPECT_TRUE(input->promptField()->visible());
}

// Each piece is inserted by its own call, so the limit is applied to the room left by the pieces
// before it. With a limit of 5, "abcd" leaves one unit and the two-unit character is dropped
// whole; after "abc" it fits exactly and the following "x" is dropped.
TEST_F(InputFixture, TheLimitCountsUtf16UnitsAndNeverSplitsACharacter) {
    struct Case {
        const char* name;
        int limit;
        std::vector<std::string> typed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"cyrillic letters count one each", 3, {"Мария"}, "Мар"},
        {"a character outside the basic plane counts two", 5, {"abcd", "\xF0\x9F\x98\x80"}, "abcd"},
        {"and fits when two units are left", 5, {"abc", "\xF0\x9F\x98\x80", "x"}, "abc\xF0\x9F\x98\x80"},
        {"line breaks never enter", 0, {"one\ntwo\r\nthree"}, "onetwothree"},
        {"no limit", 0, {"long ", "text"}, "long text"},
    };
    for (const Case& c : cases) {
        // The limit is lifted before the text is cleared, so nothing of the previous case carries
        // over; 0 means no limit.
        input->setMaxChars(0);
        input->setText("");
        input->setMaxChars(c.limit);
        for (const std::string& t : c.typed) input->insertText(t);
        EXPECT_EQ(input->text(), c.expected) << c.name;
        // Without a limit this compares 0 with 0 and passes, since there is no bound to check.
        EXPECT_LE(c.limit == 0 ? 0 : rt::TextInput::utf16Length(input->text()), c.limit) << c.name;
    }
    // Text set by code keeps to the limit as well.
    input->setMaxChars(4);
    // Three characters of two units each make 6; a limit of 4 keeps the first two whole.
    input->setText("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    EXPECT_EQ(rt::TextInput::utf16Length(input->text()), 4);
}

TEST_F(InputFixture, EditingAtTheCaretReplacesTheSelectionAndReportsEachChange) {
    Counter changes(*input, rt::KitEvents::CHANGE);
    input->insertText("a\xF0\x9F\x98\x80z");
    // Indices count UTF-16 units: 1 for "a", 2 for the emoji and 1 for "z" put the caret at 4.
    EXPECT_EQ(input->selectionBeginIndex(), 4);
    // Units 1 to 3 are exactly the surrogate pair, so the next insertion replaces the emoji and
    // leaves "abz".
    input->selectRange(1, 3);
    input->insertText("b");
    EXPECT_EQ(input->text(), "abz");
    input->setCaretIndex(3);
    EXPECT_TRUE(input->deleteBackward());
    EXPECT_TRUE(input->deleteBackward());
    EXPECT_EQ(input->text(), "a");
    // The caret is at the end of "a", so there is nothing ahead to delete. The call returns false
    // and sends no CHANGE, which keeps the count at two insertions plus two deletions.
    EXPECT_FALSE(input->deleteForward());
    EXPECT_EQ(changes.count, 4);
    // A position inside a surrogate pair snaps to the character's start.
    input->setText("\xF0\x9F\x98\x80");
    input->setCaretIndex(1);
    EXPECT_EQ(input->selectionBeginIndex(), 0);
    input->setIsEditable(false);
    EXPECT_FALSE(input->insertText("x"));
}

TEST_F(InputFixture, ATapFocusesOneInputAtATimeUnlessTheOwnerHandlesTouches) {
    auto other = std::make_shared<rt::TextInput>();
    other->setSize(300, 40);
    other->setPosition(0, 100);
    stage().addChild(other);
    Counter focusIn(*input, rt::KitEvents::FOCUS_IN);
    Counter focusOut(*input, rt::KitEvents::FOCUS_OUT);
    tap(50, 20);
    EXPECT_TRUE(input->hasFocus());
    tap(50, 120);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(focusIn.count, 1);
    EXPECT_EQ(focusOut.count, 1);
    // From here a tap on the input no longer takes the focus, so it stays with the other one.
    input->setEditsOnTouch(false);
    tap(50, 20);
    EXPECT_TRUE(other->hasFocus());
    // Focus is shared by all inputs through a static accessor, so a disposed input has to give it
    // up or focused() would still return it.
    other->dispose();
    EXPECT_EQ(rt::TextInput::focused(), nullptr);
}

struct CalloutFixture : kittest::KitFixture {
    std::shared_ptr<rt::Quad> corner = quad("corner", 20, 20);
    void SetUp() override {
        KitFixture::SetUp();
        corner->setPosition(400, 100);
        stage().addChild(corner);
    }
    // Passed to show() as the factory that makes the callout. The negative gap pulls the arrow 6
    // over the background, so the arrow's 12 add only 6 to the height.
    static std::shared_ptr<rt::Callout> styled() {
        auto c = std::make_shared<rt::Callout>();
        c->setBackgroundSkin(quad("background", 10, 10));
        c->setArrowSkin(rt::Callout::ArrowPosition::Top, quad("topArrow", 30, 12));
        c->setArrowGap(rt::Callout::ArrowPosition::Top, -6);
        c->setPadding(5);
        return c;
    }
};

TEST_F(CalloutFixture, HangsBelowItsOriginWithTheArrowPointingAtIt) {
    auto content = quad("content", 200, 100);
    auto callout = rt::Callout::show(content, *corner, rt::Callout::Direction::Down, true, styled);
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->arrowPosition(), rt::Callout::ArrowPosition::Top);
    EXPECT_TRUE(rt::PopUpManager::isModal(callout.get()));
    // 210 x 110 of background below an arrow of 12 that overlaps it by 6.
    EXPECT_DOUBLE_EQ(callout->width(), 210);
    EXPECT_DOUBLE_EQ(callout->height(), 110 + 6);
    // The origin covers y 100 to 120 and x 400 to 420: the callout starts at its lower edge and is
    // centred on 410.
    EXPECT_DOUBLE_EQ(callout->y(), 120);
    EXPECT_DOUBLE_EQ(callout->x(), 410 - 105);
    const auto arrow = callout->getChildByName("topArrow");
    ASSERT_TRUE(arrow);
    // The arrow is 30 wide, so adding 15 gives its tip's x, which must meet the origin's centre.
    EXPECT_DOUBLE_EQ(arrow->x() + 15 + callout->x(), 410);
    EXPECT_DOUBLE_EQ(callout->getChildByName("background")->y(), 6);
    // 6 for the visible part of the arrow plus 5 of padding.
    EXPECT_DOUBLE_EQ(content->getBounds(callout.get()).y, 11);
    // Near the stage's edge it stays inside.
    corner->setX(950);
    // Centred on the origin's new middle, 960, the callout would reach from 855 to 1065, so it is
    // pushed back to end STAGE_PADDING short of the right edge.
    callout->positionRelativeToOrigin();
    EXPECT_DOUBLE_EQ(callout->x(), 960 - rt::Callout::STAGE_PADDING - 210);
}

TEST_F(CalloutFixture, ATouchOutsideClosesItAndContentThatMustSurviveIsKept) {
    auto content = quad("content", 100, 50);
    auto callout = rt::Callout::show(content, *corner, rt::Callout::Direction::Down, true, styled);
    // Set after show() and before the touch that closes it, because closing is when the content's
    // fate is decided.
    callout->disposeContent = false;
    Counter closed(*callout, rt::KitEvents::CLOSE);
    // Inside: stays.
    tap(callout->x() + 50, callout->y() + 30);
    EXPECT_TRUE(callout->isOpen());
    tap(50, 600);
    EXPECT_FALSE(callout->isOpen());
    EXPECT_EQ(closed.count, 1);
    // The test's own pointer keeps the closed callout alive, so its state can still be read.
    EXPECT_TRUE(callout->isDisposed());
    EXPECT_FALSE(content->isDisposed());
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_EQ(rt::PopUpManager::count(), 0u);
    // Shown again with the same content.
    auto again = rt::Callout::show(content, *corner, rt::Callout::Direction::Down);
    ASSERT_TRUE(again);
    EXPECT_EQ(content->parent(), again.get());
    // This second callout keeps its default disposeContent, so closing it with true takes the
    // content along.
    again->close(true);
    EXPECT_TRUE(content->isDisposed());
}

TEST_F(CalloutFixture, ClosesWhenItsOriginLeavesTheStage) {
    auto callout = rt::Callout::show(quad("content", 50, 50), *corner);
    ASSERT_TRUE(callout);
    // No frame runs between the removal and the checks: the callout has to close during the call
    // itself.
    corner->removeFromParent();
    EXPECT_FALSE(callout->isOpen());
    EXPECT_EQ(callout->parent(), nullptr);
    // Not on a stage: nothing to anchor to.
    EXPECT_FALSE(rt::Callout::show(quad("content", 50, 50), *corner));
}

}  // namespace

namespace {

using ScrollerFixture = kittest::KitFixture;

// The scroller's own juggler is the caller's: it may go while an animation on it runs.
TEST_F(ScrollerFixture, AnAnimationWhoseJugglerWentFirstStopsWithoutTouchingIt) {
    // The target of 500 is within reach, as a content height of 1000 in a view of 100 can scroll
    // by 900.
    auto scroller = std::make_shared<rt::Scroller>();
    scroller->setSize(300, 100);
    scroller->setContentSize(300, 1000);
    stage().addChild(scroller);
    auto juggler = std::make_unique<rt::Juggler>();
    // The scroller gets a plain pointer and ownership stays with the test, which can therefore
    // destroy the juggler in mid-animation.
    scroller->setJuggler(juggler.get());
    scroller->scrollToPosition(0, 500, 1.0);
    juggler->advanceTime(0.5);
    EXPECT_TRUE(scroller->isAnimating());
    const double halfway = scroller->verticalScrollPosition();
    // The bounds are loose on purpose of the check: half the time need not mean half the way when
    // the movement is eased.
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 500);
    juggler.reset();
    scroller->stopScrolling();  // under the sanitizer: no touch of the gone juggler
    EXPECT_FALSE(scroller->isAnimating());
    // Stopping leaves the scroller where it was; it neither jumps to the target nor goes back.
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), halfway);
    scroller->dispose();
}

}  // namespace

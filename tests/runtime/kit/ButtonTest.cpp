/*
 * Checks how buttons turn touches into skins, states and events, by driving a stage with simulated
 * fingers. A press selects the skin, and a release over the button raises the trigger unless a
 * long press or a scroller's drag has claimed the touch. Small subclasses show the two points
 * where behaviour can be replaced: the long press rule and the way events are sent. Checks and
 * picture buttons follow at the end with their own variations.
 */
#include <gtest/gtest.h>

#include "runtime/display/DisplayEvents.h"
#include "runtime/kit/Button.h"
#include "runtime/kit/Check.h"
#include "runtime/kit/ImageButton.h"
#include "runtime/kit/Scroller.h"
#include "tests/runtime/kit/KitTestSupport.h"

namespace {

using kittest::Counter;
using kittest::quad;

// All four skins measure 100 x 40 and the button stands at (100, 100), so it covers x 100 to 200
// and y 100 to 140. Points such as (120, 120) and (150, 110) hit it; (400, 400) does not.
struct ButtonFixture : kittest::KitFixture {
    std::shared_ptr<rt::Button> button = std::make_shared<rt::Button>();
    std::shared_ptr<rt::Quad> upSkin = quad("up", 100, 40);
    std::shared_ptr<rt::Quad> downSkin = quad("down", 100, 40);
    std::shared_ptr<rt::Quad> hoverSkin = quad("hover", 100, 40);
    std::shared_ptr<rt::Quad> disabledSkin = quad("disabled", 100, 40);

    void SetUp() override {
        // Overriding SetUp hides the base version, so it has to be called by hand before the stage
        // is used.
        KitFixture::SetUp();
        button->setDefaultSkin(upSkin);
        button->setDownSkin(downSkin);
        button->setHoverSkin(hoverSkin);
        button->setDisabledSkin(disabledSkin);
        button->setPosition(100, 100);
        stage().addChild(button);
    }
    // Gives "none" when no skin is showing, so a comparison fails cleanly instead of dereferencing
    // null.
    std::string shown() const { return button->currentSkin() ? button->currentSkin()->name() : "none"; }
};

TEST_F(ButtonFixture, SkinFollowsThePressAndTheFingerMovingOffAndBack) {
    Counter triggered(*button, rt::DisplayEvents::TRIGGERED);
    EXPECT_EQ(shown(), "up");
    EXPECT_DOUBLE_EQ(button->width(), 100);
    down(120, 120);
    EXPECT_EQ(shown(), "down");
    EXPECT_EQ(button->currentState(), rt::ButtonState::Down);
    // Sliding off only suspends the press. Coming back shows the down skin again, and lifting
    // there still triggers.
    move(400, 400);
    EXPECT_EQ(shown(), "up");
    move(150, 110);
    EXPECT_EQ(shown(), "down");
    up(150, 110);
    EXPECT_EQ(shown(), "up");
    EXPECT_EQ(triggered.count, 1);
    // Lifted away from the button: no trigger.
    down(120, 120);
    move(400, 400);
    up(400, 400);
    EXPECT_EQ(triggered.count, 1);
}

TEST_F(ButtonFixture, SkinsSwappedWhilePressedShowAtOnceAndTheOldOneLeavesTheDisplay) {
    down(120, 120);
    auto other = quad("otherDown", 100, 40);
    button->setDownSkin(other);
    EXPECT_EQ(shown(), "otherDown");
    // The replaced skin is detached but not disposed, so whoever still holds it can use it again.
    EXPECT_EQ(downSkin->parent(), nullptr);
    EXPECT_FALSE(downSkin->isDisposed());
    // Without a down skin the default skin shows while pressed.
    button->setDownSkin(nullptr);
    EXPECT_EQ(shown(), "up");
    up(120, 120);
    button->setDefaultSkin(quad("newUp", 80, 30));
    EXPECT_EQ(shown(), "newUp");
    // The button had no size set, so it follows the new default skin from 100 to 80.
    EXPECT_DOUBLE_EQ(button->width(), 80);
}

TEST_F(ButtonFixture, HoverShowsTheHoverSkinUntilThePointerLeaves) {
    hover(120, 120);
    EXPECT_EQ(shown(), "hover");
    hover(600, 600);
    EXPECT_EQ(shown(), "up");
}

TEST_F(ButtonFixture, DisabledButtonShowsItsDisabledSkinAndIgnoresTaps) {
    Counter triggered(*button, rt::DisplayEvents::TRIGGERED);
    Counter changes(*button, rt::KitEvents::STATE_CHANGE);
    button->setIsEnabled(false);
    EXPECT_EQ(shown(), "disabled");
    tap(120, 120);
    EXPECT_EQ(shown(), "disabled");
    EXPECT_EQ(triggered.count, 0);
    // Removing the skin while disabled changes only the picture, which falls back to the default
    // one. The state stays the same, so this adds nothing to the change count.
    button->setDisabledSkin(nullptr);
    EXPECT_EQ(shown(), "up");
    button->setIsEnabled(true);
    tap(120, 120);
    EXPECT_EQ(triggered.count, 1);
    EXPECT_EQ(changes.count, 4);  // disabled, up, down, up
}

TEST_F(ButtonFixture, LongPressComesOnceAfterItsDurationAndThenNoTrigger) {
    Counter triggered(*button, rt::DisplayEvents::TRIGGERED);
    Counter longPress(*button, rt::KitEvents::LONG_PRESS);
    button->setIsLongPressEnabled(true);
    // The duration is in seconds while advance takes milliseconds: 400 is short of the limit and
    // 400 + 200 = 600 is past it.
    button->setLongPressDuration(0.5);
    down(120, 120);
    advance(400);
    EXPECT_EQ(longPress.count, 0);
    advance(200);
    EXPECT_EQ(longPress.count, 1);
    EXPECT_TRUE(button->hasLongPressed());
    advance(2000);
    EXPECT_EQ(longPress.count, 1);
    // The finger lifts over the button, yet the long press has already used up this touch.
    up(120, 120);
    EXPECT_EQ(triggered.count, 0);
    // A short press is an ordinary tap.
    down(120, 120);
    advance(200);
    up(120, 120);
    EXPECT_EQ(longPress.count, 1);
    EXPECT_EQ(triggered.count, 1);
}

// The column's buttons repeat the long press: the test restarts at every event.
class RepeatingButton : public rt::Button {
protected:
    // Moving the start time to now makes the next event wait a full duration again. Without it the
    // condition would stay true and every further call would send another event.
    void checkLongPress(double now) override {
        if (now - touchBeganTime_ >= longPressDuration()) {
            touchBeganTime_ = now;
            hasLongPressed_ = true;
            dispatchButtonEvent(rt::KitEvents::LONG_PRESS);
        }
    }
};

TEST_F(ButtonFixture, ALongPressRuleMayRepeatWhileTheFingerStaysDown) {
    auto repeating = std::make_shared<RepeatingButton>();
    repeating->setDefaultSkin(quad("skin", 50, 50));
    repeating->setPosition(500, 100);
    stage().addChild(repeating);
    repeating->setIsLongPressEnabled(true);
    repeating->setLongPressDuration(1);
    Counter longPress(*repeating, rt::KitEvents::LONG_PRESS);
    down(520, 120);
    // With a duration of 1 second, 3.5 seconds hold three full periods; the fourth is cut off by
    // the release.
    advance(3500);
    up(520, 120);
    EXPECT_EQ(longPress.count, 3);
}

class BubblingButton : public rt::Button {
protected:
    // The caller's choice in the unnamed flag is ignored and bubbling is forced, so every event
    // sent through here climbs to the ancestors.
    bool emit(const std::string& type, bool, std::any data) override {
        return dispatchEventWith(type, true, std::move(data));
    }
};

TEST_F(ButtonFixture, TriggersBubbleOnlyWhenTheButtonMakesThemBubble) {
    auto holder = std::make_shared<rt::Sprite>();
    stage().addChild(holder);
    auto bubbling = std::make_shared<BubblingButton>();
    bubbling->setDefaultSkin(quad("b", 50, 50));
    bubbling->setPosition(500, 100);
    holder->addChild(bubbling);
    // Both buttons share one parent, so the only difference between the taps is how the trigger
    // travels. The holder stands at the origin, which keeps the button's stage position unchanged.
    holder->addChild(button);
    Counter heard(*holder, rt::DisplayEvents::TRIGGERED);
    tap(120, 120);
    EXPECT_EQ(heard.count, 0);
    tap(520, 120);
    EXPECT_EQ(heard.count, 1);
}

TEST_F(ButtonFixture, ADragOfTheScrollerBelowTakesTheTouchAway) {
    auto scroller = std::make_shared<rt::Scroller>();
    scroller->setSize(300, 100);
    scroller->setContentSize(300, 1000);
    scroller->setPosition(0, 300);
    stage().addChild(scroller);
    auto inner = std::make_shared<rt::Button>();
    inner->setDefaultSkin(quad("inner", 200, 50));
    inner->setDownSkin(quad("innerDown", 200, 50));
    scroller->content().addChild(inner);
    Counter triggered(*inner, rt::DisplayEvents::TRIGGERED);
    down(50, 320);
    EXPECT_EQ(inner->currentSkin()->name(), "innerDown");
    // The finger travels from 320 to 290, and the scroll position of 30 shows that the full
    // distance from the press counts, including the part before the drag was recognised.
    move(50, 300);
    move(50, 290);
    EXPECT_TRUE(scroller->isDragging());
    // The content moved up together with the finger, so the finger is still at the same spot on
    // the button. The skin changes back because the scroller took the touch, not because the
    // finger left.
    EXPECT_EQ(inner->currentSkin()->name(), "inner");
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 30);
    up(50, 290);
    EXPECT_EQ(triggered.count, 0);
}

TEST_F(ButtonFixture, DisposingTheButtonFreesEverySkinItHolds) {
    button->dispose();
    // Only the default skin was on display; the three waiting ones belong to the button just as
    // much.
    for (const auto& s : {upSkin, downSkin, hoverSkin, disabledSkin}) EXPECT_TRUE(s->isDisposed()) << s->name();
}

TEST_F(ButtonFixture, ChecksToggleOnEveryTapAndShowTheirSelectedSkins) {
    auto check = std::make_shared<rt::Check>();
    check->setDefaultSkin(quad("off", 30, 30));
    check->setDefaultSelectedSkin(quad("on", 30, 30));
    check->setPosition(500, 500);
    stage().addChild(check);
    Counter changes(*check, rt::KitEvents::CHANGE);
    tap(510, 510);
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(check->currentSkin()->name(), "on");
    tap(510, 510);
    EXPECT_FALSE(check->isSelected());
    EXPECT_EQ(check->currentSkin()->name(), "off");
    // Selecting from code announces a change like a tap does, giving 1 + 1 + 1 = 3.
    check->setIsSelected(true);
    EXPECT_EQ(changes.count, 3);
}

TEST_F(ButtonFixture, ImageButtonShowsItsDownPictureOrShrinksAndItsTriggerBubbles) {
    auto upPicture = rt::Texture::fromColor(60, 20, 0xFF0000FF, "up");
    auto downPicture = rt::Texture::fromColor(60, 20, 0xFF00FF00, "down");
    auto withDown = std::make_shared<rt::ImageButton>(upPicture, "", downPicture);
    auto withoutDown = std::make_shared<rt::ImageButton>(upPicture);
    withDown->setPosition(600, 0);
    withoutDown->setPosition(700, 0);
    stage().addChild(withDown);
    stage().addChild(withoutDown);
    Counter heard(stage(), rt::DisplayEvents::TRIGGERED);
    down(610, 10);
    EXPECT_TRUE(withDown->isDown());
    auto image = std::dynamic_pointer_cast<rt::Image>(withDown->getChildByPath("contents/image"));
    ASSERT_TRUE(image);
    // The same image node is kept and its texture swapped, so the pointer fetched once stays good
    // for the check after the release.
    EXPECT_EQ(image->texture(), downPicture);
    up(610, 10);
    EXPECT_EQ(image->texture(), upPicture);
    down(710, 10);
    // Lacking a down picture, the button shrinks its contents instead of itself, so its own scale
    // is left alone.
    EXPECT_DOUBLE_EQ(withoutDown->getChildByName("contents")->scaleX(), rt::ImageButton::SCALE_WHEN_DOWN);
    up(710, 10);
    EXPECT_DOUBLE_EQ(withoutDown->getChildByName("contents")->scaleX(), 1);
    // The counter listens on the stage, so these two triggers had to bubble to be counted.
    EXPECT_EQ(heard.count, 2);
    withDown->setEnabled(false);
    tap(610, 10);
    EXPECT_EQ(heard.count, 2);
    // The pictures are shared: the button leaves them alone.
    withDown->dispose();
    EXPECT_FALSE(upPicture->disposed());
}

}  // namespace

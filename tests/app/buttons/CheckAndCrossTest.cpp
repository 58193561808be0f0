/*
 * Presses the check box and the cross on the fixture's stage and asks which state object is the
 * current skin. The checks compare objects, so a button has to hand back the same states for as
 * long as it lives. Taps are counted by listeners on a parent, never on the button, so each count
 * also needs the event to bubble.
 */
#include <gtest/gtest.h>

#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Quad.h"
#include "tests/app/buttons/ButtonsTestSupport.h"

namespace {

struct CheckAndCrossTest : buttonstest::ButtonsFixture {};

TEST_F(CheckAndCrossTest, ACheckedBoxShowsOnAndOffWhilePressedAndATapUnchecksIt) {
    auto check =
        std::make_shared<app::CheckButton>(assets().getWindowCheckButtonOff(), assets().getWindowCheckButton0n(), true);
    check->setPosition(100, 100);
    stage().addChild(check);
    int heard = 0;
    bool checkedWhenHeard = true;
    stage().addEventListener(rt::DisplayEvents::TRIGGERED, [&](rt::Event&) {
        ++heard;
        checkedWhenHeard = check->isChecked();
    });
    // A press previews what the release will give: the box starts checked and shows on, turns to
    // off while held, and stays off once released.
    EXPECT_EQ(check->currentSkin(), check->getOnState());
    down(105, 105);
    EXPECT_EQ(check->currentSkin(), check->getOffState());
    up(105, 105);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(check->currentSkin(), check->getOffState());
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(checkedWhenHeard);  // flipped before the owner hears the tap
    down(105, 105);
    EXPECT_EQ(check->currentSkin(), check->getOnState());
    up(105, 105);
    EXPECT_TRUE(check->isChecked());
    check->setChecked(false);
    EXPECT_EQ(check->currentSkin(), check->getOffState());
    EXPECT_EQ(heard, 2);
    EXPECT_DOUBLE_EQ(check->width(), assets().getWindowCheckButtonOff()->width());
}

TEST_F(CheckAndCrossTest, ALabelWidensTheTapAreaOverTheLabelItself) {
    auto label = std::make_shared<rt::Quad>(200, 30);
    const rt::TexturePtr on = assets().getWindowCheckButton0n();
    auto check = std::make_shared<app::CheckButton>(assets().getWindowCheckButtonOff(), on, false, label);
    stage().addChild(check);
    EXPECT_EQ(label->parent(), nullptr);
    // The label's 200 units are added to the picture's width, so a tap 150 past the picture lands
    // on the label and still checks the box.
    EXPECT_DOUBLE_EQ(check->width(), on->width() + 200);
    EXPECT_DOUBLE_EQ(check->height(), std::max(on->height(), 30.0));
    tap(on->width() + 150, 10);
    EXPECT_TRUE(check->isChecked());
    check->dispose();
    // After the tap only the on state is showing, yet disposal has to reach the off state too.
    EXPECT_TRUE(check->getOnState()->isDisposed());
    EXPECT_TRUE(check->getOffState()->isDisposed());
}

TEST_F(CheckAndCrossTest, TheCrossUsesTheRegistrysPicturesAndItsTapBubbles) {
    auto holder = std::make_shared<rt::Sprite>();
    stage().addChild(holder);
    auto cross = std::make_shared<app::CrossButton>();
    cross->setPosition(300, 300);
    holder->addChild(cross);
    EXPECT_EQ(cross->upState(), assets().getWindowCrossButtonUp());
    EXPECT_EQ(cross->downState(), assets().getWindowCrossButtonDown());
    EXPECT_EQ(cross->downState()->name(), "close_btn_pressed@2x");
    EXPECT_TRUE(cross->text().empty());
    int heard = 0;
    holder->addEventListener(rt::DisplayEvents::TRIGGERED, [&](rt::Event&) { ++heard; });
    // The cross stands at 300, 300, so the tap falls 5 units inside its picture.
    tap(305, 305);
    EXPECT_EQ(heard, 1);
}

}  // namespace

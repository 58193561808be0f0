/*
 * Checks the geometry and the labels of the menu's buttons without putting them on the stage. Hit
 * tests are asked of the button directly, in its own coordinates, where the picture starts at 0,
 * 0. Expected numbers follow from the sizes of the generated pictures, so some tests assert those
 * sizes first.
 */
#include <gtest/gtest.h>

#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/buttons/IncreasedHitButton.h"
#include "app/view/elements/buttons/LongOrangeWithBlueButton.h"
#include "app/view/elements/buttons/MenuRoundButton.h"
#include "app/view/elements/buttons/RedButton.h"
#include "runtime/display/Image.h"
#include "tests/app/buttons/ButtonsTestSupport.h"

namespace {

using app::MenuRoundButton;
using app::MenuRoundButtonType;

struct MenuButtonsTest : buttonstest::ButtonsFixture {};

// A null skin, or one that is not a container, counts as having no label, because the cast then
// gives null.
bool hasLabel(const rt::DisplayObjectPtr& skin) {
    auto* s = dynamic_cast<rt::DisplayObjectContainer*>(skin.get());
    return s && s->getChildByName("label") != nullptr;
}

TEST_F(MenuButtonsTest, RoundButtonPlacesCellIconAndTextByItsSide) {
    // The generated icon is 100 by 100 and the cell 200 by 60.
    const auto icon = assets().getFriendsButtonIconTexture();
    ASSERT_EQ(icon->width(), 100);
    ASSERT_EQ(assets().getRoundButtonCellTexture()->width(), 200);
    struct Case {
        MenuRoundButtonType type;
        double cellX, iconX, textX;
    };
    // The cell starts or ends at the icon's middle. On the left the icon covers 0 to 100 and the
    // cell 50 to 250, with the text from 100 to 240. On the right the cell covers 0 to 200 and the
    // icon 150 to 250, with the text from 10 to 150. Both come to 250 wide, and the icon gives the
    // height of 100.
    for (const Case& c : {Case{MenuRoundButtonType::LEFT, 50, 0, 100}, Case{MenuRoundButtonType::RIGHT, 0, 150, 10}}) {
        MenuRoundButton b(c.type, icon, "Friends\nbonus");
        EXPECT_EQ(b.width(), 250);
        EXPECT_EQ(b.height(), 100);
        EXPECT_EQ(MenuRoundButton::cellRect(c.type, 100, 100, 200, 60).x, c.cellX);
        EXPECT_EQ(MenuRoundButton::iconRect(c.type, 100, 100, 200, 60).x, c.iconX);
        ASSERT_TRUE(b.getTextBound());
        EXPECT_EQ(*b.getTextBound(), rt::Rect(c.textX, 30, 140, 40));
        // No down look: the button looks the same while pressed.
        EXPECT_EQ(b.getDownState(), nullptr);
        EXPECT_TRUE(hasLabel(b.defaultSkin()));
    }
}

TEST_F(MenuButtonsTest, IncreasedHitAreaIsThePictureScaledAboutItsCentre) {
    const auto tex = assets().getSettingUpStage();  // 70 by 70
    app::IncreasedHitButton b(tex, "", assets().getSettingDownStage(), 1.5);
    // 70 times 1.5 is 105, and the extra 35 is split evenly: the area runs from -17.5 to 87.5 on
    // both axes. So 87 is a hit, while 88 and -18 miss.
    EXPECT_EQ(b.getHitArea(), rt::Rect(-17.5, -17.5, 105, 105));
    EXPECT_EQ(b.hitTest({-17, -17}), &b);
    EXPECT_EQ(b.hitTest({87, 87}), &b);
    EXPECT_EQ(b.hitTest({-18, 20}), nullptr);
    EXPECT_EQ(b.hitTest({20, 88}), nullptr);
    b.setVisible(false);
    EXPECT_EQ(b.hitTest({35, 35}), nullptr);
    // Visible again before touch is switched off, so the next miss comes from the touch switch
    // alone.
    b.setVisible(true);
    b.setTouchable(false);
    EXPECT_EQ(b.hitTest({35, 35}), nullptr);
}

TEST_F(MenuButtonsTest, FortyUnitPictureTakesTouchesAQuarterBeyondItsEdges) {
    // Any 40-unit picture: the hit rule depends on the size alone.
    auto tex = assets().getSlotFrameTexture();
    ASSERT_EQ(tex->width(), 40);
    app::IncreasedHitButton b(tex, "", nullptr, 1.5);
    // 40 times 1.5 is 60, which reaches from -10 to 50: -9 is inside and -11 outside.
    EXPECT_EQ(b.hitTest({-9, -9}), &b);
    EXPECT_EQ(b.hitTest({-11, 20}), nullptr);
}

TEST_F(MenuButtonsTest, HelpButtonWithoutLabelDrawsItLaterIntoBothSkins) {
    app::LongOrangeWithBlueButton b("");
    EXPECT_FALSE(hasLabel(b.defaultSkin()));
    EXPECT_FALSE(hasLabel(b.downSkin()));
    // Setting a label later has to reach both skins, or the text would vanish while the button is
    // pressed.
    b.setLabel("Open the shop");
    EXPECT_TRUE(hasLabel(b.defaultSkin()));
    EXPECT_TRUE(hasLabel(b.downSkin()));
    app::RedButton shop("Shop");
    EXPECT_TRUE(hasLabel(shop.defaultSkin()));
    // The text box: 2 in, 4 up, 4 narrower and lower than the picture.
    EXPECT_EQ(*shop.getTextBound(),
              rt::Rect(2, -4, assets().getRedButtonUp()->width() - 4, assets().getRedButtonUp()->height() - 4));
}

}  // namespace

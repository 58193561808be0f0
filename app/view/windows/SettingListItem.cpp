/*
 * Builds one settings row from its SettingType and keeps the check box, if the row has one, in
 * step with a flag. The constructor stacks the parts from back to front, so the box lies above the
 * background. The later check calls depend on whether that box was created.
 */
#include "app/view/windows/SettingListItem.h"

#include "app/Assets.h"
#include "app/view/windows/SettingType.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/display/Quad.h"

namespace app {

SettingListItem::SettingListItem(const SettingType& type, const std::string& text, bool checked) : mType(type) {
    Assets& assets = Assets::getInstance();
    // An invisible rectangle makes the whole row the tap target.
    auto hit = std::make_shared<rt::Quad>(WIDTH, HEIGHT, 0x000000);
    // At alpha 0 the rectangle draws nothing but still gives the row its full 555 by 113 extent.
    hit->setAlpha(0);
    hit->setName("hit");
    addChild(hit);
    if (type.hasBackground()) {
        auto bg = WindowParts::image(assets.getSettingItemBgSmallTexture(), "rowBackground");
        bg->setWidth(555);
        bg->setHeight(103);
        bg->setY(10);
        bg->setTouchable(false);
        addChild(bg);
    }
    mText = WindowParts::text("text", 550, 120, text, true, type.getTextSize());
    mText->setHAlign(rt::HAlign::Left);
    mText->setPosition(20, 0);
    addChild(mText);
    if (type.hasCheckBox()) {
        mOff = WindowParts::image(assets.getWindowCheckButtonOff(), "checkOff");
        mOn = WindowParts::image(assets.getWindowCheckButton0n(), "checkOn");
        for (const auto& box : {mOff, mOn}) {
            // The right edge stays 20 from the row's end, and the box is centred on the 103 high
            // background that starts at 10: a box 43 high gets y = 10 + 30 = 40.
            box->setPosition(WIDTH - box->width() - 20, 10 + (103 - box->height()) / 2);
            box->setTouchable(false);
            addChild(box);
        }
        setCheck(checked);
    }
}

// Does nothing on a row without a box, so mChecked stays false there.
void SettingListItem::setCheck(bool flag) {
    if (!mOn) return;
    mChecked = flag;
    mOn->setVisible(flag);
    mOff->setVisible(!flag);
}

bool SettingListItem::getCheck() const { return mOn && mChecked; }

}  // namespace app

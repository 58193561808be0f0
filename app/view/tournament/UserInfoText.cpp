/*
 * Fits one text into a fixed box by building a new field for each changed text.
 */
#include "app/view/tournament/UserInfoText.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/view/elements/SimpleStaticTextField.h"

namespace app {

UserInfoText::UserInfoText(double width, double height, const std::string& text, uint32_t colour)
    : mWidth(width), mHeight(height), mColour(colour) {
    setTouchable(false);
    setText(text);
}

void UserInfoText::setText(const std::string& text) {
    // The constructor's call finds no field yet, so even an empty first text builds one.
    if (mField && text == mText) return;
    mText = text;
    if (mField) mField->removeFromParent(true);
    mField = std::make_shared<SimpleStaticTextField>(text, Assets::getInstance().getVectorFontSegoeBoldName(), true, 20,
                                                     mColour);
    const double w = mField->width(), h = mField->height();
    // A 200 by 30 field in a 100 by 24 box gets scale 0.5 and y (24 - 15) / 2 = 4.5.
    const double scale = w > 0 && h > 0 ? std::min({1.0, mWidth / w, mHeight / h}) : 1.0;
    mField->setScale(scale);
    mField->setPosition(0, (mHeight - h * scale) / 2);
    addChild(mField);
}

}  // namespace app

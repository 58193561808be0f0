/*
 * Shows a notice about coins with a ribbon, a title, a text, a "don't show again" style check box
 * and an OK button. The kind passed in selects the texts, the two analytics events and the storage
 * key, so one class serves every kind. The constructor lays the parts out and reports the opening;
 * onOk then reads the check box, stores the choice if it is checked, and closes. The kind is held
 * by reference and read again in onOk, so it must outlive the window.
 */
#include "app/view/windows/GameCoinsInfoWindow.h"

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"

namespace app {

// Ids 0 and 1 have their own events and every other id falls to the lower-limit one; clearEvent
// must keep the same grouping so that opens and clears can be matched.
const char* GameCoinsInfoWindow::openEvent(const GameCoinsInfoWindowType& type) {
    switch (type.getTypeId()) {
        case 0: return GoogleAnalytics::WIN_BACKUP_ACCOUNT;
        case 1: return GoogleAnalytics::WIN_UPPER_LIMIT;
        default: return GoogleAnalytics::WIN_LOWER_LIMIT;
    }
}

const char* GameCoinsInfoWindow::clearEvent(const GameCoinsInfoWindowType& type) {
    switch (type.getTypeId()) {
        case 0: return GoogleAnalytics::WIN_BACKUP_ACCOUNT_ALL_CLEAR;
        case 1: return GoogleAnalytics::WIN_UPPER_LIMIT_ALL_CLEAR;
        default: return GoogleAnalytics::WIN_LOWER_LIMIT_ALLL_CLEAR;
    }
}

GameCoinsInfoWindow::GameCoinsInfoWindow(std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                                         CloseFunction closeFunction, rt::EventLoop* loop,
                                         const GameCoinsInfoWindowType& type)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop), mType(type) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    mBackground = WindowParts::image(assets.getTexture(InfoWindowType::BIG_BACKGROUND_TEXTURE), "background");
    mBackground->setY(18);
    // The background starts at 18, so 36 is added to leave the same margin below: a background 500
    // high gives a window height of 536.
    const double w = mBackground->width(), h = mBackground->height() + 36;
    mRibbon = WindowParts::image(assets.getTexture(InfoWindowType::RIBBON_TEXTURE), "ribbon");
    mRibbon->setX((w - mRibbon->width()) / 2);
    mRibbonLabel = WindowParts::text("ribbonLabel", mRibbon->width(), mRibbon->height() * 0.75,
                                     texts.successLabelText(), true, 33);
    mRibbonLabel->setFontName(assets.getBitmapSegoeRedStrokeFont());
    mRibbonLabel->setX(mRibbon->x());
    // The title starts 18 below the ribbon, counting the ribbon as at least 60 high: a ribbon of
    // 80 puts the title at 98 and the text at 153.
    const double top = std::max(mRibbon->height(), 60.0) + 18;
    mTitle = WindowParts::text("title", 647, 50, texts.getInfoTitleText(type), true, 33);
    mTitle->setPosition((w - 647) / 2, top);
    mText = WindowParts::text("text", 647, 300, texts.getInfoText(type), false, 33);
    mText->setPosition((w - 647) / 2, top + 55);
    auto label = WindowParts::text("checkLabel", 400, 50, texts.getInfoCheckButtonText(), true, 33);
    label->setHAlign(rt::HAlign::Left);
    mCheckBox =
        std::make_shared<CheckButton>(assets.getWindowCheckButtonOff(), assets.getWindowCheckButton0n(), false, label);
    mCheckBox->setName("checkBox");
    mOkButton = std::make_shared<GreenButton>(texts.getOkButtonLabel());
    mOkButton->setName("ok");
    // The lower part is placed from the bottom up: OK first, then the check box 10 above it, then
    // the label beside the box. Each position reads the previous one, so the order matters.
    mOkButton->setPosition((w - mOkButton->width()) / 2, h - mOkButton->height() - 30);
    mCheckBox->setPosition((w - mCheckBox->width()) / 2, mOkButton->y() - mCheckBox->height() - 10);
    label->setPosition(mCheckBox->x() + assets.getWindowCheckButtonOff()->width() + 10, mCheckBox->y());
    // Comes after the check box is placed, because its top sets the lower limit of the text.
    WindowParts::fitBetween(*mText, top + 55, mCheckBox->y() - 5);
    // Only OK has an effect here; taps on the check box are left alone and its state is read when
    // OK is tapped.
    listenTaps([this](rt::DisplayObject* target) {
        if (target == mOkButton.get()) onOk();
    });
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows({mBackground, mRibbon, mRibbonLabel, mTitle, mText, mCheckBox, label, mOkButton},
                  rt::Rect{0, 0, w, h});
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, openEvent(type));
}

void GameCoinsInfoWindow::onOk() {
    Assets::getInstance().playClickSound();
    if (mCheckBox->isChecked()) {
        // The type id is appended to the key, so ticking the box for kind 1 leaves kind 0
        // unaffected. Nothing is written when the box is unchecked.
        LocalDataManager::save(LocalDataManager::createKey(LocalDataManager::KEY_SHOW_POP_UP_MONEY_LIMIT.keyString +
                                                           std::to_string(mType.getTypeId())),
                               rt::Value(1));
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, clearEvent(mType));
    }
    closeWindow();
}

}  // namespace app

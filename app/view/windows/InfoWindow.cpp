/*
 * Builds one message window out of a kind object, then turns the tapped button into calls on the
 * game controller and the view. The constructor places the kind's picture and texts, adds the
 * buttons chosen by the kind's id, and only then settles the vertical place of the text, since
 * that depends on where the buttons ended up. Two success kinds take a separate path, with a
 * ribbon and an amount of coins in place of the usual title and text. Buttons a kind doesn't use
 * stay null, and onTap relies on that to tell the kinds apart.
 */
#include "app/view/windows/InfoWindow.h"

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/BlueButton.h"
#include "app/view/elements/buttons/CheckButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/elements/buttons/OrangeButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace app {

namespace {

// Kinds are compared by address, so the shared constants themselves must be passed around; a copy
// with equal fields would not match.
bool is(const InfoWindowType& a, const InfoWindowType& b) { return &a == &b; }

}  // namespace

// The kind, the controller and the view are all kept by reference and used again on taps, so they
// must outlive the window.
InfoWindow::InfoWindow(const InfoWindowType& type, std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                       CloseFunction closeFunction, rt::EventLoop* loop, GameController& gameController,
                       IDataChangedView& view)
    : AbstractWindow(std::move(windowsLayer), std::move(closeFunction), loop),
      mType(type),
      mGameController(gameController),
      mView(view) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    const int id = type.getId();
    mBackground = WindowParts::image(assets.getTexture(type.getBackgroundTexture()), "background");
    mBackground->setY(type.getBackgroundY());
    const double w = mBackground->width();
    // The background's offset is counted twice to give equal margins above and below: height 400
    // with offset 20 makes 440.
    const double h = mBackground->height() + 2.0 * type.getBackgroundY();
    const auto& auth = gameController.getUserAuth();
    const std::string socialId = auth && auth->socialId ? *auth->socialId : "";
    const std::string picture = type.getImage(socialId);
    // An empty picture name skips the texture lookup and passes a null texture.
    mImage = WindowParts::image(picture.empty() ? nullptr : assets.getTexture(picture), "picture");
    std::vector<rt::DisplayObjectPtr> parts{mBackground, mImage};
    size_t successLinesFrom = 0;  // the four parts of the success lines, when there are
    const bool success = is(type, InfoWindowType::PURCHASE_SUCCESS_TYPE) || is(type, InfoWindowType::OFFER_SUCCESS);
    if (success) {
        mImage->setPosition(0, 0);  // the ribbon at the top left corner
        auto ribbonLabel = WindowParts::text("ribbonLabel", mImage->width(), mImage->height() * 0.75,
                                             texts.successLabelText(), true, 33);
        ribbonLabel->setFontName(assets.getBitmapSegoeRedStrokeFont());
        parts.push_back(ribbonLabel);
        // Three parts are already in the list, so this is 3, and addSuccessLines appends exactly
        // four more. The centring loop further down depends on that count and on nothing being
        // inserted before them.
        successLinesFrom = parts.size();
        addSuccessLines(parts, w, mImage->height() * 0.75);
    } else {
        // The picture's zone is the top 160, or less on a short background.
        const double zone = std::min(160.0, mImage->height() + 20);
        // The picture is centred in its zone and never moves above it: a height of 100 gives a
        // zone of 120 and an offset of 10, while a height of 200 gives a zone of 160 and a
        // negative offset that is raised to 0.
        mImage->setPosition((w - mImage->width()) / 2,
                            std::max(0.0, (zone - mImage->height()) / 2) + type.getBackgroundY());
        mTitle = WindowParts::text("title", w - 10, 70, texts.getAuthTitle(&type), true, 40);
        mTitle->setPosition(5, zone + type.getBackgroundY());
        mText = WindowParts::text("text", w - 10, type.getTextHeight(), textOfKind(), false, type.getTextSize());
        mText->setPosition(5, mTitle->y() + 70);
        parts.push_back(mTitle);
        parts.push_back(mText);
    }
    const double bottom = h - 25;
    double controlsTop = bottom;  // the text ends above the lowest controls
    // Places a button with its foot on the bottom line and raises controlsTop to the highest
    // button so far, so buttons of different heights still keep the text clear.
    auto placeBottom = [&](const std::shared_ptr<DefaultTextButton>& b, double centreX) {
        b->setPosition(centreX - b->width() / 2, bottom - b->height());
        controlsTop = std::min(controlsTop, b->y());
        parts.push_back(b);
    };
    // The cross sits in the top corner, so it doesn't touch controlsTop.
    auto addCross = [&] {
        mCross = std::make_shared<CrossButton>();
        mCross->setName("cross");
        mCross->setPosition(w - mCross->width() + 5, type.getBackgroundY() - 5);
        parts.push_back(mCross);
    };
    // Decides which buttons exist and which control, if any, takes the cross role. Kinds 0 and 1
    // leave that role null, so none of their buttons cancels a pending login.
    switch (id) {
        case 0:
            mExitButton = std::make_shared<OrangeButton>(texts.getExitButtonLabel());
            mExitButton->setName("exit");
            mCancelButton = std::make_shared<BlueButton>(texts.getCancelButtonLabel());
            mCancelButton->setName("cancel");
            placeBottom(mExitButton, w * 0.3);
            placeBottom(mCancelButton, w * 0.7);
            break;
        case 1:
            mOkButton = std::make_shared<OrangeButton>(texts.getOkButtonLabel());
            mOkButton->setName("ok");
            placeBottom(mOkButton, w / 2);
            break;
        case 2:
        case 3:
        case 12:
            mRetryButton = std::make_shared<GreenButton>(texts.getRetryButtonLabel());
            mRetryButton->setName("retry");
            placeBottom(mRetryButton, w / 2);
            addCross();
            mCrossRole = mCross.get();
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_LOGIN_FAIL);
            break;
        case 5:
            addCross();
            mCrossRole = mCross.get();
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_NO_EMAIL_CLIENT);
            break;
        // The cross role belongs to the cross alone here, so OK closes without cancelling a login
        // retry. The check box stands above OK and therefore becomes the new upper edge of the
        // controls.
        case 4: {
            addCross();
            mCrossRole = mCross.get();
            auto label = WindowParts::text("checkLabel", 400, 50, texts.getInfoCheckButtonText(), true, 30);
            label->setHAlign(rt::HAlign::Left);
            mCheckBox = std::make_shared<CheckButton>(assets.getWindowCheckButtonOff(), assets.getWindowCheckButton0n(),
                                                      false, label);
            mCheckBox->setName("checkBox");
            mOkButton = std::make_shared<GreenButton>(texts.getOkButtonLabel());
            mOkButton->setName("ok");
            placeBottom(mOkButton, w / 2);
            mCheckBox->setPosition((w - mCheckBox->width()) / 2, mOkButton->y() - mCheckBox->height() - 10);
            label->setPosition(mCheckBox->x() + assets.getWindowCheckButtonOff()->width() + 10, mCheckBox->y());
            controlsTop = std::min(controlsTop, mCheckBox->y());
            parts.push_back(mCheckBox);
            parts.push_back(label);
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_RECONNECT);
            break;
        }
        default:  // 6 to 11: OK in the cross role
            mOkButton = std::make_shared<GreenButton>(texts.getOkButtonLabel());
            mOkButton->setName("ok");
            placeBottom(mOkButton, w / 2);
            // There is no cross in these kinds, so OK does the cancelling.
            mCrossRole = mOkButton.get();
            break;
    }
    if (success) {
        // The three lines sit centred between the ribbon's label and the OK button, never under it.
        const double labelBottom = mImage->height() * 0.75;
        // The block runs from the top of the first line to the foot of the last, using the mTitle
        // and mText set by addSuccessLines.
        const double block = mText->y() + mText->boxHeight() - mTitle->y();
        const double room = controlsTop - 5 - labelBottom;
        // The lines already start at labelBottom, so half the spare room centres them: room 300
        // and block 180 move each part down 60. When the block is taller than the room the shift
        // is 0 and the lines stay below the label.
        const double dy = std::max(0.0, (room - block) / 2);
        for (size_t i = successLinesFrom; i < successLinesFrom + 4; ++i) parts[i]->setY(parts[i]->y() + dy);
    } else {
        WindowParts::fitBetween(*mText, mText->y(), controlsTop - 5);
    }
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] { stopListening(); });
    createWindows(parts, rt::Rect{0, 0, w, h});
}

// Takes the localised text of the kind and fills in its placeholder. A purchase error is the
// exception: the controller's own message replaces the localised text entirely.
std::string InfoWindow::textOfKind() const {
    const ILanguageTexts& texts = WindowParts::texts();
    std::string text = texts.getAuthText(&mType);
    if (is(mType, InfoWindowType::SOCIAL_WELCOME_TYPE)) {
        const SocialUser* user = mGameController.getSocialUser();
        // A missing user, a missing first name and an empty one all lead to the default name.
        const std::string name =
            user && user->firstName && !user->firstName->empty() ? *user->firstName : texts.getUserDefaultName();
        text = WindowParts::replaceFirst(text, "%name", name);
    } else if (is(mType, InfoWindowType::MAIL_FAIL)) {
        const auto& auth = mGameController.getUserAuth();
        text = WindowParts::replaceFirst(text, "%id", auth && auth->userId ? *auth->userId : "");
    } else if (is(mType, InfoWindowType::PURCHASE_ERROR_TYPE)) {
        text = mGameController.getPurchaseErrorText().value_or("");
        // The emptiness test has to come first, because back() on an empty string is undefined.
        // "Declined" becomes "Declined." and a text that already ends in a full stop is unchanged.
        if (text.empty() || text.back() != '.') text += ".";
    }
    return text;
}

// Appends the first line, the amount, the coins and the second line, in that order, starting at
// top. It also sets mTitle and mText, which the constructor reads straight afterwards.
void InfoWindow::addSuccessLines(std::vector<rt::DisplayObjectPtr>& parts, double width, double top) {
    const ILanguageTexts& texts = WindowParts::texts();
    const bool purchase = is(mType, InfoWindowType::PURCHASE_SUCCESS_TYPE);
    const std::string first = (purchase ? texts.getSuccessPaymentTexts(0) : texts.getSuccessOfferTexts(0)).value_or("");
    std::string second = (purchase ? texts.getSuccessPaymentTexts(1) : texts.getSuccessOfferTexts(1)).value_or("");
    // Only the purchase text carries the price; the offer text is used as it is.
    if (purchase) second = WindowParts::replaceFirst(second, "%n", mGameController.getLastProductPrice());
    const int32_t amount = purchase ? mGameController.getLastProductValue() : mGameController.getOffersValue();
    const double size = mType.getTextSize();
    auto line1 = WindowParts::text("title", width - 10, 50, first, true, size);
    line1->setPosition(5, top);
    auto coins = WindowParts::image(Assets::getInstance().getTexture(InfoWindowType::COINS_TEXTURE), "coins");
    auto amountText = WindowParts::text("amount", width / 2, 70, std::to_string(amount), true, size + 25);
    amountText->setHAlign(rt::HAlign::Right);
    // The digits, a gap of 10 and the coins are centred as one group. With width 600, digits 80
    // wide and coins 60 wide, the group is 150 and starts at 225; a 300-wide box then goes to x 5,
    // so its right edge and the digits end at 305 and the coins start at 315.
    const double pair = amountText->textBounds().width + 10 + coins->width();
    const double left = (width - pair) / 2;
    // Right-aligned in its box: the box ends where the digits end.
    amountText->setPosition(left + amountText->textBounds().width - amountText->boxWidth(), top + 55);
    // Centres the coins on the 70-high amount line: coins 50 high go 10 below its top.
    coins->setPosition(left + amountText->textBounds().width + 10, top + 55 + (70 - coins->height()) / 2);
    mText = WindowParts::text("text", width - 10, 50, second, true, size);
    mText->setPosition(5, top + 130);
    mTitle = line1;
    parts.push_back(line1);
    parts.push_back(amountText);
    parts.push_back(coins);
    parts.push_back(mText);
}

void InfoWindow::onTap(rt::DisplayObject* target) {
    // The null test is essential: buttons this kind lacks are null pointers too, so a null target
    // would match the first of them. A tap on the check box must not close the window, so it
    // leaves here as well.
    if (!target || target == mCheckBox.get()) return;
    const bool ours = target == mExitButton.get() || target == mCancelButton.get() || target == mOkButton.get() ||
                      target == mRetryButton.get() || target == mCross.get();
    if (!ours) return;
    Assets::getInstance().playClickSound();
    // Only kind 0 creates this button. The synchronization window and the main menu are requested
    // before auth is called.
    if (target == mExitButton.get()) {
        mView.showSynchronizationWindow(SynchronizationWindowType::SOCIAL_EXIT);
        mView.goToMainMenu();
        mGameController.auth(false, true);
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::LOGOUT_CONFIRMATION);
    } else if (target == mRetryButton.get()) {
        // For the wheel error, retry only closes the window; the other kinds with this button
        // restart the social login, and the controller is told which kind asked.
        if (!is(mType, InfoWindowType::WHEEL_ERROR)) {
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_LOGIN_FAIL_RETRY);
            mGameController.retrySocialLogin(mType);
        }
    } else {
        // Reached by OK, cancel and the cross alike, so a ticked box is saved even when the player
        // leaves by the cross.
        if (mCheckBox && mCheckBox->isChecked()) {
            LocalDataManager::save(LocalDataManager::KEY_SHOW_POP_UP_BET_CHANGE, rt::Value(1));
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::WIN_RECONNECT_ALL_CLEAR);
        }
        // The target is known to be non-null here, so a kind without a cross role never matches.
        if (target == mCrossRole) mGameController.cancelRetrySocialLogin();
    }
    closeWindow();
}

}  // namespace app

/*
 * Builds the lobby menu on a given layer and decides which parts of it show: the slot and
 * tournament list, four round buttons, and an offer button that shares the middle with a help
 * text. setData feeds the list, and the list reports clicks and page changes back through the
 * on... methods. Visibility follows from three flags (menu shown, slot page, help text cleaned)
 * and from what the game controller answers at that moment, so visibilityRule has to run after a
 * flag changes. An offer takes precedence over the help text.
 */
#include "app/view/MenuPanel.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"
#include "app/localisation/LinkAction.h"
#include "app/view/IMenuPanelController.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/crypto/Digest.h"
#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"

namespace app {

MenuPanel::MenuPanel(rt::DisplayObjectContainer& layer, IDataChangedView* view, IMenuPanelController* controller,
                     SlotImagesManager* manager)
    : mDataChangeView(view), mGameController(controller) {
    // Without a game controller there is no slots controller either; slot clicks and help texts
    // then do nothing.
    if (controller) mController = std::make_unique<SlotsPanelController>(controller->slotsPanelSource());
    mMenuList = std::make_unique<MainMenuList>(this, layer, manager);
    // The list is registered by reference, so the destructor has to take it out again.
    if (controller) controller->addSecondTimerObject(*mMenuList);

    const auto texts = LanguageManager::getInstance().getTexts();
    Assets& assets = Assets::getInstance();
    const ILayout& layout = LayoutsManager::getInstance().getLayout();
    const double line = layout.getOfferButtonY(), W = layout.getWight();

    mFriendsButton = std::make_shared<MenuRoundButton>(MenuRoundButtonType::LEFT, assets.getFriendsButtonIconTexture(),
                                                       texts->getMainFriendBonusButtonText());
    mFriendsButton->setName("friendsButton");
    mFriendsButton->setPosition(10, line + 5);
    mTournamentHistoryButton =
        std::make_shared<MenuRoundButton>(MenuRoundButtonType::LEFT, assets.getTournamentHistoryButtonIconTexture(),
                                          texts->getMainTournamentHistoryButtonText());
    mTournamentHistoryButton->setName("tournamentHistoryButton");
    // The history button lies exactly on the friends button. visibilityRule shows one on the slot
    // page and the other off it, so they do not cover each other. The wheel and rules buttons
    // share a place in the same way.
    mTournamentHistoryButton->setPosition(mFriendsButton->x(), mFriendsButton->y());
    mWheelButton = std::make_shared<MenuRoundButton>(MenuRoundButtonType::RIGHT, assets.getWheelButtonIconTexture(),
                                                     texts->getMainWheelButtonText());
    mWheelButton->setName("wheelButton");
    // Placed from the right edge by its own width: with W 1000 and a button 120 wide, x is 1000 -
    // 10 - 120 = 870.
    mWheelButton->setPosition(W - 10 - mWheelButton->width(), line + 5);
    mTournamentRulesButton =
        std::make_shared<MenuRoundButton>(MenuRoundButtonType::RIGHT, assets.getTournamentRulesButtonIconTexture(),
                                          texts->getMainTournamentRulesButtonText());
    mTournamentRulesButton->setName("tournamentRulesButton");
    mTournamentRulesButton->setPosition(mWheelButton->x(), mWheelButton->y());

    // The free space between the left and right buttons, in which the offer and help parts are
    // centred. With a left button ending at 130 and the right one starting at 870, the gap is 740,
    // and an offer 500 wide gets x = 130 + 120 = 250.
    const double gapLeft = mFriendsButton->x() + mFriendsButton->width();
    const double gapWidth = mWheelButton->x() - gapLeft;
    rt::TexturePtr offer = assets.getBigOfferButtonUpTexture();
    const double ow = offer ? offer->width() : 0, oh = offer ? offer->height() : 0;
    auto offerSkin = std::make_shared<rt::Sprite>();
    offerSkin->addChild(std::make_shared<rt::Image>(offer));
    // The lower bound of 1 keeps the field's size positive when the texture is missing or smaller
    // than the margins taken off.
    mOfferText = std::make_shared<rt::TextField>(std::max(1.0, ow - 150), std::max(1.0, oh - 70), "",
                                                 assets.getBitmapSegoeFontName(), 30, 0xFFFFFF);
    mOfferText->setName("offerText");
    mOfferText->setPosition(135, 35);
    mOfferText->setHAlign(rt::HAlign::Left);
    mOfferText->setVAlign(rt::VAlign::Center);
    mOfferText->setAutoScale(true);
    mOfferText->setTouchable(false);
    mOfferText->setText(texts->getMainOfferButtonText(controller ? controller->getOffersValue() : 0));
    offerSkin->addChild(mOfferText);
    // Up and down look alike.
    mOfferButton = std::make_shared<DispatchButton>();
    mOfferButton->setName("offerButton");
    mOfferButton->setDefaultSkin(offerSkin);
    mOfferButton->setPosition(gapLeft + (gapWidth - ow) / 2, line);

    mHelpText =
        std::make_shared<rt::TextField>(gapWidth - 40, 140, "", assets.getBitmapSegoeBoldFontName(), 30, 0xFFFFFF);
    // Both help fields start at the same point. This one is lower, 80 against 140, to leave room
    // for the button beneath it.
    mSmallHelpText =
        std::make_shared<rt::TextField>(gapWidth - 40, 80, "", assets.getBitmapSegoeBoldFontName(), 26, 0xFFFFFF);
    for (auto* t : {mHelpText.get(), mSmallHelpText.get()}) {
        t->setHAlign(rt::HAlign::Center);
        t->setVAlign(rt::VAlign::Center);
        t->setAutoScale(true);
        t->setTouchable(false);
        t->setVisible(false);
        t->setPosition(gapLeft + 20, line + 5);
    }
    mHelpText->setName("helpText");
    mSmallHelpText->setName("smallHelpText");
    mHelpButton = std::make_shared<LongOrangeWithBlueButton>("");
    mHelpButton->setName("helpButton");
    // This y is provisional; refreshHelpText moves the button below the small text before showing
    // it.
    mHelpButton->setPosition(gapLeft + (gapWidth - mHelpButton->width()) / 2, line + 5);
    mHelpButton->setVisible(false);

    const bool friends = controller && controller->isHasBonusForFriends();
    const bool wheel = controller && controller->hasWheel();
    mFriendsButton->setVisible(friends);
    mWheelButton->setVisible(wheel);
    for (const rt::DisplayObjectPtr& o : std::initializer_list<rt::DisplayObjectPtr>{
             mFriendsButton, mTournamentHistoryButton, mHelpText, mSmallHelpText, mOfferButton, mHelpButton,
             mWheelButton, mTournamentRulesButton}) {
        layer.addChild(o);
    }
}

MenuPanel::~MenuPanel() {
    // Has to happen while mMenuList still exists, so the game controller must outlive this panel.
    if (mGameController) mGameController->removeSecondTimerObject(*mMenuList);
}

void MenuPanel::setVisible(bool visible) {
    // Repeated values are ignored, except on the first call, which must get through even if it
    // equals the initial flag so that visibilityRule runs once.
    if (visible == mIsCurrentVisible && !mIsFirstSetVisible) return;
    if (visible) GoogleAnalytics::sendScreenView(GoogleAnalytics::MENU);
    mIsCurrentVisible = visible;
    mMenuList->setVisible(visible);
    visibilityRule();
    mIsFirstSetVisible = false;
}

void MenuPanel::visibilityRule() {
    const bool V = mIsCurrentVisible, P = mIsSlotPage, C = mIsCleanHelpText;
    const bool O = mGameController && mGameController->hasOffers();
    // Set before the texts, because the next line reads the button's visibility back. With an
    // offer on a shown slot page the button is visible and the texts are not; without one it is
    // the other way round, unless the text was cleaned.
    mOfferButton->setVisible(O && V && P);
    const bool texts = !mOfferButton->visible() && V && !C && P;
    // Both fields may be switched on together, since refreshHelpText leaves text in just one of
    // them.
    mHelpText->setVisible(texts);
    mSmallHelpText->setVisible(texts);
    // An empty label marks a tip that has no button.
    mHelpButton->setVisible(!mHelpButton->label().empty() && texts);
    mFriendsButton->setVisible(mGameController && mGameController->isHasBonusForFriends() && V && P);
    mWheelButton->setVisible(mGameController && mGameController->hasWheel() && V && P);
    mTournamentHistoryButton->setVisible(V && !P);
    mTournamentRulesButton->setVisible(V && !P);
}

// Refills the list of startable slots every time, but rebuilds the menu only when its content
// changed. Slots and tournaments are written as tokens in order, such as "s3,s7,t12", and the
// digest of that string is compared with the last one. A new order therefore also counts as a
// change, while a new user id alone does not. A null slots pointer gives an empty slot list.
void MenuPanel::setData(const std::vector<SlotData>* slots) {
    mSlotsIds.clear();
    std::string tokens;
    auto add = [&tokens](const std::string& t) { tokens += (tokens.empty() ? "" : ",") + t; };
    if (slots) {
        for (const SlotData& s : *slots) {
            const int32_t b = SlotsPanelController::convertSlotNameToZantrovaSlotId(&s);
            // A negative id means the slot has no counterpart to start, so it is left out of both
            // the menu and the digest.
            if (b < 0) continue;
            mSlotsIds.push_back(b);
            add("s" + std::to_string(b));
        }
    }
    const FlashTournaments* tournaments = mGameController ? mGameController->getFlashTournaments() : nullptr;
    if (tournaments) {
        for (const auto& t : tournaments->getTournaments()) {
            if (t) add("t" + t->getId());
        }
    }
    const std::string digest = rt::Digest::md5Hex(tokens);
    const std::string user = mGameController ? mGameController->getUserId() : "";
    if (digest != mCurrentDataHash) {
        mCurrentDataHash = digest;
        ++mRebuilds;
        mMenuList->setSlotDataData(mSlotsIds, tournaments, user);
    } else {
        // Same content: the list stays as it is and only the remember button is brought up to date
        // for the user.
        mMenuList->refreshRememberTournamentButton(user);
    }
}

void MenuPanel::refreshHelpText() {
    // Also runs before the first setVisible, so a tip can be prepared while the menu is not shown
    // yet.
    if (!mIsSlotPage || !(mIsCurrentVisible || mIsFirstSetVisible) || !mController) return;
    mHelpTextData = mController->getHelpText();
    const bool O = mGameController && mGameController->hasOffers();
    // With an offer, or without a usable tip, the fields keep what they had.
    if (O || !mHelpTextData || mHelpTextData->getText().empty()) return;
    const HelpText& tip = *mHelpTextData;
    // Lifts the block set by cleanHelpPanel; otherwise the next visibilityRule would hide the new
    // tip.
    mIsCleanHelpText = false;
    // The button variant needs both a label and a valid action; a tip lacking either is shown as
    // plain text in the large field.
    if (!tip.getButtonText().empty() && tip.getAction() && tip.getAction()->isValid()) {
        mHelpText->setVisible(false);
        mHelpText->setText("");
        mSmallHelpText->setText(tip.getText());
        mSmallHelpText->setVisible(true);
        mHelpButton->setLabel(tip.getButtonText());
        // Ten units below the small field: starting at line + 5 with a height of 80, y becomes
        // line + 95.
        mHelpButton->setY(mSmallHelpText->y() + mSmallHelpText->height() + 10);
        mHelpButton->setVisible(true);
    } else {
        mHelpButton->setVisible(false);
        // Clearing the label matters as well as hiding, because visibilityRule would show a
        // labelled button again.
        mHelpButton->setLabel("");
        mSmallHelpText->setVisible(false);
        mSmallHelpText->setText("");
        mHelpText->setText(tip.getText());
        mHelpText->setVisible(true);
    }
    mOfferButton->setVisible(false);
    GoogleAnalytics::sendEvent("open", std::string(GoogleAnalytics::SHOW_MENU_TEXT_ID) + tip.getId());
}

void MenuPanel::refreshOfferButton() {
    if (mGameController && mGameController->hasOffers()) {
        mOfferButton->setVisible(mIsCurrentVisible && mIsSlotPage);
        mOfferText->setText(
            LanguageManager::getInstance().getTexts()->getMainOfferButtonText(mGameController->getOffersValue()));
        // The help parts are only hidden here; their texts and label stay.
        mHelpText->setVisible(false);
        mSmallHelpText->setVisible(false);
        mHelpButton->setVisible(false);
    } else {
        mOfferButton->setVisible(false);
        // With no offer left, the middle goes to a newly fetched tip.
        refreshHelpText();
    }
    mFriendsButton->setVisible(mGameController && mGameController->isHasBonusForFriends() && mIsCurrentVisible &&
                               mIsSlotPage);
    mWheelButton->setVisible(mGameController && mGameController->hasWheel() && mIsCurrentVisible && mIsSlotPage);
}

void MenuPanel::cleanHelpPanel() {
    // Keeps visibilityRule from showing the emptied fields until refreshHelpText sets another tip.
    mIsCleanHelpText = true;
    mHelpText->setVisible(false);
    mHelpText->setText("");
    mHelpButton->setVisible(false);
    mHelpButton->setLabel("");
    mSmallHelpText->setVisible(false);
    mSmallHelpText->setText("");
}

void MenuPanel::preparingToScreen() { mMenuList->closeTournamentsSmallSlotsList(); }

void MenuPanel::goToFirstTournamentMenuPage() { mMenuList->goToFirstTournamentMenuPage(); }

// Returns the slot's id if the last setData listed it, otherwise -1.
int32_t MenuPanel::getLinkZantrovaSlotId(const std::string& serverSlotId) const {
    const int32_t b = SlotsPanelController::convertSlotIdToZantrogaSlotId(serverSlotId);
    // A slot the menu does not list starts nothing.
    return std::find(mSlotsIds.begin(), mSlotsIds.end(), b) != mSlotsIds.end() ? b : -1;
}

void MenuPanel::onClickSlot(int32_t brandIndex) {
    // Clicks are ignored until the slots controller is initialised, and an id the last setData did
    // not list is refused as well.
    if (!mController || !mController->isInit()) return;
    if (std::find(mSlotsIds.begin(), mSlotsIds.end(), brandIndex) == mSlotsIds.end()) return;
    if (mDataChangeView) mDataChangeView->goToSlot(brandIndex);
}

void MenuPanel::onListTypeChange(bool isSlotPage) {
    // Only a real page change recomputes visibility; the help text is not fetched again here.
    if (isSlotPage == mIsSlotPage) return;
    mIsSlotPage = isSlotPage;
    visibilityRule();
}

void MenuPanel::onRememberClick(const std::string& tournamentId) {
    if (mGameController) mGameController->setTournamentNotification(tournamentId);
}

}  // namespace app

/*
 * Fills three reusable long buttons with coin packs, the bonus wheel and a rewarded video, and
 * carries out what the pressed one stands for. layOut() gives each button its kind and place, then
 * placeContent() joins the shop's items with the store's products and puts the parts on screen, at
 * once if the catalogue is at hand, otherwise when the answer arrives. mRefresh ties an answer to
 * the layout that asked for it, and mIsInitData lets each layout be filled once. refreshData()
 * starts the same path again with the same button objects.
 */
#include "app/view/windows/LowCreditWindow.h"

#include <algorithm>
#include <cctype>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/controller/ShopController.h"
#include "app/domain/ShopData.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/windows/WindowParts.h"
#include "app/view/windows/WindowsManager.h"
#include "runtime/core/Ascii.h"
#include "runtime/display/Scale9Image.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"

namespace app {

namespace {

// The offer plate's rounded ends keep their size; its middle stretches to the button's length.
std::shared_ptr<rt::Scale9Image> longPlate(const rt::TexturePtr& texture, const char* name) {
    auto plate = std::make_shared<rt::Scale9Image>(texture, rt::Rect{26, 26, 188, 38});
    plate->setName(name);
    plate->setSize(LongButton::WIDTH, LongButton::HEIGHT);
    return plate;
}

}  // namespace

// The label box keeps 24 free at each side, 6 above and 8 below, which leaves 512 by 70 for the
// text.
LongButton::LongButton()
    : DefaultTextButton(
          longPlate(Assets::getInstance().getOffersButtonUp(), "up"),
          ButtonLabelFormat(Assets::getInstance().getVectorFontSegoeBoldName(), true, 30, WindowParts::WHITE), "",
          longPlate(Assets::getInstance().getOffersButtonDown(), "down"), rt::Rect{24, 6, WIDTH - 48, HEIGHT - 14}) {
    // Matches the initial kind NONE, as setType() is not called here.
    setVisible(false);
}

// Keeps kind and visibility in step. layOut() counts the buttons by visibility and onTap() skips
// hidden ones, so a kind set any other way would break both.
void LongButton::setType(LongButtonType type) {
    mButtonType = type;
    setVisible(type != LongButtonType::NONE);
}

void LongButton::setIsEnabled(bool enabled) {
    DefaultTextButton::setIsEnabled(enabled);
    // A pack that cannot be bought shows as such.
    setAlpha(enabled ? 1.0 : 0.45);
}

LowCreditWindow::LowCreditWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close,
                                 rt::EventLoop* loop, ShopController& shop, WindowsManager& manager,
                                 GameController& controller, IDataChangedView& view)
    : AbstractWindow(std::move(layer), std::move(close), loop),
      mShopController(shop),
      mWindowsManager(manager),
      mGameController(controller),
      mView(view) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    const ShopData* data = mShopController.getShopData();
    // Decided once, at opening. A later refresh neither adds nor removes the sale badge, whose two
    // parts stay null when no sale ran.
    mIsSale = data != nullptr && data->saleTimeLeft > 0;

    mBackground = WindowParts::image(assets.getWindowBigBg(), "background");
    const double w = mBackground->width(), h = mBackground->height();
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    mCross->setPosition(w - mCross->width() + 5, -5);
    // The title keeps to the middle of the band; a sale badge takes its left end.
    mTitle = WindowParts::text("title", w - 380, 64, texts.getLowCreditTitle(), true, 44);
    mTitle->setPosition(190, 14);
    mText = WindowParts::text("text", w - 100, 72, texts.getLowCreditText(), false, 28);
    mText->setPosition(50, TEXT_BOTTOM - 72);
    if (mIsSale) {
        mSaleClock = WindowParts::image(assets.getSaleTimerTexture(), "saleClock");
        // Centres the clock on y = 46, the middle of the countdown text, which is 50 high and
        // starts at 21.
        mSaleClock->setPosition(14, 46 - mSaleClock->height() / 2);
        mSaleText = WindowParts::text("saleTimer", 130, 50, saleText(), true, 22);
        mSaleText->setPosition(mSaleClock->x() + mSaleClock->width() + 4, 21);
    }
    for (size_t i = 0; i < mButtons.size(); ++i) {
        mButtons[i] = std::make_shared<LongButton>();
        mButtons[i]->setName("button_" + std::to_string(i));
        mButtons[i]->setX((w - LongButton::WIDTH) / 2);
    }

    mContent = std::make_shared<rt::Sprite>();
    mContent->setName("content");
    mContent->addChild(mBackground);
    mContent->addChild(mCross);
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    // The content layer leaves only when the window is disposed (its parts come and go).
    onRemoved(*mContent, [this] { stopListening(); });
    // Creation comes before layOut(), because a store answer is dropped unless isCreated() holds.
    createWindows({mContent}, rt::Rect{0, 0, w, h});
    layOut();
    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::WIN_NO_MONEY);
}

// Two lines, the caption and the time left; without shop data the time is that of zero.
std::string LowCreditWindow::saleText() const {
    const ShopData* data = mShopController.getShopData();
    return WindowParts::texts().getSaleTimerText() + "\n" + ShopController::timeToString(data ? data->saleTimeLeft : 0);
}

void LowCreditWindow::refreshData() {
    if (!isCreated()) return;
    // The parts survive this, since the members hold them too; placeContent() adds them back.
    mContent->removeChildren();
    layOut();
}

// Hands out the buttons from the front: packs, then the wheel, then the offer, and NONE for what
// remains. The order matters, as placeContent() expects the packs in the first mPackButtons
// places.
void LowCreditWindow::layOut() {
    const ILanguageTexts& texts = WindowParts::texts();
    mIsInitData = false;
    // Makes any store request still open from an earlier layout out of date.
    ++mRefresh;

    const bool offers = mShopController.hasOffers();
    const bool wheel = mGameController.hasWheel();
    // With both extras one pack is left, 1 + 1 + 1; with one extra it is 2 + 1; with none, two
    // packs and a hidden third button. The three places are never exceeded.
    mPackButtons = MAX_ITEM_COUNT - (offers && wheel ? 1 : 0);
    size_t next = 0;
    for (; next < static_cast<size_t>(mPackButtons); ++next) {
        LongButton& b = *mButtons[next];
        b.setType(LongButtonType::SHOP);
        b.setLabel("");
        // Until the content is placed a pack button buys nothing, so it never buys a pack of
        // an earlier refresh.
        b.setBuyId("");
        b.setIsSale(false);
        b.setIsEnabled(false);
    }
    if (wheel) {
        mButtons[next]->setType(LongButtonType::WHEEL);
        mButtons[next]->setLabel(texts.getWheelButtonInLowCreditText());
        mButtons[next]->setIsEnabled(true);
        ++next;
    }
    if (offers) {
        mButtons[next]->setType(LongButtonType::OFFER);
        mButtons[next]->setLabel(texts.getOfferButtonText(mShopController.getOfferCoins()));
        mButtons[next]->setIsEnabled(true);
        ++next;
    }
    for (; next < mButtons.size(); ++next) mButtons[next]->setType(LongButtonType::NONE);

    // Equal gaps above, between and below the buttons shown, under the text.
    const int shown = mButtons[2]->visible() ? 3 : 2;
    const double space = mBackground->height() - TEXT_BOTTOM;
    // For example, 400 of space and three buttons give (400 - 252) / 4 = 37, so they start at 205,
    // 326 and 447 and end 37 above the bottom. Two buttons would get gaps of about 77.
    const double gap = (space - shown * LongButton::HEIGHT) / (shown + 1);
    for (int i = 0; i < shown; ++i)
        mButtons[static_cast<size_t>(i)]->setY(TEXT_BOTTOM + gap + i * (LongButton::HEIGHT + gap));

    if (mShopController.getProducts()) {
        mValidateProduct = mShopController.getProducts();
        placeContent();
        return;
    }
    // Copied so that the callback keeps this layout's number. If a refresh raises mRefresh from 1
    // to 2 while the first request is open, the answer carrying 1 is ignored.
    const uint64_t refresh = mRefresh;
    mShopController.getItemsInfo(mLife.bind([this, refresh](const std::optional<std::vector<StoreProduct>>& products) {
        // Only the answer to the latest refresh places the content.
        if (!isCreated() || refresh != mRefresh || !products) return;
        mValidateProduct = products;
        placeContent();
    }));
}

void LowCreditWindow::placeContent() {
    // Runs through once per layout: layOut() clears mIsInitData and the end of this method sets
    // it.
    if (mIsInitData || !mValidateProduct) return;
    const ILanguageTexts& texts = WindowParts::texts();
    mContent->removeChildren();
    const std::vector<ShopItem> items = mShopController.getMiniShopItems();
    // Item i belongs to button i. With fewer items than pack buttons, the remaining ones stay as
    // layOut() left them, disabled and without a label.
    for (size_t i = 0; i < static_cast<size_t>(mPackButtons) && i < items.size(); ++i) {
        const StoreProduct* product = nullptr;
        for (const auto& p : *mValidateProduct) {
            if (p.productId == items[i].getId()) {
                product = &p;
                break;
            }
        }
        if (product == nullptr) continue;  // stays disabled, without a buy id
        LongButton& b = *mButtons[i];
        // The coins go in before the price, so the store's price text is never searched for a
        // placeholder. "%c for %p" with 5000 and 4.99 becomes "5000 for 4.99".
        std::string label = WindowParts::replaceFirst(texts.getLowCreditBuyButtonText(), "%c",
                                                      std::to_string(items[i].getCoinsTotal()));
        b.setLabel(WindowParts::replaceFirst(label, "%p", product->localizedPrice));
        // From here a press can buy, so the id is the one of the product whose price the label
        // shows.
        b.setBuyId(product->productId);
        b.setIsSale(items[i].isSale());
        b.setIsEnabled(true);
    }

    // Pictures first, then the texts grouped by font, so that one font's texts draw together.
    // The sale badge sits in the title band, so it goes over the background.
    std::vector<rt::DisplayObjectPtr> images = {mBackground, mSaleClock, mCross};
    for (const auto& b : mButtons) images.push_back(b);
    std::vector<std::shared_ptr<rt::TextField>> textFields = {mTitle, mText};
    if (mSaleText) textFields.push_back(mSaleText);
    // Stable, so texts of one font keep their order: if title and countdown share a font that
    // sorts first, the result is title, countdown, text. Letter case in font names does not split
    // a group.
    std::stable_sort(textFields.begin(), textFields.end(), [](const auto& a, const auto& b) {
        return rt::asciiLower(a->fontName()) < rt::asciiLower(b->fontName());
    });
    // The clock is null without a sale. A button of kind NONE is added as well but stays
    // invisible, which is why shownParts() filters.
    for (const auto& part : images)
        if (part) mContent->addChild(part);
    for (const auto& t : textFields) mContent->addChild(t);
    mIsInitData = true;
}

// The pointers are borrowed from the content and hold no ownership.
std::vector<rt::DisplayObject*> LowCreditWindow::shownParts() const {
    std::vector<rt::DisplayObject*> out;
    for (const auto& c : mContent->children())
        if (c->visible()) out.push_back(c.get());
    return out;
}

// Rewrites the countdown text alone; buttons and prices change through refreshData().
void LowCreditWindow::onTimer(rt::Event&) {
    if (mIsSale && mSaleText && isCreated()) mSaleText->setText(saleText());
}

void LowCreditWindow::onTap(rt::DisplayObject* target) {
    if (target == nullptr) return;
    Assets::getInstance().playClickSound();
    if (target == mCross.get()) {
        closeWindow();
        return;
    }
    for (const auto& b : mButtons) {
        // A hidden or disabled button does nothing beyond the click sound.
        if (target != b.get() || !b->visible() || !b->isEnabled()) continue;
        switch (b->getType()) {
            // Neither the video, the wheel nor a purchase closes the window from here; of the
            // presses, only the cross does so directly.
            case LongButtonType::OFFER: mShopController.showMiniShopOfferVideo(); break;
            case LongButtonType::WHEEL: mGameController.createWheelWindow(mWindowsManager, mView); break;
            case LongButtonType::SHOP:
                if (b->getBuyId().empty()) break;
                // The window passes itself as the purchase's origin, which offers a life token and
                // a way to close it.
                mShopController.makePurchase(b->getBuyId(), this, b->isSale());
                GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK,
                                           GoogleAnalytics::BUY_BTN_CLICK_IN_NO_MONEY_WIN);
                // A sale pack sends two events, the general one above and this one, so the general
                // count includes sales.
                if (b->isSale())
                    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK,
                                               GoogleAnalytics::BUY_SALE_BTN_CLICK_IN_NO_MONEY_WIN);
                break;
            case LongButtonType::NONE: break;
        }
        return;
    }
}

}  // namespace app

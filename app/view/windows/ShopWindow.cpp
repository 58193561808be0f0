/*
 * Fills the coin shop by matching the server's packs with the store's products, and sends taps on
 * to the shop controller. If the products are already known the window is built at once; otherwise
 * a bare background with the cross appears and build adds the rest when they arrive. Rows and
 * header share one vertical shift that depends on the number of packs and on the offer button. The
 * timer then just rewrites the sale text.
 */
#include "app/view/windows/ShopWindow.h"

#include <algorithm>
#include <cctype>

#include "app/Assets.h"
#include "app/GoogleAnalytics.h"
#include "app/controller/ShopController.h"
#include "app/domain/ShopData.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/BuyButton.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "app/view/elements/buttons/DefaultTextButton.h"
#include "app/view/windows/ShopItemView.h"
#include "app/view/windows/WindowParts.h"
#include "runtime/core/Ascii.h"
#include "runtime/display/TextField.h"

namespace app {

namespace {}  // namespace

ShopWindow::ShopWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                       ShopController& shop)
    : AbstractWindow(std::move(layer), std::move(close), loop), mShopController(shop) {
    Assets& assets = Assets::getInstance();
    const ShopData* data = mShopController.getShopData();
    // Decided once here. A sale that runs out while the window is open keeps its clock, and
    // onTimer goes on updating it.
    mIsSale = data != nullptr && data->saleTimeLeft > 0;
    mBackground = WindowParts::image(assets.getMegaBigWindowBackground(), "background");
    mBackground->setHeight(HEIGHT);
    mCross = std::make_shared<CrossButton>();
    mCross->setName("cross");
    mCross->setPosition(mBackground->width() - mCross->width() + 10, -10);
    listenTaps([this](rt::DisplayObject* target) { onTap(target); });
    onRemoved(*mBackground, [this] { stopListening(); });

    GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::OPEN_SHOP);
    if (mIsSale) GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_OPEN, GoogleAnalytics::OPEN_SALE_SHOP);

    if (mShopController.getProducts()) {
        mValidateProduct = mShopController.getProducts();
        // Not immediate: background, cross and contents are handed to createWindows together.
        build(false);
        return;
    }
    // Bare until the details arrive; then filled in place, without a second slide-in.
    mIsBackgroundCreated = true;
    mShopController.getItemsInfo(mLife.bind([this](const std::optional<std::vector<StoreProduct>>& products) {
        // The reply may come after the window has gone or has already been filled, and either case
        // must not build again. Missing products still build the window, but with no rows.
        if (!isCreated() || mIsFilled) return;
        mValidateProduct = products;
        build(true);
    }));
    createWindows({mBackground, mCross}, rt::Rect{0, 0, mBackground->width(), HEIGHT});
}

// The flag is true when the background is already on screen and only the contents are added.
// mIsFilled is set here to keep a later reply from adding them twice.
void ShopWindow::build(bool immediate) {
    Assets& assets = Assets::getInstance();
    const ILanguageTexts& texts = WindowParts::texts();
    const ShopData* data = mShopController.getShopData();
    const std::vector<ShopItem> none;
    // Binds to the local empty list when there is no shop data, so the code below needs no null
    // checks and nothing is copied.
    const std::vector<ShopItem>& items = data ? data->coinsItems : none;
    const double w = mBackground->width();
    mIsFilled = true;

    std::vector<rt::DisplayObjectPtr> images;
    std::vector<std::shared_ptr<rt::TextField>> textFields;
    // Sorts each part into pictures or texts by its real type and skips null ones. The two lists
    // are joined at the end.
    auto add = [&](const rt::DisplayObjectPtr& part) {
        if (!part) return;
        if (auto t = std::dynamic_pointer_cast<rt::TextField>(part)) textFields.push_back(t);
        else images.push_back(part);
    };
    // In the immediate case these two are already shown and must not be added again.
    if (!immediate) {
        images.push_back(mBackground);
        images.push_back(mCross);
    }

    // The offer button decides the placement, so it comes first.
    if (mShopController.hasOffers()) {
        const std::string label = texts.getOfferButtonText(mShopController.getOfferCoins());
        auto up = WindowParts::image(assets.getOffersButtonUp(), "up");
        auto down = WindowParts::image(assets.getOffersButtonDown(), "down");
        mOfferButton = std::make_shared<DefaultTextButton>(
            up, ButtonLabelFormat(assets.getVectorFontSegoeBoldName(), true, 26, WindowParts::WHITE), label, down,
            rt::Rect{8, 4, up->width() - 16, up->height() - 8});
        mOfferButton->setName("offer");
    }
    const auto places = static_cast<double>(std::min<size_t>(items.size(), MAX_ITEM_COUNT));
    // Centres a short list in the space for MAX_ITEM_COUNT rows: each missing pack moves the rows
    // down by 116 / 2 = 58.
    mShift = (MAX_ITEM_COUNT - places) * ShopItemView::HEIGHT / 2;
    const double offerHeight = mOfferButton ? mOfferButton->height() : 90;
    // Without an offer button its assumed height of 90 is free too, so the rows move down by
    // another 45.
    if (!mOfferButton) mShift += offerHeight / 2;

    if (mIsSale && data) {
        mSaleClock = WindowParts::image(assets.getSaleTimerTexture(), "saleClock");
        mSaleClock->setPosition(ROWS_LEFT + 10, 10);
        mSaleText = WindowParts::text(
            "saleTimer", 170, 50, texts.getSaleTimerText() + "\n" + ShopController::timeToString(data->saleTimeLeft),
            true, 22);
        mSaleText->setPosition(mSaleClock->x() + mSaleClock->width() + 4, 5);
        add(mSaleClock);
        add(mSaleText);
    }

    // The column header is left out when the first pack has a bonus sale; an empty list still gets
    // it.
    const bool firstOnBonusSale = !items.empty() && &items.front().getSaleType() == &SaleType::SALE_BONUS;
    if (!firstOnBonusSale) {
        mHeader = WindowParts::image(assets.getShopHeadBonusTexture(), "header");
        mHeader->setPosition(ROWS_LEFT + ShopItemView::BONUS_X, ROWS_TOP - mHeader->height() - 2 + mShift);
        mHeaderText =
            WindowParts::text("headerLabel", mHeader->width(), mHeader->height(), texts.getBonusLabel(), true, 28);
        mHeaderText->setPosition(mHeader->x(), mHeader->y());
        add(mHeader);
        add(mHeaderText);
    }

    // Every place starts as null and keeps its item's index, so code that walks mRows must test
    // for null.
    mRows.assign(MAX_ITEM_COUNT, nullptr);
    for (size_t i = 0; i < items.size() && i < MAX_ITEM_COUNT; ++i) {
        const StoreProduct* product = nullptr;
        if (mValidateProduct) {
            for (const auto& p : *mValidateProduct) {
                // The pack's id must equal the store's product id exactly; the first match
                // supplies the price and the id to buy.
                if (p.productId == items[i].getId()) {
                    product = &p;
                    break;
                }
            }
        }
        if (product == nullptr) continue;  // no store product: the place stays empty
        auto row = std::make_shared<ShopItemView>(items[i], product->localizedPrice, product->productId,
                                                  static_cast<int32_t>(i));
        row->moveBy(ROWS_LEFT, ROWS_TOP + mShift);
        for (const auto& part : row->getViews()) add(part);
        mRows[i] = row;
    }

    if (mOfferButton) {
        // Placed from the full number of rows and without mShift, so it stays put however many
        // packs there are.
        mOfferButton->setPosition((w - mOfferButton->width()) / 2,
                                  ROWS_TOP + MAX_ITEM_COUNT * ShopItemView::HEIGHT - 8);
        add(mOfferButton);
    }

    // Every picture below every text, and the texts of one font one after another.
    std::stable_sort(textFields.begin(), textFields.end(), [](const auto& a, const auto& b) {
        // Compared in lower case, so names that differ just in case fall in one run. Texts with
        // equal names keep the order in which they were added.
        return rt::asciiLower(a->fontName()) < rt::asciiLower(b->fontName());
    });
    std::vector<rt::DisplayObjectPtr> parts = images;
    parts.insert(parts.end(), textFields.begin(), textFields.end());
    createWindows(parts, rt::Rect{0, 0, w, HEIGHT}, immediate, immediate);
}

// Does nothing without a sale, before build has made the text, or when the window is not created.
// The remaining time is read from the controller on each call, and missing data shows as zero.
void ShopWindow::onTimer(rt::Event&) {
    if (!mIsSale || !mSaleText || !isCreated()) return;
    const ShopData* data = mShopController.getShopData();
    mSaleText->setText(WindowParts::texts().getSaleTimerText() + "\n" +
                       ShopController::timeToString(data ? data->saleTimeLeft : 0));
}

// Plays the click for any target that is not null, then acts on the first match among cross, offer
// button and buy buttons.
void ShopWindow::onTap(rt::DisplayObject* target) {
    if (target == nullptr) return;
    Assets::getInstance().playClickSound();
    if (target == mCross.get()) {
        closeWindow();
        return;
    }
    if (mOfferButton && target == mOfferButton.get()) {
        mShopController.showShopOfferVideo();
        return;
    }
    for (const auto& row : mRows) {
        if (!row || target != row->getBuyButton().get()) continue;
        const BuyButton& button = *row->getBuyButton();
        GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::BUY_BTN_CLICK_IN_SHOP);
        if (button.isSale())
            GoogleAnalytics::sendEvent(GoogleAnalytics::CATEGORY_CLICK, GoogleAnalytics::BUY_SALE_BTN_CLICK_IN_SHOP);
        // The id comes from the button, which got it from the matched store product, and the sale
        // flag goes along with it.
        mShopController.makePurchase(button.getBuyId(), this, button.isSale());
        return;
    }
}

}  // namespace app

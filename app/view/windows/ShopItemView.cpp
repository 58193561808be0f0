/*
 * Creates the loose parts of one shop row and places them from the row index, measuring most
 * vertical positions against the band's height. The window then takes the parts through getViews
 * and shifts them together with moveBy. Sale parts exist just for a pack on sale, and the
 * remaining code tests the badge to know.
 */
#include "app/view/windows/ShopItemView.h"

#include <algorithm>

#include "app/Assets.h"
#include "app/localisation/ILanguageTexts.h"
#include "app/view/elements/buttons/BuyButton.h"
#include "app/view/windows/WindowParts.h"

namespace app {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kItemGold = 0xFFD54A;

std::shared_ptr<rt::Image> picture(const rt::TexturePtr& texture, const std::string& name) {
    return WindowParts::image(texture, name);
}

std::shared_ptr<rt::TextField> label(const std::string& name, double width, double height, const std::string& text,
                                     bool bold, double size, uint32_t colour = kWhite) {
    return WindowParts::text(name, width, height, text, bold, size, colour);
}

std::string saleLabel() { return WindowParts::texts().getShopSaleLabel(); }

}  // namespace

ShopItemView::ShopItemView(const ShopItem& item, const std::string& price, const std::string& productId, int32_t index)
    : mIndex(index) {
    Assets& assets = Assets::getInstance();
    const std::string n = std::to_string(index);
    const bool sale = item.isSale();
    // Sale types are compared by address, so getSaleType must return the shared constant and not a
    // copy.
    const bool bonusSale = &item.getSaleType() == &SaleType::SALE_BONUS;
    // Rows start 116 apart, so row 2 begins at 232 before the window moves it.
    const double top = index * HEIGHT;

    mBand = picture(sale ? assets.getShopSaleCoinsTexture() : assets.getShopCoinsTexture(), "pack_" + n);
    mBand->setPosition(0, top);
    // At least 1, so the text boxes that take this height are never empty in size.
    const double h = std::max(1.0, mBand->height());

    mCoinsText = label("coins_" + n, 160, h, std::to_string(item.getCoinsCount()), true, 40);
    mCoinsText->setPosition(10, top);

    mBonusTab = picture(bonusSale ? assets.getShopBonusTexture() : assets.getShopSaleBonusTexture(), "bonusTab_" + n);
    // Centred on the band: a tab 60 high on a band 100 high starts 20 below the row's top.
    mBonusTab->setPosition(BONUS_X, top + (h - mBonusTab->height()) / 2);
    mBonusText = label("bonus_" + n, mBonusTab->width(), mBonusTab->height(),
                       "+" + std::to_string(item.getBonus()) + "%", true, 30);
    mBonusText->setPosition(mBonusTab->x(), mBonusTab->y());

    mTotalText = label("total_" + n, 210, h, "= " + std::to_string(item.getCoinsTotal()), true, 36, kItemGold);
    mTotalText->setPosition(330, top);
    mTotalText->setWordWrap(false);  // one line, shrunk to fit

    auto up = picture(sale ? assets.getShopSaleBuyButtonUp() : assets.getShopBuyButtonUp(), "up");
    auto down = picture(sale ? assets.getShopSaleBuyButtonDown() : assets.getShopBuyButtonDown(), "down");
    mBuyButton = std::make_shared<BuyButton>(
        productId, sale, up, ButtonLabelFormat(assets.getVectorFontSegoeBoldName(), true, 34, kWhite), price, down);
    mBuyButton->setName("buy_" + n);
    // Starts 215 before the row's right end, at x = 545, and is centred on the band like the tab.
    mBuyButton->setPosition(WIDTH - 215, top + (h - mBuyButton->height()) / 2);

    if (sale) {
        // Over the price for a lowered price, over the tab for a raised bonus.
        mSaleBadge = picture(assets.getShopSaleTexture(), "saleBadge_" + n);
        if (bonusSale) mSaleBadge->setPosition(mBonusTab->x() + mBonusTab->width() - 40, top - 8);
        else mSaleBadge->setPosition(mBuyButton->x() + mBuyButton->width() - 70, top - 8);
        mSaleText = label("sale_" + n, mSaleBadge->width(), mSaleBadge->height(), saleLabel(), true, 26);
        mSaleText->setPosition(mSaleBadge->x(), mSaleBadge->y());
    }
}

// The badge and its label are created together, so testing the badge covers both.
std::vector<rt::DisplayObjectPtr> ShopItemView::getViews() const {
    std::vector<rt::DisplayObjectPtr> views = {mBand, mCoinsText, mBonusTab, mBonusText, mTotalText, mBuyButton};
    if (mSaleBadge) {
        views.push_back(mSaleBadge);
        views.push_back(mSaleText);
    }
    // This order is also the adding order, so parts further right come later. The sort must be
    // stable: the tab and its percentage share one x, and the tab has to stay first to lie under
    // its text.
    std::stable_sort(views.begin(), views.end(),
                     [](const rt::DisplayObjectPtr& a, const rt::DisplayObjectPtr& b) { return a->x() < b->x(); });
    return views;
}

// Relative, so a second call adds to the first. An equal shift for all parts leaves their left to
// right order unchanged.
void ShopItemView::moveBy(double dx, double dy) {
    for (const auto& v : getViews()) v->setPosition(v->x() + dx, v->y() + dy);
}

}  // namespace app

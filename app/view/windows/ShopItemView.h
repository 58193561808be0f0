#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/purchase/ShopItem.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Image.h"
#include "runtime/display/TextField.h"

namespace app {

class BuyButton;

// One row of the coin shop: the pack band, its coins, the bonus tab with its percentage, the
// total, a sale badge when the pack is on sale, and the buy button with the store's price. The
// parts are loose so that the window can draw all pictures before all texts; their names end
// with the row index.
class ShopItemView {
public:
    static constexpr double HEIGHT = 116;  // the distance between rows
    static constexpr double WIDTH = 760;
    static constexpr double BONUS_X = 175;  // the bonus column, under the window's header

    ShopItemView(const ShopItem& item, const std::string& price, const std::string& productId, int32_t index);

    // Every part, leftmost first.
    std::vector<rt::DisplayObjectPtr> getViews() const;
    // Moves every part by the offsets (the row's place in the window).
    void moveBy(double dx, double dy);

    int32_t getIndex() const { return mIndex; }
    const std::shared_ptr<BuyButton>& getBuyButton() const { return mBuyButton; }
    const std::shared_ptr<rt::TextField>& getCoinsText() const { return mCoinsText; }
    const std::shared_ptr<rt::TextField>& getBonusText() const { return mBonusText; }
    const std::shared_ptr<rt::TextField>& getTotalText() const { return mTotalText; }
    // The sale badge's picture and label; null when the pack is not on sale.
    const std::shared_ptr<rt::Image>& getSaleBadge() const { return mSaleBadge; }
    const std::shared_ptr<rt::Image>& getBonusTab() const { return mBonusTab; }

private:
    int32_t mIndex;
    std::shared_ptr<rt::Image> mBand;
    std::shared_ptr<rt::TextField> mCoinsText;
    std::shared_ptr<rt::Image> mBonusTab;
    std::shared_ptr<rt::TextField> mBonusText;
    std::shared_ptr<rt::TextField> mTotalText;
    std::shared_ptr<rt::Image> mSaleBadge;
    std::shared_ptr<rt::TextField> mSaleText;
    std::shared_ptr<BuyButton> mBuyButton;
};

}  // namespace app

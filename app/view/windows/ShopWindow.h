#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/controller/IPurchaseOrigin.h"
#include "app/purchase/StoreProduct.h"
#include "app/view/windows/AbstractWindow.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class TextField;
}

namespace app {

class CrossButton;
class DefaultTextButton;
class ShopController;
class ShopItemView;

// The coin shop: up to four coin packs of the catalogue with their coins, bonus, total and the
// store's price on the buy button, a sale countdown when a sale runs at opening, and the video
// offer. Without product details it opens bare (background and cross) and fills itself in
// place when they arrive. All purchase work is the shop controller's.
class ShopWindow : public AbstractWindow, public IOnTimeChangeObject, public IPurchaseOrigin {
public:
    static constexpr int MAX_ITEM_COUNT = 4;
    static constexpr double ROWS_LEFT = 40;
    static constexpr double ROWS_TOP = 62;
    static constexpr double HEIGHT = 620;

    ShopWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
               ShopController& shop);
    const char* getClassName() const override { return "ShopWindow"; }

    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "ShopWindow" + getCreateId(); }

    Kind getPurchaseOriginKind() const override { return Kind::COIN_SHOP; }
    std::weak_ptr<bool> getPurchaseOriginLife() const override { return aliveToken(); }
    void closePurchaseOrigin() override { closeWindow(); }

    // ---- what the window shows (tests read it)
    bool isSale() const { return mIsSale; }
    bool isBackgroundCreated() const { return mIsBackgroundCreated; }
    bool isFilled() const { return mIsFilled; }
    // The row at each place, null for an empty place.
    const std::vector<std::shared_ptr<ShopItemView>>& getRows() const { return mRows; }
    const std::shared_ptr<rt::TextField>& getSaleText() const { return mSaleText; }
    const std::shared_ptr<rt::Image>& getHeader() const { return mHeader; }
    const std::shared_ptr<DefaultTextButton>& getOfferButton() const { return mOfferButton; }
    // How far the rows and the header moved down from their full-catalogue places.
    double getShift() const { return mShift; }

private:
    void build(bool immediate);
    void onTap(rt::DisplayObject* target);

    ShopController& mShopController;
    std::optional<std::vector<StoreProduct>> mValidateProduct;
    bool mIsSale = false;
    bool mIsBackgroundCreated = false;
    bool mIsFilled = false;
    double mShift = 0;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<rt::Image> mSaleClock;
    std::shared_ptr<rt::TextField> mSaleText;
    std::shared_ptr<rt::Image> mHeader;
    std::shared_ptr<rt::TextField> mHeaderText;
    std::shared_ptr<DefaultTextButton> mOfferButton;
    std::vector<std::shared_ptr<ShopItemView>> mRows;
    // Ends before the parts above go, unlike the base window's.
    rt::Life mLife;
};

}  // namespace app

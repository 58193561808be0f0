#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/controller/IPurchaseOrigin.h"
#include "app/purchase/StoreProduct.h"
#include "app/view/elements/buttons/DefaultTextButton.h"
#include "app/view/windows/AbstractWindow.h"
#include "runtime/core/Lifetime.h"

namespace rt {
class TextField;
}

namespace app {

class CrossButton;
class GameController;
class IDataChangedView;
class ShopController;
class WindowsManager;

enum class LongButtonType { NONE, SHOP, WHEEL, OFFER };

// One of the low-credit window's long buttons, in the look of the offer button: what it does,
// and for a pack the product it buys and whether that product is on sale. Hidden while its kind
// is NONE.
class LongButton : public DefaultTextButton {
public:
    static constexpr double WIDTH = 560;
    static constexpr double HEIGHT = 84;

    LongButton();
    const char* kind() const override { return "LongButton"; }

    void setType(LongButtonType type);
    LongButtonType getType() const { return mButtonType; }
    const std::string& getBuyId() const { return mBuyId; }
    void setBuyId(std::string id) { mBuyId = std::move(id); }
    bool isSale() const { return mIsSale; }
    void setIsSale(bool sale) { mIsSale = sale; }
    void setIsEnabled(bool enabled) override;

private:
    LongButtonType mButtonType = LongButtonType::NONE;
    std::string mBuyId;
    bool mIsSale = false;
};

// The small shop the lobby opens when the running machine cannot pay its bet: one or two coin
// packs of the mini-shop order, the wheel of bonuses and a rewarded video on three long buttons,
// and the sale countdown when a sale ran at opening. It shows its background and cross at once
// and the rest once the store's product details are at hand; every refresh lays the buttons
// out again for the current offers, wheel and catalogue. A pack button whose item has no store
// product is disabled and buys nothing.
class LowCreditWindow : public AbstractWindow, public IOnTimeChangeObject, public IPurchaseOrigin {
public:
    static constexpr int MAX_ITEM_COUNT = 2;
    static constexpr double TEXT_BOTTOM = 168;

    LowCreditWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                    ShopController& shop, WindowsManager& manager, GameController& controller, IDataChangedView& view);
    const char* getClassName() const override { return "LowCreditWindow"; }

    // Lays the buttons out anew for the current offers, wheel and catalogue.
    void refreshData();
    void onTimer(rt::Event& event) override;
    std::string getId() const override { return "LowCreditWindow" + getCreateId(); }

    Kind getPurchaseOriginKind() const override { return Kind::LOW_CREDIT; }
    std::weak_ptr<bool> getPurchaseOriginLife() const override { return aliveToken(); }
    void closePurchaseOrigin() override { closeWindow(); }

    // ---- what the window shows (tests read it)
    const std::array<std::shared_ptr<LongButton>, 3>& getButtons() const { return mButtons; }
    bool isSale() const { return mIsSale; }
    bool isInitData() const { return mIsInitData; }
    // The parts shown, in drawing order.
    std::vector<rt::DisplayObject*> shownParts() const;
    const std::shared_ptr<rt::TextField>& getTitle() const { return mTitle; }
    const std::shared_ptr<rt::TextField>& getText() const { return mText; }
    const std::shared_ptr<rt::TextField>& getSaleText() const { return mSaleText; }

private:
    void layOut();
    void placeContent();
    void onTap(rt::DisplayObject* target);
    std::string saleText() const;

    ShopController& mShopController;
    WindowsManager& mWindowsManager;
    GameController& mGameController;
    IDataChangedView& mView;
    std::array<std::shared_ptr<LongButton>, 3> mButtons;
    bool mIsSale = false;
    std::optional<std::vector<StoreProduct>> mValidateProduct;
    bool mIsInitData = false;
    int mPackButtons = MAX_ITEM_COUNT;
    std::shared_ptr<rt::Sprite> mContent;
    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<CrossButton> mCross;
    std::shared_ptr<rt::TextField> mTitle;
    std::shared_ptr<rt::TextField> mText;
    std::shared_ptr<rt::Image> mSaleClock;
    std::shared_ptr<rt::TextField> mSaleText;
    rt::Life mLife;
    uint64_t mRefresh = 0;
};

}  // namespace app

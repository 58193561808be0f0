#pragma once
#include <memory>

namespace app {

// A window that starts store purchases through the shop controller: the coin shop, the
// low-credit window or the wheel window. The controller routes the outcome back to it while it
// lives (its life token tells), and only as its kind asks.
class IPurchaseOrigin {
public:
    enum class Kind { COIN_SHOP, LOW_CREDIT, WHEEL };

    virtual ~IPurchaseOrigin() = default;

    virtual Kind getPurchaseOriginKind() const = 0;
    // Expires when the window object goes.
    virtual std::weak_ptr<bool> getPurchaseOriginLife() const = 0;
    // A confirmed purchase of a coin shop or low-credit window closes it.
    virtual void closePurchaseOrigin() = 0;
    // The wheel's steps around a paid spin; the other windows have none.
    virtual void stopWheelAndRefreshData(bool first, bool purchase) {
        (void)first;
        (void)purchase;
    }
    virtual void onBuyConfirm() {}
    virtual void startAfterBuyProcess() {}
};

}  // namespace app

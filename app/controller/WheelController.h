#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IWheelGameController.h"
#include "app/purchase/StoreProduct.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

class IWheelWindow;
class ShopController;
class WheelData;

// The logic behind one wheel window: reads the lobby's wheel record, asks the server for a
// spin (free at once, paid after the store purchase through the shop controller) and for the
// fresh record after it, and works out what the window shows: the values in display order, the
// sector to stop at, today's total, the tries left, the last win and a paid spin's price.
class WheelController {
public:
    using ResultCallback = std::function<void(int32_t serverIndex)>;
    using DataCallback = std::function<void(const WheelData& wheel)>;
    using ProductsCallback = std::function<void(const std::optional<std::vector<StoreProduct>>& products)>;

    // shop may be null (no store).
    WheelController(IWheelGameController& gameController, ShopController* shop, IWheelWindow& window);
    ~WheelController();
    WheelController(const WheelController&) = delete;
    WheelController& operator=(const WheelController&) = delete;

    // The sector the wheel stops at for the server's index of the won value, after a stop at
    // lastStop; -1 when either lies outside 0 to sectorCount - 1.
    static int32_t convertServerIndexToCurrentIndex(int32_t serverIndex, int32_t lastStop, int32_t sectorCount);

    // Keeps both callbacks (replacing earlier ones) and starts a spin: a free one is asked of
    // the server at once, a paid one goes to the store first.
    void getWheelResult(ResultCallback resultCallback, DataCallback dataCallback);
    void getWheelData(DataCallback callback, bool fromServer);
    // The ten values for the sectors 0 to 9 after a stop at lastStop; empty without values.
    std::vector<int32_t> getWheelValues(int32_t lastStop) const;
    int32_t getTotalWin() const;
    // The localized price of a paid spin, choosing its product; "" for a free spin or none.
    std::string getSpinPrice();
    bool isFreeSpin() const;
    int32_t getRestTryCount() const;
    int32_t getLastWin() const;
    int32_t getLastHistoryWin() const;
    bool isFirstSpin() const;
    void refresh() { mLastWin = 0; }
    // The server confirmed a paid spin's purchase: the spin itself.
    void startAfterBuyProcess();
    void getItemsInfo(ProductsCallback callback);

    const std::optional<std::string>& getCurrentSpinPaymentName() const { return mCurrentSpinPaymentName; }
    bool hasProducts() const { return mValidateProduct.has_value(); }

private:
    void requestSpin();
    void onSpinReply(const rt::Value& reply);
    const WheelData* data() const;

    IWheelGameController& mGameController;
    ResultCallback mCbWheelResultFunction;
    DataCallback mCbGetDataFunction;
    int32_t mLastWin = 0;
    ShopController* mShopController;
    std::optional<std::vector<StoreProduct>> mValidateProduct;
    IWheelWindow& mWindow;
    std::optional<std::string> mCurrentSpinPaymentName;
    rt::Life mLife;
};

}  // namespace app

/*
 * Runs the bonus wheel: it asks for a spin, directly when free or after a purchase, checks the
 * reply, tells the window where to stop and then passes on fresh wheel data. getWheelResult stores
 * two callbacks that onSpinReply uses in turn, the first for the winning index and the second for
 * the data. For a paid spin getSpinPrice must have run before, since it records the product to
 * buy. Replies can come after the controller is gone, so each callback that uses it checks a life
 * token first.
 */
#include "app/controller/WheelController.h"

#include <algorithm>
#include <numeric>

#include "app/controller/IWheelWindow.h"
#include "app/controller/ShopController.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/WheelData.h"

namespace app {

namespace {
constexpr int32_t SECTOR_COUNT = static_cast<int32_t>(WheelData::SECTORS);
}

WheelController::WheelController(IWheelGameController& gameController, ShopController* shop, IWheelWindow& window)
    : mGameController(gameController), mShopController(shop), mWindow(window) {
    if (mShopController == nullptr) return;
    if (mShopController->getProducts()) {
        // Stored before the window is told, so that a price it asks for during the refresh is
        // already found.
        mValidateProduct = mShopController->getProducts();
        mWindow.refreshDataFunction(false);
        return;
    }
    // The request may outlive this object. The weak token is captured beside the pointer and must
    // be tested before any member is touched.
    std::weak_ptr<bool> alive = mLife.token();
    mShopController->getItemsInfo([this, alive](const std::optional<std::vector<StoreProduct>>& products) {
        if (alive.expired() || !products) return;
        mValidateProduct = products;
        mWindow.refreshDataFunction(false);
    });
}

// Ends the token that pending shop and server callbacks test, so they return without using the
// destroyed controller.
WheelController::~WheelController() { mLife.end(); }

const WheelData* WheelController::data() const { return mGameController.getCurrentWheelData(); }

int32_t WheelController::convertServerIndexToCurrentIndex(int32_t serverIndex, int32_t lastStop, int32_t sectorCount) {
    if (sectorCount <= 0 || serverIndex < 0 || serverIndex >= sectorCount || lastStop < 0 || lastStop >= sectorCount)
        return -1;
    // With 12 sectors and the last stop at 5, server index 3 gives sector 9, while 8 gives 14 and
    // wraps to 2. Both inputs are below sectorCount, so the sum is at most 2 * sectorCount - 1 and
    // one subtraction is enough.
    int32_t sector = serverIndex + lastStop + 1;
    if (sector >= sectorCount) sector -= sectorCount;
    return sector;
}

// A free spin is requested at once. A paid one only opens the purchase here, and the spin follows
// when startAfterBuyProcess is called, using the callbacks stored now.
void WheelController::getWheelResult(ResultCallback resultCallback, DataCallback dataCallback) {
    mCbWheelResultFunction = std::move(resultCallback);
    mCbGetDataFunction = std::move(dataCallback);
    const WheelData* wheel = data();
    if (wheel == nullptr) return;
    if (wheel->isFreeSpin()) {
        requestSpin();
        return;
    }
    // The name is set by getSpinPrice; as long as that has found no product, nothing is bought and
    // no callback runs.
    if (mShopController && mCurrentSpinPaymentName && !mCurrentSpinPaymentName->empty())
        mShopController->makePurchase(*mCurrentSpinPaymentName, &mWindow, false);
}

void WheelController::startAfterBuyProcess() { requestSpin(); }

void WheelController::requestSpin() {
    std::weak_ptr<bool> alive = mLife.token();
    mGameController.getWheelSpinResult([this, alive](const rt::Value& reply) {
        if (!alive.expired()) onSpinReply(reply);
    });
}

void WheelController::onSpinReply(const rt::Value& reply) {
    if (!reply.isMap() || !reply.get("wheel").isMap() || !reply.get("wheel").has("wheel_data")) {
        mWindow.stopWheelAndRefreshData(true, true);
        return;
    }
    const rt::Value& wheel = reply.get("wheel");
    // The wheel can only stop on one of its sectors: any other index is a reply it cannot show.
    const std::optional<int64_t> index = ResponseValues::readWholeNumber(wheel.get("wheel_id"));
    if (!index || *index < 0 || *index >= SECTOR_COUNT) {
        // Both callbacks are dropped before the window hears of the error, so neither can fire for
        // this spin later.
        mCbWheelResultFunction = nullptr;
        mCbGetDataFunction = nullptr;
        mWindow.onWheelError();
        return;
    }
    if (mCbWheelResultFunction) {
        // Moved out and cleared before the call, so that a callback which starts another spin can
        // store a new one without having it wiped afterwards.
        ResultCallback cb = std::move(mCbWheelResultFunction);
        mCbWheelResultFunction = nullptr;
        cb(static_cast<int32_t>(*index));
    }
    mGameController.clearNotificationSchedule();
    mLastWin = ResponseValues::toInt(wheel.get("coins_win"));
    std::weak_ptr<bool> alive = mLife.token();
    // Forces a server request, because the data held locally may still describe the wheel before
    // this spin.
    getWheelData(
        [this, alive](const WheelData& fresh) {
            if (alive.expired() || !mCbGetDataFunction) return;
            DataCallback cb = std::move(mCbGetDataFunction);
            mCbGetDataFunction = nullptr;
            cb(fresh);
        },
        true);
}

// Local data is answered before this call returns, server data whenever the reply comes, so a
// caller must be ready for both. A server reply that comes after the controller's end is dropped.
void WheelController::getWheelData(DataCallback callback, bool fromServer) {
    const WheelData* wheel = data();
    if (fromServer || wheel == nullptr) {
        std::weak_ptr<bool> alive = mLife.token();
        mGameController.getWheelData([alive, cb = std::move(callback)](const WheelData& fresh) {
            if (!alive.expired() && cb) cb(fresh);
        });
        return;
    }
    if (callback) callback(*wheel);
}

std::vector<int32_t> WheelController::getWheelValues(int32_t lastStop) const {
    const WheelData* wheel = data();
    if (wheel == nullptr || wheel->getWheelValues().empty()) return {};
    const std::vector<int32_t>& w = wheel->getWheelValues();
    const auto n = static_cast<int32_t>(w.size());
    // The % operator keeps the sign of the left side, so n is added before the second %: for n =
    // 12 and lastStop = -1 this gives 11, not -1.
    const int32_t s = ((lastStop % n) + n) % n;
    // Sector j shows w((j - s - 1) mod n): at rest the pointer reads w(n - 1), and after a stop
    // by the stop rule it reads the value won.
    std::vector<int32_t> out(w.size());
    // This is the inverse of convertServerIndexToCurrentIndex: with n = 12 and s = 5, sector 9
    // shows w[3], and server index 3 is converted to sector 9. If one formula changes, the other
    // must follow, or the wheel stops on a value that was not won.
    for (int32_t j = 0; j < n; ++j) out[static_cast<size_t>(j)] = w[static_cast<size_t>(((j - s - 1) % n + n) % n)];
    return out;
}

int32_t WheelController::getTotalWin() const {
    const WheelData* wheel = data();
    if (wheel == nullptr) return 0;
    const auto& h = wheel->getWheelHistory();
    // Added up in 64 bits, so that the sum cannot overflow before it is clamped to the int32_t
    // range.
    const int64_t sum = std::accumulate(h.begin(), h.end(), int64_t{0});
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Besides returning the price it records the product's id, which getWheelResult later buys. Price
// shown and product bought stay the same only because both are taken from this one choice.
std::string WheelController::getSpinPrice() {
    const WheelData* wheel = data();
    if (wheel == nullptr || wheel->isFreeSpin() || !mValidateProduct) return "";
    const std::string payment = wheel->getPaymentName().value_or("");
    const StoreProduct* taken = nullptr;
    for (const auto& product : *mValidateProduct) {
        // An exact match with the wheel's payment name ends the search. Otherwise the last product
        // with "wheel" in its id is taken: from "wheel_a", "coins", "wheel_b" that is "wheel_b".
        if (!payment.empty() && product.productId == payment) {
            taken = &product;
            break;
        }
        if (product.productId.find("wheel") != std::string::npos) taken = &product;
    }
    if (taken == nullptr) return "";
    mCurrentSpinPaymentName = taken->productId;
    return taken->localizedPrice;
}

bool WheelController::isFreeSpin() const {
    const WheelData* wheel = data();
    return wheel != nullptr && wheel->isFreeSpin();
}

int32_t WheelController::getRestTryCount() const {
    const WheelData* wheel = data();
    if (wheel == nullptr) return 0;
    const auto& h = wheel->getWheelHistory();
    // History entries of 0 or less count as tries left: 500, 0, 0 gives 2.
    return static_cast<int32_t>(std::count_if(h.begin(), h.end(), [](int32_t v) { return v <= 0; }));
}

int32_t WheelController::getLastHistoryWin() const {
    const WheelData* wheel = data();
    if (wheel == nullptr) return 0;
    const auto& h = wheel->getWheelHistory();
    // Searched from the end for the newest positive entry: 100, 300, 0 gives 300.
    for (auto it = h.rbegin(); it != h.rend(); ++it)
        if (*it > 0) return *it;
    return 0;
}

// A stored win of 0 means either no spin reply yet or a spin without coins; in both cases the
// history decides.
int32_t WheelController::getLastWin() const { return mLastWin != 0 ? mLastWin : getLastHistoryWin(); }

bool WheelController::isFirstSpin() const {
    const WheelData* wheel = data();
    return wheel != nullptr && wheel->getWheelId() == 1;
}

// Without a shop the callback gets nullopt at once. With one it is called only if products arrive,
// and mValidateProduct is replaced first so that getSpinPrice already uses the new list.
void WheelController::getItemsInfo(ProductsCallback callback) {
    if (mShopController == nullptr) {
        if (callback) callback(std::nullopt);
        return;
    }
    std::weak_ptr<bool> alive = mLife.token();
    mShopController->getItemsInfo(
        [this, alive, cb = std::move(callback)](const std::optional<std::vector<StoreProduct>>& products) {
            if (alive.expired() || !products) return;
            mValidateProduct = products;
            if (cb) cb(products);
        });
}

}  // namespace app

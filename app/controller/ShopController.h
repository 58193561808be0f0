#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IPurchaseOrigin.h"
#include "app/controller/IShopGameController.h"
#include "app/purchase/IPurchaseApi.h"
#include "app/purchase/ShopItem.h"
#include "app/purchase/StoreProduct.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

class IAttributionTracker;
class IDataChangedView;
class ShopData;

// Runs every store purchase of the lobby: starts it through the purchase interface under the
// busy window, queues each receipt the store returns per user under "key_payment_queue"
// (encrypted) before it is posted to "payment", takes it out when the server settles it, resends
// what went unanswered, and routes the outcome to the window that started the purchase. It also
// caches the store's product details for the catalogue. The coins themselves reach the lobby as
// the app socket's credit update.
//
// A receipt leaves the queue only on a parsed reply that holds "complete" (a confirmation or a
// refusal); a reply that cannot be parsed, or none at all, keeps it for a resend. Each upload
// keeps the user and the window it was made for.
class ShopController {
public:
    using ProductsCallback = std::function<void(const std::optional<std::vector<StoreProduct>>& products)>;

    static constexpr double RESEND_AFTER_SECONDS = 60;
    static constexpr const char* ATTRIBUTION_PURCHASE = "purchase";
    static constexpr const char* ATTRIBUTION_CURRENCY = "USD";

    // purchaseApi and attribution may be null (no store; no attribution service).
    ShopController(IShopGameController& controller, IDataChangedView& view, IPurchaseApi* purchaseApi,
                   IAttributionTracker* attribution, const rt::Clock& clock);
    ~ShopController();
    ShopController(const ShopController&) = delete;
    ShopController& operator=(const ShopController&) = delete;

    // Starts a store purchase for the window; nothing while one is under way.
    void makePurchase(const std::string& productId, IPurchaseOrigin* origin, bool isSale);
    // Product details of the catalogue's coin and wheel items; the callback gets them (none
    // when there are none) and may be empty.
    void getItemsInfo(ProductsCallback callback);
    // Sends the oldest queued receipt of the user when one is due (see the class comment).
    void checkUploadReceipt();

    const std::optional<std::vector<StoreProduct>>& getProducts() const { return mProducts; }
    const ShopData* getShopData() const;
    // The coin items by mini-shop rank, lowest first.
    std::vector<ShopItem> getMiniShopItems() const;
    // The coin item and store product of the last coin purchase started, or null.
    const ShopItem* getLastShopItem() const { return mLastShopItem ? &*mLastShopItem : nullptr; }
    const StoreProduct* getLastShopProduct() const { return mLastShopProduct ? &*mLastShopProduct : nullptr; }
    int32_t getOfferCoins() const;
    bool hasOffers() const;
    void showShopOfferVideo();
    void showMiniShopOfferVideo();
    // The origin is a wheel window and its purchase is in the store or awaits the server.
    bool isViewBuyProcess() const;

    // Hours (whole days included), minutes and seconds, each of two digits at least; "0:0:0"
    // for 0 or less.
    static std::string timeToString(int32_t seconds);

    // ---- for tests and the automation channel
    bool isStartPurchase() const { return mIsStartPurchase; }
    bool isServerGetData() const { return !mUploads.empty(); }
    bool isResending() const { return mResend.has_value(); }
    int32_t getLastTime() const { return mLastTime; }
    // The stored queue of a user, oldest first.
    static std::vector<std::string> queueOf(const std::string& userId);

private:
    struct Origin {
        // Null once the window is gone.
        rt::Weak<IPurchaseOrigin> window;
        IPurchaseOrigin::Kind kind = IPurchaseOrigin::Kind::COIN_SHOP;
    };
    struct Upload {
        uint64_t id = 0;
        std::string userId;
        std::string receipt;
        std::string productId;
        std::optional<Origin> origin;
    };
    struct Resend {
        std::string userId;
        std::string receipt;
    };

    void listen();
    void onPurchaseSuccess(const std::optional<std::string>& receipt, bool isRetry);
    void onCancelled();
    void onFailed(const std::optional<std::string>& text);
    void onDetailsLoaded();
    void cbPurchase(uint64_t uploadId, const rt::Value& reply);
    void onUploadUnanswered(uint64_t uploadId);
    void cbPurchaseReload(const rt::Value& reply);
    void showPurchaseError(const std::optional<std::string>& text);
    void closeSynchronizationIfIdle();
    std::optional<Upload> takeUpload(uint64_t uploadId);
    const ShopItem* findItem(const std::string& productId, bool coinsOnly) const;
    double nowSeconds() const { return static_cast<double>(mClock.wallMs()) / 1000.0; }
    static void sendClick(const char* name);

    // The queue object: user id -> receipt texts, oldest first.
    static rt::Value loadQueue();
    static void saveQueue(const rt::Value& queue);
    // Takes one occurrence of the receipt out of the user's queue (the last or the first).
    static bool removeFromQueue(const std::string& userId, const std::string& receipt, bool last);
    static void appendToQueue(const std::string& userId, const std::string& receipt);

    IShopGameController& mController;
    IDataChangedView& mView;
    rt::Weak<IPurchaseApi> mPurchaseApi;
    IAttributionTracker* mAttribution;
    const rt::Clock& mClock;
    std::vector<rt::Subscription> mListeners;

    std::optional<std::vector<StoreProduct>> mProducts;
    std::string mProductsHash;
    ProductsCallback mCbInfoFunction;
    bool mIsStartPurchase = false;
    std::optional<Origin> mLastShopWindows;
    std::optional<ShopItem> mLastShopItem;
    std::optional<StoreProduct> mLastShopProduct;
    std::string mLastProductId;
    bool mIsSale = false;
    int32_t mLastTime = 0;
    std::vector<Upload> mUploads;
    uint64_t mNextUpload = 1;
    std::optional<Resend> mResend;
    rt::Life mLife;
};

}  // namespace app

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/purchase/IPurchaseApi.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/BillingService.h"

namespace app {

// The purchase interface over the device's store billing. Making it starts the billing's
// set-up at once. Product ids asked for before the billing is ready wait (only the latest
// list) and a failed set-up is tried again by the next product request. Every purchase carries
// a developer payload made from the purchase key; a returned purchase whose payload is not the
// one of its product is not passed on as a purchase. The key is never written anywhere.
//
// Answers are raised on the loop, after the asking call returns. A purchase asked for while
// the billing is not ready, or without a usable purchase key, fails without a store request.
class AndroidPurchaseApi final : public IPurchaseApi {
public:
    static constexpr const char* GOOGLE_STORE = "com.google.play";
    static constexpr size_t KEY_LENGTH = 32;

    AndroidPurchaseApi(std::shared_ptr<rt::BillingService> billing, rt::EventLoop& loop, std::string purchaseKey);

    void purchaseProduct(const std::string& productId) override;
    void loadProductDetails(const std::vector<std::string>& productIds) override;
    std::optional<std::vector<StoreProduct>> getValidProducts() const override { return mProducts; }

    // The developer payload of a product: lower-case hex MD5 of the key, "_" and the id.
    std::string payloadFor(const std::string& productId) const;
    // The receipt of a purchase record as JSON text: its seven members.
    static std::string receiptJson(const rt::BillingPurchase& record);
    // A store amount in micro-units as a decimal number ("0.99" for 990000); empty when not
    // above 0.
    static std::string priceOfMicros(int64_t micros);
    // A purchase key is 32 letters and digits.
    static bool isUsableKey(const std::string& key);

    bool isInit() const { return mIsInit; }
    bool isStartInit() const { return mStartInit; }
    const std::optional<std::string>& getStoreName() const { return mStoreName; }
    // The product ids that wait for the billing, or none.
    const std::optional<std::vector<std::string>>& getNeedGetInfoData() const { return mNeedGetInfoData; }

private:
    void startInit();
    void listen();
    void onSetupSucceeded();
    void onSetupFailed(const std::string& why);
    void onStoreName(const std::string& base64);
    void onProducts(const std::vector<rt::BillingProduct>* products);
    void onPurchaseSucceeded(const rt::BillingPurchase* record);
    void onPurchaseFailed(const rt::BillingFailure* failure);
    void onLostPurchase(const rt::BillingPurchase* record);
    bool payloadMatches(const rt::BillingPurchase& record) const;
    // Raises the event after the current call has returned.
    void raiseLater(const char* type, std::optional<std::string> text = std::nullopt);
    void raise(const char* type, std::optional<std::string> text = std::nullopt);

    std::shared_ptr<rt::BillingService> mBilling;
    rt::EventLoop& mLoop;
    std::string mSecretKey;
    std::vector<rt::Subscription> mListeners;
    bool mIsInit = false;
    bool mStartInit = false;
    std::optional<std::string> mStoreName;
    std::optional<std::vector<StoreProduct>> mProducts;
    std::optional<std::vector<std::string>> mNeedGetInfoData;
};

}  // namespace app

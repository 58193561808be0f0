#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/purchase/IPurchaseApi.h"
#include "runtime/services/BillingService.h"

namespace app {

// The purchase interface of the Android build over the device's store billing. Making it
// starts the billing's set-up at once. Product ids asked for before the billing is ready wait
// (only the latest list) and a failed set-up is tried again by the next product request.
//
// The billing here reports only a failed set-up, so no request reaches a store yet: a purchase
// is answered with PURCHASE_FAILED (without text) after the call returns, as the shop expects
// an answer to every purchase.
class AndroidPurchaseApi final : public IPurchaseApi {
public:
    // Answers are raised on the loop, after the asking call returns.
    AndroidPurchaseApi(std::shared_ptr<rt::BillingService> billing, rt::EventLoop& loop);
    ~AndroidPurchaseApi() override;

    void purchaseProduct(const std::string& productId) override;
    void loadProductDetails(const std::vector<std::string>& productIds) override;
    std::optional<std::vector<StoreProduct>> getValidProducts() const override { return mProducts; }

    // A set-up is under way.
    bool isStartInit() const { return mStartInit; }
    // The product ids that wait for the billing, or none.
    const std::optional<std::vector<std::string>>& getNeedGetInfoData() const { return mNeedGetInfoData; }

private:
    void startInit();
    void onSetupFailed(const std::string& why);
    // Raises the event after the current call has returned.
    void raiseLater(const char* type);

    std::shared_ptr<rt::BillingService> mBilling;
    rt::EventLoop& mLoop;
    rt::ListenerId mSetupFailedListener = 0;
    bool mStartInit = false;
    std::optional<std::vector<StoreProduct>> mProducts;
    std::optional<std::vector<std::string>> mNeedGetInfoData;
};

}  // namespace app

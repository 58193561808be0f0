#include "app/purchase/AndroidPurchaseApi.h"

#include <utility>

#include "app/purchase/PurchaseEvent.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr std::string_view kChannel = "purchase";
}

AndroidPurchaseApi::AndroidPurchaseApi(std::shared_ptr<rt::BillingService> billing, rt::EventLoop& loop)
    : mBilling(std::move(billing)), mLoop(loop) {
    if (mBilling) {
        mSetupFailedListener = mBilling->addEventListener(rt::BillingService::SETUP_FAILED, [this](rt::Event& e) {
            const auto* why = e.dataAs<std::string>();
            onSetupFailed(why ? *why : std::string());
        });
    }
    startInit();
}

AndroidPurchaseApi::~AndroidPurchaseApi() {
    if (mBilling && mSetupFailedListener) mBilling->removeEventListener(mSetupFailedListener);
}

void AndroidPurchaseApi::startInit() {
    mProducts = std::vector<StoreProduct>{};
    if (!mBilling) {
        rt::traceWarning(kChannel, "no store billing on this device");
        mStartInit = false;
        return;
    }
    mStartInit = true;
    // This build checks purchases on the server, so it gives the billing no public keys.
    mBilling->startSetup({});
}

void AndroidPurchaseApi::onSetupFailed(const std::string& why) {
    mStartInit = false;
    rt::traceWarning(kChannel, "store billing set-up failed: " + why);
}

void AndroidPurchaseApi::loadProductDetails(const std::vector<std::string>& productIds) {
    mNeedGetInfoData = productIds;
    if (!mStartInit) startInit();
}

void AndroidPurchaseApi::purchaseProduct(const std::string& productId) {
    rt::traceWarning(kChannel, "purchase of " + productId + " refused: the store billing is not ready");
    raiseLater(PurchaseEvent::PURCHASE_FAILED);
}

void AndroidPurchaseApi::raiseLater(const char* type) {
    auto raise = [this, type] {
        PurchaseEvent event(type);
        dispatchEvent(event);
    };
    std::weak_ptr<bool> alive = lifeToken();
    mLoop.post([alive, raise] {
        if (!alive.expired()) raise();
    });
}

}  // namespace app

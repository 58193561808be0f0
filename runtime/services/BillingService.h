#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

class HttpClient;

// One product as the store describes it: its id, its price as formatted for the player and the
// store's own JSON details text (price in micro-units and currency code among them).
struct BillingProduct {
    std::string productId;
    std::string formattedPrice;
    std::string details;
};

// A purchase as the store records it.
struct BillingPurchase {
    std::string orderId;
    std::string packageName;
    std::string productId;
    std::string purchaseTime;
    std::string purchaseState;
    std::string developerPayload;
    std::string token;
};

// A purchase that did not complete: the store's record of it when there is one and its message.
struct BillingFailure {
    std::optional<BillingPurchase> record;
    std::optional<std::string> message;
};

// The store's in-app billing on the device. Answers arrive as events on the loop thread after
// the call that asked has returned.
//
// Events:
//   SETUP_SUCCEEDED          the billing is ready
//   SETUP_FAILED             the billing could not be set up; data: std::string, why
//   STORE_NAME               the store's name, reported on its own; data: std::string, Base64
//   PRODUCTS_LOADED          data: std::vector<BillingProduct>; no data: the store gave no list
//   PRODUCTS_FAILED          data: std::string, the store's failure report
//   PURCHASE_SUCCEEDED       data: BillingPurchase
//   PURCHASE_FAILED          data: BillingFailure
//   LOST_PURCHASE_CONSUMED   an earlier purchase that never reached the application, now
//                            consumed; data: BillingPurchase
class BillingService : public EventDispatcher {
public:
    static constexpr const char* SETUP_SUCCEEDED = "billingSetupSucceeded";
    static constexpr const char* SETUP_FAILED = "billingSetupFailed";
    static constexpr const char* STORE_NAME = "billingStoreName";
    static constexpr const char* PRODUCTS_LOADED = "billingProductsLoaded";
    static constexpr const char* PRODUCTS_FAILED = "billingProductsFailed";
    static constexpr const char* PURCHASE_SUCCEEDED = "billingPurchaseSucceeded";
    static constexpr const char* PURCHASE_FAILED = "billingPurchaseFailed";
    static constexpr const char* LOST_PURCHASE_CONSUMED = "billingLostPurchaseConsumed";
    static constexpr const char* CONSUMABLE = "consumable";

    // Whether this device has a store billing at all.
    virtual bool isSupported() const = 0;
    // Connects to the store's billing; the public keys check purchases on the device.
    virtual void startSetup(const std::vector<std::string>& publicKeys) = 0;
    // Tells the billing how a product is sold in a store; a consumable product is consumed as
    // soon as it is bought, so that it can be bought again.
    virtual void mapProduct(const std::string& productId, const std::optional<std::string>& storeName,
                            const std::string& storeProductId, const std::string& type) = 0;
    // The details of these products, ids joined with ",".
    virtual void getProductsDetails(const std::string& productIds) = 0;
    // Buys one product; the payload comes back with the purchase record.
    virtual void purchase(const std::string& productId, const std::string& developerPayload) = 0;
};

// The desktop side: the billing sandbox of the dev server (or any service that speaks its
// protocol, see the README) over HTTP. The account names the player's store account (the
// device id here). Nothing is reported that the sandbox did not answer: an unreachable sandbox
// fails the set-up, and a purchase without an answer fails after PURCHASE_TIME_LIMIT_MS.
// Lost purchases are asked for after the set-up and with every product request, consumed and
// reported one by one.
class DesktopBillingService final : public BillingService {
public:
    static constexpr const char* NOT_SUPPORTED = "in-app billing is not available on this device";
    static constexpr const char* NO_ANSWER = "The store did not answer.";
    static constexpr const char* NOT_CONSUMED = "The purchase could not be completed; it will be delivered later.";
    static constexpr double REQUEST_TIME_LIMIT_MS = 20000;
    static constexpr double PURCHASE_TIME_LIMIT_MS = 60000;

    // baseUrl ends with "/"; an empty one: no sandbox, every set-up fails.
    DesktopBillingService(EventLoop* loop, std::string baseUrl = {}, std::string account = {});
    // Out of line: the HTTP client it owns is complete only there.
    ~DesktopBillingService() override;

    bool isSupported() const override { return !baseUrl_.empty(); }
    void startSetup(const std::vector<std::string>& publicKeys) override;
    void mapProduct(const std::string& productId, const std::optional<std::string>& storeName,
                    const std::string& storeProductId, const std::string& type) override;
    void getProductsDetails(const std::string& productIds) override;
    void purchase(const std::string& productId, const std::string& developerPayload) override;

    // The sandbox's purchase record of one JSON object, none when a member is missing.
    static std::optional<BillingPurchase> recordOf(const std::string& json);

private:
    using Answer = SandboxWire::Answer;
    using Done = std::function<void(const Answer&)>;
    void post(const std::string& operation, const std::string& jsonBody, double timeLimitMs, Done done);
    void later(std::function<void()> fn);
    void askLostPurchases();
    void consume(const BillingPurchase& record, std::function<void(bool consumed)> done);
    bool isConsumable(const std::string& productId) const { return consumable_.count(productId) != 0; }

    EventLoop* loop_;
    std::string baseUrl_;
    std::string account_;
    std::unique_ptr<HttpClient> http_;
    std::set<std::string> consumable_;
    bool lostAsked_ = false;  // a lost-purchase request is under way
    Life life_;
};

}  // namespace rt

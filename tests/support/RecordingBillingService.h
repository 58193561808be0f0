/*
 * Stands in for the store on both sides of the billing interface. Calls from the code under test
 * are copied into lists and get no reply by themselves; the test then calls one of the answer
 * methods, which raises the matching event on this same object. The two sides are not linked, so
 * an answer can be raised without a request, late or repeatedly.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "runtime/services/BillingService.h"

namespace testsupport {

// Records what the adapter asks of the store; the test plays the store's answers.
class RecordingBillingService final : public rt::BillingService {
public:
    struct Mapping {
        std::string productId;
        // Kept optional so that a test can tell a missing store name from an empty one.
        std::optional<std::string> storeName;
        std::string storeProductId;
        std::string type;
    };
    struct Purchase {
        std::string productId;
        std::string payload;
    };

    // Changes just what isSupported reports; the other calls are recorded either way.
    bool supported = true;
    std::vector<std::vector<std::string>> setups;  // the public keys of each startSetup
    std::vector<Mapping> mappings;
    std::vector<std::string> detailRequests;  // the ids of each request, joined with ","
    std::vector<Purchase> purchases;

    bool isSupported() const override { return supported; }
    void startSetup(const std::vector<std::string>& publicKeys) override { setups.push_back(publicKeys); }
    void mapProduct(const std::string& productId, const std::optional<std::string>& storeName,
                    const std::string& storeProductId, const std::string& type) override {
        mappings.push_back({productId, storeName, storeProductId, type});
    }
    void getProductsDetails(const std::string& productIds) override { detailRequests.push_back(productIds); }
    void purchase(const std::string& productId, const std::string& payload) override {
        purchases.push_back({productId, payload});
    }

    // The reason travels as the event's data, so a listener receives the same text the test
    // passed.
    void failSetup(const std::string& why = "test failure") { dispatchEventWith(SETUP_FAILED, false, why); }
    void succeedSetup() { dispatchEventWith(SETUP_SUCCEEDED); }
    void reportStoreName(const std::string& base64) { dispatchEventWith(STORE_NAME, false, base64); }
    void answerProducts(std::vector<rt::BillingProduct> products) {
        dispatchEventWith(PRODUCTS_LOADED, false, std::move(products));
    }
    // Raises the same event as answerProducts but attaches no list, which is a different case from
    // passing an empty one.
    void answerNoProducts() { dispatchEventWith(PRODUCTS_LOADED); }
    void failProducts(const std::string& why) { dispatchEventWith(PRODUCTS_FAILED, false, why); }
    void succeedPurchase(const rt::BillingPurchase& record) { dispatchEventWith(PURCHASE_SUCCEEDED, false, record); }
    void failPurchase(const rt::BillingFailure& failure) { dispatchEventWith(PURCHASE_FAILED, false, failure); }
    // Carries a whole purchase record, as succeedPurchase does, but under its own event type.
    void consumeLost(const rt::BillingPurchase& record) { dispatchEventWith(LOST_PURCHASE_CONSUMED, false, record); }
};

}  // namespace testsupport

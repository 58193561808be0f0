/*
 * Turns the store billing's events into PurchaseEvents. The constructor subscribes first and then
 * starts the set-up; product ids asked for before the billing is ready wait in one slot, which the
 * set-up's success handler empties. A purchase goes out with a payload hashed from the key and the
 * product id, and the same hash is computed again when a record comes back, so nothing has to be
 * remembered in between. Refusals found before the store is asked are posted to the loop, while
 * the store's own outcomes are raised from inside its events.
 */
#include "app/purchase/AndroidPurchaseApi.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "app/purchase/PurchaseEvent.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "purchase";

std::string lower(std::string text) {
    // Going through unsigned char matters: std::tolower is undefined for the negative values that
    // bytes above 127 have as a signed char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "price_amount_micros" as a whole number: an integer, or a text of digits.
int64_t microsOf(const rt::Value& v) {
    if (v.isInt() || v.isUInt()) return static_cast<int64_t>(v.asNumber());
    if (const auto* text = v.stringPtr()) {
        // Eighteen digits stay below 10^18, which fits an int64_t, so the loop below cannot
        // overflow.
        if (text->empty() || text->size() > 18) return 0;
        int64_t n = 0;
        for (char c : *text) {
            // A sign, a space or a decimal point makes the whole text 0, which onProducts takes as
            // no amount.
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return 0;
}

}  // namespace

AndroidPurchaseApi::AndroidPurchaseApi(std::shared_ptr<rt::BillingService> billing, rt::EventLoop& loop,
                                       std::string purchaseKey)
    : mBilling(std::move(billing)), mLoop(loop), mSecretKey(std::move(purchaseKey)) {
    // This is a warning and not an error, because product details can still be loaded without a
    // key; purchaseProduct and payloadMatches do the refusing.
    if (!isUsableKey(mSecretKey)) rt::traceWarning(kChannel, "no usable purchase key: purchases are refused");
    // Listening comes before startInit so that a set-up event raised while startSetup is still
    // running is not missed.
    listen();
    startInit();
}

bool AndroidPurchaseApi::isUsableKey(const std::string& key) {
    return key.size() == KEY_LENGTH &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The result depends on nothing but the key and the id, which lets payloadMatches recompute it for
// a purchase begun in an earlier run.
std::string AndroidPurchaseApi::payloadFor(const std::string& productId) const {
    return rt::Digest::md5Hex(mSecretKey + "_" + productId);
}

std::string AndroidPurchaseApi::receiptJson(const rt::BillingPurchase& r) {
    return rt::Value::makeMap({{"order_id", rt::Value(r.orderId)},
                               {"package_name", rt::Value(r.packageName)},
                               {"product_id", rt::Value(r.productId)},
                               {"purchase_time", rt::Value(r.purchaseTime)},
                               {"purchase_state", rt::Value(r.purchaseState)},
                               {"developer_payload", rt::Value(r.developerPayload)},
                               {"token", rt::Value(r.token)}})
        .toJsonText()
        .value_or("{}");
}

// 990000 gives "0" and the fraction "990000", trimmed to "99", so "0.99".
std::string AndroidPurchaseApi::priceOfMicros(int64_t micros) {
    if (micros <= 0) return {};
    std::string text = std::to_string(micros / 1000000);
    // Adding 1000000 and cutting the first digit keeps the fraction's leading zeros: 1050000
    // leaves 50000, which becomes "1050000", then "050000", and in the end "1.05".
    std::string fraction = std::to_string(1000000 + micros % 1000000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A whole amount has no fraction left after the trimming and gets no point: 2000000 gives "2".
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

void AndroidPurchaseApi::listen() {
    if (!mBilling) return;
    auto on = [this](const char* type, auto handler) {
        // The handlers capture this, so their subscriptions are kept in the object itself.
        mListeners.push_back(rt::listen(*mBilling, type, std::move(handler)));
    };
    using B = rt::BillingService;
    on(B::SETUP_SUCCEEDED, [this](rt::Event&) { onSetupSucceeded(); });
    on(B::SETUP_FAILED, [this](rt::Event& e) {
        // The pointer is null when the event carries no text, and the reason is then empty.
        const auto* why = e.dataAs<std::string>();
        onSetupFailed(why ? *why : std::string());
    });
    on(B::STORE_NAME, [this](rt::Event& e) {
        const auto* name = e.dataAs<std::string>();
        onStoreName(name ? *name : std::string());
    });
    on(B::PRODUCTS_LOADED, [this](rt::Event& e) { onProducts(e.dataAs<std::vector<rt::BillingProduct>>()); });
    on(B::PRODUCTS_FAILED, [this](rt::Event& e) {
        const auto* why = e.dataAs<std::string>();
        raise(PurchaseEvent::PRODUCT_DETAILS_FAILED, why ? *why : std::string());
    });
    on(B::PURCHASE_SUCCEEDED, [this](rt::Event& e) { onPurchaseSucceeded(e.dataAs<rt::BillingPurchase>()); });
    on(B::PURCHASE_FAILED, [this](rt::Event& e) { onPurchaseFailed(e.dataAs<rt::BillingFailure>()); });
    on(B::LOST_PURCHASE_CONSUMED, [this](rt::Event& e) { onLostPurchase(e.dataAs<rt::BillingPurchase>()); });
}

void AndroidPurchaseApi::startInit() {
    // The list is now present but empty, unlike the none that onProducts leaves when the store
    // sends no list.
    mProducts = std::vector<StoreProduct>{};
    if (!mBilling) {
        rt::traceWarning(kChannel, "no store billing on this device");
        mStartInit = false;
        return;
    }
    // Set before startSetup, so that a set-up event raised inside that call can clear the flag
    // without it being set again afterwards.
    mStartInit = true;
    // This build checks purchases on the server, so it gives the billing no public keys.
    mBilling->startSetup({});
}

void AndroidPurchaseApi::onSetupSucceeded() {
    mStartInit = false;
    // Must be true before the waiting ids are sent on, or loadProductDetails would queue them
    // again instead of asking the store.
    mIsInit = true;
    if (mNeedGetInfoData) {
        auto ids = std::move(*mNeedGetInfoData);
        mNeedGetInfoData.reset();
        loadProductDetails(ids);
    }
}

// Waiting ids stay in their slot. With both flags down, the next loadProductDetails replaces them
// and starts the set-up again.
void AndroidPurchaseApi::onSetupFailed(const std::string& why) {
    mStartInit = false;
    mIsInit = false;
    rt::traceWarning(kChannel, "store billing set-up failed: " + why);
}

void AndroidPurchaseApi::onStoreName(const std::string& base64) {
    const auto name = rt::Base64::decodeText(base64);
    // Text that cannot be decoded and the name of another store both leave no store name, and
    // products are then mapped without one.
    if (name && *name == GOOGLE_STORE) mStoreName = "google";
    else mStoreName.reset();
}

void AndroidPurchaseApi::loadProductDetails(const std::vector<std::string>& productIds) {
    if (!mIsInit) {
        mNeedGetInfoData = productIds;
        // A set-up already under way is not started twice; its success will pick up the ids just
        // stored.
        if (!mStartInit) startInit();
        return;
    }
    if (productIds.empty()) return;
    std::string joined;
    for (const auto& id : productIds) {
        mBilling->mapProduct(id, mStoreName, id, rt::BillingService::CONSUMABLE);
        // Ids "a" and "b" go to the store as "a,b", so an id must not contain a comma.
        if (!joined.empty()) joined += ",";
        joined += id;
    }
    mBilling->getProductsDetails(joined);
}

void AndroidPurchaseApi::onProducts(const std::vector<rt::BillingProduct>* products) {
    if (products == nullptr) {
        mProducts.reset();
    } else {
        std::vector<StoreProduct> list;
        for (const auto& p : *products) {
            StoreProduct product(p.productId, p.formattedPrice);
            const auto details = rt::Value::fromJsonText(p.details);
            if (details && details->isMap()) {
                const int64_t micros = microsOf(details->get("price_amount_micros"));
                const rt::Value& currency = details->get("price_currency_code");
                // Without a positive amount, price and currency both stay empty and the product
                // keeps just the store's formatted price.
                if (micros > 0) {
                    product.price = priceOfMicros(micros);
                    product.currency = currency.isString() ? *currency.stringPtr() : std::string();
                }
            }
            list.push_back(std::move(product));
        }
        // The new list is in place before the event is raised, so a listener that calls
        // getValidProducts sees it.
        mProducts = std::move(list);
    }
    raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
}

void AndroidPurchaseApi::purchaseProduct(const std::string& productId) {
    if (!mIsInit || !mBilling) {
        rt::traceWarning(kChannel, "purchase of " + productId + " refused: the store billing is not ready");
        // Posted to the loop, so the caller is not called back from within its own purchase call.
        raiseLater(PurchaseEvent::PURCHASE_FAILED);
        return;
    }
    if (!isUsableKey(mSecretKey)) {
        rt::traceWarning(kChannel, "purchase of " + productId + " refused: no usable purchase key");
        raiseLater(PurchaseEvent::PURCHASE_FAILED);
        return;
    }
    mBilling->purchase(productId, payloadFor(productId));
}

bool AndroidPurchaseApi::payloadMatches(const rt::BillingPurchase& record) const {
    // The key is checked first because payloadFor would also hash an unusable key and return a
    // payload that looks normal.
    return isUsableKey(mSecretKey) && record.developerPayload == payloadFor(record.productId);
}

void AndroidPurchaseApi::onPurchaseSucceeded(const rt::BillingPurchase* record) {
    if (record == nullptr || !payloadMatches(*record)) {
        rt::traceWarning(kChannel, "a returned purchase does not carry its product's payload");
        raise(PurchaseEvent::PURCHASE_FAILED);
        return;
    }
    // Listeners get this receipt as Base64, while onLostPurchase hands over the JSON text itself.
    raise(PurchaseEvent::PURCHASE_SUCCEEDED, rt::Base64::encode(receiptJson(*record)));
}

void AndroidPurchaseApi::onPurchaseFailed(const rt::BillingFailure* failure) {
    if (failure == nullptr || !failure->message) {
        raise(PurchaseEvent::PURCHASE_FAILED);
        return;
    }
    // The match ignores case and looks anywhere in the message, but it needs this exact spelling
    // with one "l".
    if (lower(*failure->message).find("user canceled") != std::string::npos) {
        raise(PurchaseEvent::PURCHASE_CANCELLED);
        return;
    }
    raise(PurchaseEvent::PURCHASE_FAILED, *failure->message);
}

void AndroidPurchaseApi::onLostPurchase(const rt::BillingPurchase* record) {
    if (record == nullptr || !payloadMatches(*record)) {
        rt::traceWarning(kChannel, "a lost purchase without its product's payload is dropped");
        // No event is raised here, since no purchase call is waiting for an answer.
        return;
    }
    raise(PurchaseEvent::LOST_PURCHASE_CONSUMED, receiptJson(*record));
}

void AndroidPurchaseApi::raise(const char* type, std::optional<std::string> text) {
    PurchaseEvent event(type, std::move(text));
    dispatchEvent(event);
}

void AndroidPurchaseApi::raiseLater(const char* type, std::optional<std::string> text) {
    std::weak_ptr<bool> alive = lifeToken();
    // type is captured as a bare pointer, so it must outlive the call, as the PurchaseEvent
    // constants do. The token stops the task from using this object after its end.
    mLoop.post([this, alive, type, text = std::move(text)] {
        if (!alive.expired()) raise(type, text);
    });
}

}  // namespace app

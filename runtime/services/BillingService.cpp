/*
 * Talks to a billing sandbox by posting JSON and turns its answers into billing events. A call
 * without a sandbox reports failure through the loop; otherwise post() sends the request and a
 * callback reads the answer. Consumable purchases take a second request, consume, before success
 * is reported. Set-up and product requests also ask for lost purchases, which go through the same
 * consume step. The callbacks capture this, so requests and deferred calls carry the token of
 * life_.
 */
#include "runtime/services/BillingService.h"

#include "runtime/services/SandboxWire.h"

#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/crypto/Base64.h"
#include "runtime/net/HttpClient.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {

constexpr std::string_view kBillingTrace = "billing";

// Lets the sandbox send a field as text, number or boolean: a purchase_state of 0 becomes "0".
// Null, lists and maps give an empty text.
std::string textOf(const Value& v) {
    if (const auto* s = v.stringPtr()) return *s;
    if (v.isNumeric() || v.isBool()) return v.toJsonText().value_or("");
    return {};
}

std::optional<BillingPurchase> recordOfValue(const Value& v) {
    if (!v.isMap()) return std::nullopt;
    // These four must be present and not empty, or there is no record at all; package name, time
    // and state are not checked and may end up empty.
    for (const char* name : {"order_id", "product_id", "developer_payload", "token"}) {
        if (!v.has(name) || textOf(v.get(name)).empty()) return std::nullopt;
    }
    BillingPurchase r;
    r.orderId = textOf(v.get("order_id"));
    r.packageName = textOf(v.get("package_name"));
    r.productId = textOf(v.get("product_id"));
    r.purchaseTime = textOf(v.get("purchase_time"));
    r.purchaseState = textOf(v.get("purchase_state"));
    r.developerPayload = textOf(v.get("developer_payload"));
    r.token = textOf(v.get("token"));
    return r;
}

}  // namespace

DesktopBillingService::DesktopBillingService(EventLoop* loop, std::string baseUrl, std::string account)
    : loop_(loop), baseUrl_(std::move(baseUrl)), account_(std::move(account)) {
    if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
    if (loop_ != nullptr && !baseUrl_.empty()) http_ = std::make_unique<HttpClient>(*loop_);
    // Without a loop there is no client, so the URL is dropped too. From here on a non-empty
    // baseUrl_ means that http_ exists, which post() needs when it dereferences it.
    if (!http_) baseUrl_.clear();
}

DesktopBillingService::~DesktopBillingService() = default;

std::optional<BillingPurchase> DesktopBillingService::recordOf(const std::string& json) {
    auto v = Value::fromJsonText(json);
    if (!v) return std::nullopt;
    return recordOfValue(*v);
}

void DesktopBillingService::later(std::function<void()> fn) { SandboxWire::later(loop_, life_.token(), std::move(fn)); }

void DesktopBillingService::post(const std::string& operation, const std::string& jsonBody, double timeLimitMs,
                                 Done done) {
    SandboxWire::postJson(*http_, baseUrl_, operation, jsonBody, timeLimitMs, "billing", life_.token(),
                          std::move(done));
}

void DesktopBillingService::startSetup(const std::vector<std::string>&) {
    if (baseUrl_.empty()) {
        // Deferred, because a direct dispatch would run the listeners before startSetup has
        // returned.
        later([this] { dispatchEventWith(SETUP_FAILED, false, std::string(NOT_SUPPORTED)); });
        return;
    }
    const auto body = Value::makeMap({{"account", Value(account_)}}).toJsonText().value_or("{}");
    post("setup", body, REQUEST_TIME_LIMIT_MS, [this](const Answer& a) {
        if (!a.ok) {
            traceWarning(kBillingTrace, a.failure);
            dispatchEventWith(SETUP_FAILED, false, a.failure);
            return;
        }
        // The parsed value is used without a test, so ok has to imply a body that parses as JSON;
        // the other callbacks rely on this as well.
        const auto value = Value::fromJsonText(a.body);
        const std::string store = textOf(value->get("store"));
        // The store name goes out before SETUP_SUCCEEDED, so a listener that acts on the success
        // already has it.
        if (!store.empty()) dispatchEventWith(STORE_NAME, false, Base64::encode(store));
        dispatchEventWith(SETUP_SUCCEEDED);
        askLostPurchases();
    });
}

void DesktopBillingService::mapProduct(const std::string& productId, const std::optional<std::string>&,
                                       const std::string&, const std::string& type) {
    // The last mapping counts: mapping a product again with another type takes it out of the set.
    // The set is read when a purchase answer arrives, not when the purchase is asked for.
    if (type == CONSUMABLE) consumable_.insert(productId);
    else consumable_.erase(productId);
}

void DesktopBillingService::getProductsDetails(const std::string& productIds) {
    if (baseUrl_.empty()) {
        later([this] { dispatchEventWith(PRODUCTS_FAILED, false, std::string(NOT_SUPPORTED)); });
        return;
    }
    Value ids = Value::makeList();
    size_t start = 0;
    // Empty entries are skipped, so "a,,b" sends a and b. Blanks around an id are kept as part of
    // it.
    while (start <= productIds.size()) {
        const size_t comma = productIds.find(',', start);
        const std::string id = productIds.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) ids.push(Value(id));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const auto body = Value::makeMap({{"products", ids}}).toJsonText().value_or("{}");
    post("details", body, REQUEST_TIME_LIMIT_MS, [this](const Answer& a) {
        if (!a.ok) {
            traceWarning(kBillingTrace, a.failure);
            dispatchEventWith(PRODUCTS_FAILED, false, a.failure);
            return;
        }
        const Value list = Value::fromJsonText(a.body)->get("products");
        // No list gives an event without data, whereas an empty list gives an event with an empty
        // vector; listeners can tell the two apart.
        if (!list.isList()) {
            dispatchEventWith(PRODUCTS_LOADED);
        } else {
            std::vector<BillingProduct> products;
            for (const auto& p : *list.list()) {
                if (!p.isMap()) continue;
                products.push_back({textOf(p.get("product_id")), textOf(p.get("price")), textOf(p.get("details"))});
            }
            dispatchEventWith(PRODUCTS_LOADED, false, std::move(products));
        }
    });
    // Sent right away, without waiting for the details, so the two answers may arrive in either
    // order.
    askLostPurchases();
}

void DesktopBillingService::purchase(const std::string& productId, const std::string& developerPayload) {
    if (baseUrl_.empty()) {
        later([this] {
            dispatchEventWith(PURCHASE_FAILED, false, BillingFailure{std::nullopt, std::string(NOT_SUPPORTED)});
        });
        return;
    }
    const auto body = Value::makeMap({{"account", Value(account_)},
                                      {"product_id", Value(productId)},
                                      {"developer_payload", Value(developerPayload)}})
                          .toJsonText()
                          .value_or("{}");
    post("purchase", body, PURCHASE_TIME_LIMIT_MS, [this, productId](const Answer& a) {
        if (!a.ok) {
            traceWarning(kBillingTrace, a.failure);
            // A purchase that the sandbox never answered may still have been made: it comes
            // back as a lost purchase when the store has it.
            dispatchEventWith(PURCHASE_FAILED, false, BillingFailure{std::nullopt, std::string(NO_ANSWER)});
            return;
        }
        const Value answer = *Value::fromJsonText(a.body);
        const auto record = recordOfValue(answer.get("purchase"));
        // Without a valid "purchase" the answer is a refusal. It may still carry a "record" of the
        // purchase concerned and a message; either can be absent, and a message that is not a
        // string is ignored.
        if (!record) {
            BillingFailure failure;
            failure.record = recordOfValue(answer.get("record"));
            const Value& message = answer.get("error").get("message");
            if (message.isString()) failure.message = *message.stringPtr();
            dispatchEventWith(PURCHASE_FAILED, false, failure);
            return;
        }
        // Decided by the product id in the store's record, not by the id that was asked for.
        if (!isConsumable(record->productId)) {
            dispatchEventWith(PURCHASE_SUCCEEDED, false, *record);
            return;
        }
        // Success waits for the consume answer; if that fails, the listener gets the failure
        // together with the record. The record is copied into the callback because the local one
        // is gone when the answer comes.
        consume(*record, [this, record = *record](bool consumed) {
            if (consumed) dispatchEventWith(PURCHASE_SUCCEEDED, false, record);
            else dispatchEventWith(PURCHASE_FAILED, false, BillingFailure{record, std::string(NOT_CONSUMED)});
        });
    });
}

void DesktopBillingService::consume(const BillingPurchase& record, std::function<void(bool consumed)> done) {
    const auto body =
        Value::makeMap({{"account", Value(account_)}, {"token", Value(record.token)}}).toJsonText().value_or("{}");
    post("consume", body, REQUEST_TIME_LIMIT_MS, [done = std::move(done)](const Answer& a) {
        if (!a.ok) traceWarning(kBillingTrace, a.failure);
        // A failed request counts as not consumed, and testing ok first keeps its body from being
        // parsed.
        done(a.ok && Value::fromJsonText(a.body)->get("consumed").asBool());
    });
}

void DesktopBillingService::askLostPurchases() {
    // One list request at a time: if set-up and a product request both asked, the same purchase
    // could be listed twice and consumed twice.
    if (baseUrl_.empty() || lostAsked_) return;
    lostAsked_ = true;
    const auto body = Value::makeMap({{"account", Value(account_)}}).toJsonText().value_or("{}");
    post("lost", body, REQUEST_TIME_LIMIT_MS, [this](const Answer& a) {
        // Cleared before the failure test, so that after a failed request the next call can ask
        // again. The flag covers the list request, not the consume requests that follow from it.
        lostAsked_ = false;
        if (!a.ok) {
            traceWarning(kBillingTrace, a.failure);
            return;
        }
        const Value list = Value::fromJsonText(a.body)->get("purchases");
        if (!list.isList()) return;
        for (const auto& p : *list.list()) {
            const auto record = recordOfValue(p);
            if (!record) continue;
            consume(*record, [this, record = *record](bool consumed) {
                // A purchase that was not consumed raises no event here; it can be reported after
                // a later request if the store still lists it.
                if (consumed) dispatchEventWith(LOST_PURCHASE_CONSUMED, false, record);
            });
        }
    });
}

}  // namespace rt

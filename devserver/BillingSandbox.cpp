/*
 * Plays a store's billing in memory: handle() parses a request, picks the operation by name and
 * answers in JSON. A purchase first takes the next scripted step, if one waits, and may then add
 * an order to orders_. Consumption, the lost purchases, raiseLost() and check() all work on that
 * map afterwards. An order's consumed, held and credited marks are kept apart, so crediting a
 * receipt does not consume its purchase.
 */
#include "devserver/BillingSandbox.h"

#include <cmath>
#include <cstdio>

#include "devserver/Md5.h"
#include "devserver/RequestFields.h"
#include "runtime/core/Trace.h"

namespace devserver {

namespace {

using json = nlohmann::json;

// Reads a member as text whether it came as a string or a number, so an id of 12 matches "12".
// Anything else, a missing member included, becomes empty text, which spares the callers their own
// type checks.
std::string scalarText(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

// An account or token as the sandbox keeps it: printable, no blanks, not too long.
BillingSandbox::Reply bad(const std::string& why) { return {400, json{{"error", {{"message", why}}}}}; }

// A store's refusal keeps status 200 and carries its message in the body, which sets it apart from
// a malformed request, answered by bad() with 400.
BillingSandbox::Reply failure(const std::string& message) { return {200, json{{"error", {{"message", message}}}}}; }

}  // namespace

// Both arguments are kept as references, so the fixtures and the clock must outlive the sandbox.
BillingSandbox::BillingSandbox(const Fixtures& fixtures, const rt::Clock& clock) : fixtures_(fixtures), clock_(clock) {}

// The receipt as a client sees it. check() later compares its order_id, product_id and token with
// the stored order; the account and the sandbox's own marks stay out of it.
json BillingSandbox::recordOf(const Order& o) {
    return json{{"order_id", o.orderId},     {"package_name", PACKAGE},
                {"product_id", o.productId}, {"purchase_time", o.purchaseTime},
                {"purchase_state", 0},       {"developer_payload", o.payload},
                {"token", o.token}};
}

BillingSandbox::Reply BillingSandbox::handle(const std::string& operation, const std::string& body) {
    // Parsing without exceptions: broken text comes back as a discarded value. The test comes
    // before the choice of operation, so even "setup" and "raise_lost" need at least "{}" as their
    // body.
    const json request = json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object()) return bad("the body is not a JSON object");
    if (operation == "setup") return {200, json{{"store", STORE}}};
    if (operation == "details") return details(request);
    if (operation == "purchase") return purchase(request);
    if (operation == "consume") return consume(request);
    if (operation == "lost") return lost(request);
    if (operation == "script") return scriptRequest(request);
    if (operation == "raise_lost") return {200, json{{"raised", raiseLost()}}};
    return {404, json{{"error", {{"message", "unknown operation"}}}}};
}

// Looks through the "coins" list, then "wheel", and returns the first item with that id, or null
// when the catalogue lacks it or has no such lists.
const json* BillingSandbox::product(const std::string& productId) const {
    const json& shop = fixtures_.get("shop");
    if (!shop.is_object() || !shop.contains("items")) return nullptr;
    const json& lists = shop["items"];
    for (const char* list : {"coins", "wheel"}) {
        if (!lists.is_object() || !lists.contains(list)) continue;
        const json& items = lists[list];
        if (!items.is_array()) continue;
        for (const auto& item : items)
            if (scalarText(item, "id") == productId) return &item;
    }
    return nullptr;
}

BillingSandbox::Reply BillingSandbox::details(const json& request) const {
    const auto it = request.find("products");
    if (it == request.end() || !it->is_array()) return bad("\"products\" is not a list");
    json products = json::array();
    for (const auto& id : *it) {
        if (!id.is_string()) continue;
        const json* item = product(id.get<std::string>());
        if (item == nullptr) continue;  // a store lists only the products it sells
        const double price = item->value("price", 0.0);
        // Rounding matters because a price such as 4.99 has no exact binary form; truncation could
        // lose a micro, while llround gives 4990000.
        const auto micros = static_cast<int64_t>(std::llround(price * 1e6));
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "$%.2f", price);
        const json details = {{"productId", id},
                              {"type", "inapp"},
                              {"price", formatted},
                              {"price_amount_micros", micros},
                              {"price_currency_code", "USD"},
                              {"title", scalarText(*item, "name")}};
        // The details travel as JSON text inside the JSON reply, so a client has to parse them a
        // second time.
        products.push_back(json{{"product_id", id}, {"price", formatted}, {"details", details.dump()}});
    }
    return {200, json{{"products", products}}};
}

BillingSandbox::Order& BillingSandbox::makeOrder(const std::string& account, const std::string& productId,
                                                 const std::string& payload) {
    Order o;
    o.orderId = "GPA.SANDBOX-" + std::to_string(nextOrder_);
    // The token hashes the order's number with the account, so it must be made before nextOrder_
    // moves on and is the same for the same sequence of purchases.
    o.token = md5Hex("sandbox-token|" + o.orderId + "|" + account);
    ++nextOrder_;
    o.account = account;
    o.productId = productId;
    o.payload = payload;
    o.purchaseTime = static_cast<int64_t>(clock_.wallMs());
    // Returns the order stored in the map, not the local copy, so that purchase() can still mark
    // it as held.
    return orders_[o.orderId] = o;
}

BillingSandbox::Reply BillingSandbox::purchase(const json& request) {
    const std::string account = scalarText(request, "account");
    const std::string productId = scalarText(request, "product_id");
    const std::string payload = scalarText(request, "developer_payload");
    if (!cleanId(account)) return bad("no usable \"account\"");
    Script step;
    // A step is used up even when the product turns out to be unknown, but not when the account is
    // unusable. With no step waiting, the default Script means an ordinary Buy.
    if (!scripts_.empty()) {
        step = scripts_.front();
        scripts_.pop_front();
    }
    switch (step.outcome) {
        case Outcome::Cancel: return failure(step.message.empty() ? CANCEL_MESSAGE : step.message);
        case Outcome::Fail: return failure(step.message.empty() ? FAIL_MESSAGE : step.message);
        // The third value sets the reply's silent flag; no order is made.
        case Outcome::Silence: return {200, json(), true};
        case Outcome::Buy:
        case Outcome::Mismatch:
        case Outcome::Lost: break;
    }
    if (product(productId) == nullptr) return failure(UNKNOWN_PRODUCT);
    // The store gives back whatever payload it holds; a mismatch stands for a forged record.
    Order& order =
        makeOrder(account, productId, step.outcome == Outcome::Mismatch ? md5Hex("not " + payload) : payload);
    rt::traceInfo("devserver", "billing: order " + order.orderId + " of " + productId);
    // The order exists although the client is told of an error. While held it stays out of lost()
    // until raiseLost() frees it.
    if (step.outcome == Outcome::Lost) {
        order.held = true;
        return {200, json{{"error", {{"message", step.message.empty() ? LOST_MESSAGE : step.message}}}}};
    }
    return {200, json{{"purchase", recordOf(order)}}};
}

BillingSandbox::Reply BillingSandbox::consume(const json& request) {
    const std::string account = scalarText(request, "account");
    const std::string token = scalarText(request, "token");
    // Orders are keyed by order id, so finding one by its token takes a scan. Token and account
    // must both match; a token sent by another account is answered as unknown.
    for (auto& [id, order] : orders_) {
        if (order.token != token || order.account != account) continue;
        if (order.consumed) return failure("The purchase was consumed already.");
        order.consumed = true;
        order.held = false;
        return {200, json{{"consumed", true}}};
    }
    return failure("Unknown purchase token.");
}

BillingSandbox::Reply BillingSandbox::lost(const json& request) const {
    const std::string account = scalarText(request, "account");
    json purchases = json::array();
    // The map sorts ids as text, so order 10 is listed before order 2.
    for (const auto& [id, order] : orders_)
        if (order.account == account && !order.consumed && !order.held) purchases.push_back(recordOf(order));
    return {200, json{{"purchases", purchases}}};
}

BillingSandbox::Reply BillingSandbox::scriptRequest(const json& request) {
    static const std::map<std::string, Outcome> kOutcomes = {
        {"buy", Outcome::Buy},         {"cancel", Outcome::Cancel},     {"fail", Outcome::Fail},
        {"silence", Outcome::Silence}, {"mismatch", Outcome::Mismatch}, {"lost", Outcome::Lost}};
    const auto it = kOutcomes.find(scalarText(request, "outcome"));
    if (it == kOutcomes.end()) return bad("\"outcome\" is none of buy, cancel, fail, silence, mismatch, lost");
    script({it->second, scalarText(request, "message")});
    // The count includes the step just added and those still waiting before it.
    return {200, json{{"scripted", scripts_.size()}}};
}

// Frees the held orders of every account at once. Consumed orders have lost their held mark
// already and are not counted, and a second call straight after returns 0.
size_t BillingSandbox::raiseLost() {
    size_t n = 0;
    for (auto& [id, order] : orders_) {
        if (!order.held) continue;
        order.held = false;
        ++n;
    }
    return n;
}

// The first matching call also records the user, so it is not a mere query. If user 7 gets Credit,
// the same receipt gives user 7 AlreadyCredited and user 8 Refused. The checks before that leave
// the order unchanged, and why may be null.
BillingSandbox::Verdict BillingSandbox::check(const json& receipt, const std::string& account,
                                              const std::string& userId, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return Verdict::Refused;
    };
    const auto it = orders_.find(scalarText(receipt, "order_id"));
    if (it == orders_.end()) return refuse("unknown order");
    Order& order = it->second;
    if (order.productId != scalarText(receipt, "product_id") || order.token != scalarText(receipt, "token"))
        return refuse("the receipt does not match its order");
    if (order.account != account) return refuse("the order belongs to another store account");
    if (!order.creditedTo.empty()) {
        return order.creditedTo == userId ? Verdict::AlreadyCredited : refuse("the order was used by another user");
    }
    order.creditedTo = userId;
    return Verdict::Credit;
}

}  // namespace devserver

#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "devserver/Fixtures.h"
#include "runtime/core/Clock.h"

namespace devserver {

// A store's billing as a developer sandbox: the products of the catalogue with their prices,
// purchases that make real orders, consumption, and the purchases an account has not consumed
// (lost purchases). Its protocol is JSON over HTTP under "/billing/" (see the README). The next
// purchases can be scripted: cancelled, failed with a message, never answered, answered with a
// payload that is not the one asked for, or left unconsumed and held back until it is raised
// as a lost purchase. The application server asks it whether a receipt names a real order.
class BillingSandbox {
public:
    static constexpr const char* STORE = "com.google.play";
    static constexpr const char* PACKAGE = "com.tolvane.slots";
    static constexpr const char* CANCEL_MESSAGE = "User canceled the purchase.";
    static constexpr const char* FAIL_MESSAGE = "The payment was declined.";
    static constexpr const char* LOST_MESSAGE = "The purchase has not completed yet.";
    static constexpr const char* UNKNOWN_PRODUCT = "Item unavailable.";

    enum class Outcome { Buy, Cancel, Fail, Silence, Mismatch, Lost };
    struct Script {
        Outcome outcome = Outcome::Buy;
        std::string message;  // the failure's message; empty: the default one
    };
    struct Order {
        std::string orderId;
        std::string account;
        std::string productId;
        std::string payload;  // as given back with the purchase
        std::string token;
        int64_t purchaseTime = 0;
        bool consumed = false;
        bool held = false;       // unconsumed and kept out of the lost purchases until raised
        std::string creditedTo;  // the user whose credit it raised; empty: none yet
    };
    struct Reply {
        int status = 200;
        nlohmann::json body;
        bool silent = false;  // no answer at all
    };
    enum class Verdict { Credit, AlreadyCredited, Refused };

    BillingSandbox(const Fixtures& fixtures, const rt::Clock& clock);

    // One request: the operation is the path's last part, the body its JSON text.
    Reply handle(const std::string& operation, const std::string& body);

    // The outcome of the next purchase not yet scripted (in order).
    void script(Script step) { scripts_.push_back(std::move(step)); }
    size_t pendingScripts() const { return scripts_.size(); }
    // Held purchases join the lost purchases; the number raised.
    size_t raiseLost();

    // Whether a receipt names an order of this account, and whose credit it raised: a new one
    // is credited to the user now, the same user again gets AlreadyCredited, anything else
    // (unknown order, other product or token, other account or user) is refused with why.
    Verdict check(const nlohmann::json& receipt, const std::string& account, const std::string& userId,
                  std::string* why = nullptr);

    const std::map<std::string, Order>& orders() const { return orders_; }
    static nlohmann::json recordOf(const Order& order);

private:
    Reply details(const nlohmann::json& request) const;
    Reply purchase(const nlohmann::json& request);
    Reply consume(const nlohmann::json& request);
    Reply lost(const nlohmann::json& request) const;
    Reply scriptRequest(const nlohmann::json& request);
    const nlohmann::json* product(const std::string& productId) const;
    Order& makeOrder(const std::string& account, const std::string& productId, const std::string& payload);

    const Fixtures& fixtures_;
    const rt::Clock& clock_;
    std::deque<Script> scripts_;
    std::map<std::string, Order> orders_;
    uint64_t nextOrder_ = 1;
};

}  // namespace devserver

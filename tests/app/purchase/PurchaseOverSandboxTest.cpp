// The purchase interface over the desktop billing and the dev server's billing sandbox, on
// loopback: every outcome the sandbox can be scripted to give reaches the interface as the
// event the shop expects, and nothing succeeds that the sandbox did not sell.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/purchase/AndroidPurchaseApi.h"
#include "app/purchase/PurchaseEvent.h"
#include "devserver/DevServer.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/crypto/Base64.h"
#include "runtime/services/BillingService.h"
#include "runtime/value/Value.h"
#include "tests/app/purchase/Heard.h"
#include "tests/support/Pump.h"

namespace {

using app::AndroidPurchaseApi;
using app::PurchaseEvent;
using Outcome = devserver::BillingSandbox::Outcome;

// 32 letters and digits, as the interface requires. With an unusable key the purchases would fail
// before they reached the sandbox.
constexpr const char* kSandboxKey = "Zz0123456789abcdefghijABCDEFGHIJ";
// Given to the desktop billing and read back from the sandbox's order, which shows that the
// account travels with the purchase.
constexpr const char* kAccount = "device-7";

using purchasetest::Heard;

// Server and client share one event loop, so pumping it moves both sides. The network traffic is
// real, but time passes only when a test advances the clock.
class PurchaseOverSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::DevServerOptions options;
        options.vendorSecret = "0123456789abcdef0123456789abcdef";
        server = std::make_unique<devserver::DevServer>(loop, options);
        std::string error;
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a server.
        ASSERT_TRUE(server->start(&error)) << error;
    }
    // Can be called again within a test: the new billing and interface then replace the old ones,
    // and the new listeners write to the same list.
    void make(const std::string& url) {
        billing = std::make_shared<rt::DesktopBillingService>(&loop, url, kAccount);
        api = std::make_unique<AndroidPurchaseApi>(billing, loop, kSandboxKey);
        for (const char* type : {PurchaseEvent::PRODUCT_DETAILS_LOADED, PurchaseEvent::PURCHASE_SUCCEEDED,
                                 PurchaseEvent::PURCHASE_CANCELLED, PurchaseEvent::PRODUCT_DETAILS_FAILED,
                                 PurchaseEvent::PURCHASE_FAILED, PurchaseEvent::LOST_PURCHASE_CONSUMED})
            api->addEventListener(type, [this](rt::Event& e) {
                auto* pe = dynamic_cast<PurchaseEvent*>(&e);
                heard.push_back({e.type, pe ? pe->getTextData() : std::nullopt});
            });
    }
    void ready() {
        make(server->billingBaseUrl());
        // The set-up travels over the network here, so it is finished only after some turns of the
        // loop, not when make() returns.
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return api->isInit(); }));
    }
    bool waitHeard(size_t n) {
        // n counts from the last time the list was cleared, not from the last wait. The second
        // event of a test is awaited with 2.
        return testsupport::pumpUntil(loop, [&] { return heard.size() >= n; });
    }

    // Destruction runs upwards from the last member: the interface goes before the billing it
    // uses, and the loop outlives everything that was built on it.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<rt::DesktopBillingService> billing;
    std::unique_ptr<AndroidPurchaseApi> api;
    std::vector<Heard> heard;
};

TEST_F(PurchaseOverSandboxTest, SetUpDetailsAndAPurchaseThatIsConsumed) {
    ready();
    EXPECT_EQ(api->getStoreName(), "google");
    // The sandbox does not know the id "nothing". It is left out of the answer, so three requested
    // ids give two products and no failure.
    api->loadProductDetails({"tolvane.coins_1", "tolvane.coins_4", "nothing"});
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(heard[0].type, PurchaseEvent::PRODUCT_DETAILS_LOADED);
    const auto products = api->getValidProducts();
    ASSERT_TRUE(products && products->size() == 2u);
    EXPECT_EQ((*products)[0].localizedPrice, "$0.99");
    EXPECT_EQ((*products)[0].price, "0.99");
    EXPECT_EQ((*products)[1].price, "19.99");
    EXPECT_EQ((*products)[1].currency, "USD");

    api->purchaseProduct("tolvane.coins_4");
    ASSERT_TRUE(waitHeard(2));
    ASSERT_EQ(heard[1].type, PurchaseEvent::PURCHASE_SUCCEEDED);
    const auto receipt = rt::Value::fromJsonText(rt::Base64::decodeText(*heard[1].text).value_or(""));
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->get("product_id").asString(), "tolvane.coins_4");
    EXPECT_EQ(receipt->get("developer_payload").asString(), api->payloadFor("tolvane.coins_4"));
    // The lookup throws for an unknown id, so the receipt has to name an order that the sandbox
    // really recorded.
    const auto& order = server->billing().orders().at(receipt->get("order_id").asString());
    // The order is already consumed by the time the success is heard.
    EXPECT_TRUE(order.consumed);
    EXPECT_EQ(order.account, kAccount);
}

TEST_F(PurchaseOverSandboxTest, ScriptedOutcomesBecomeTheShopsEvents) {
    ready();
    struct Case {
        const char* name;
        Outcome outcome;
        std::string message;
        const char* type;
        std::optional<std::string> text;
    };
    // A mismatched payload fails without a text, because the sandbox did sell something and sent
    // no error. A purchase left unconsumed fails with the sandbox's own message, and its order
    // stays held for the second half of this test.
    const std::vector<Case> cases = {
        {"cancel", Outcome::Cancel, "", PurchaseEvent::PURCHASE_CANCELLED, std::nullopt},
        {"failure with a message", Outcome::Fail, "Card declined", PurchaseEvent::PURCHASE_FAILED, "Card declined"},
        {"payload of something else", Outcome::Mismatch, "", PurchaseEvent::PURCHASE_FAILED, std::nullopt},
        {"left unconsumed", Outcome::Lost, "", PurchaseEvent::PURCHASE_FAILED,
         std::string(devserver::BillingSandbox::LOST_MESSAGE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // The outcome is set before the purchase it is meant for, and each case scripts its own.
        server->billing().script({c.outcome, c.message});
        api->purchaseProduct("tolvane.coins_2");
        ASSERT_TRUE(waitHeard(1));
        EXPECT_EQ(heard[0].type, c.type);
        EXPECT_EQ(heard[0].text, c.text);
    }

    // The held purchase, raised later, arrives with the next product request as a lost
    // purchase: consumed and passed on as plain JSON.
    heard.clear();
    // One order is raised: the unconsumed one. The mismatched order is not among them.
    EXPECT_EQ(server->billing().raiseLost(), 1u);
    api->loadProductDetails({"tolvane.coins_2"});
    // Waits for the type and not for a count, because the answer to the product request is heard
    // in the same list and may come first.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] {
        for (const auto& h : heard)
            if (h.type == PurchaseEvent::LOST_PURCHASE_CONSUMED) return true;
        return false;
    }));
    for (const auto& h : heard) {
        if (h.type != PurchaseEvent::LOST_PURCHASE_CONSUMED) continue;
        const auto receipt = rt::Value::fromJsonText(*h.text);
        ASSERT_TRUE(receipt.has_value()) << *h.text;
        EXPECT_EQ(receipt->get("product_id").asString(), "tolvane.coins_2");
        EXPECT_TRUE(server->billing().orders().at(receipt->get("order_id").asString()).consumed);
    }
    // The mismatched order was consumed too, but nothing ever passed it on.
    size_t lostEvents = 0;
    // Counted over the whole list, since the wait above stops at the first match and would not
    // notice a second one.
    for (const auto& h : heard)
        if (h.type == PurchaseEvent::LOST_PURCHASE_CONSUMED) ++lostEvents;
    EXPECT_EQ(lostEvents, 1u);
}

TEST_F(PurchaseOverSandboxTest, APurchaseTheSandboxNeverAnswersFailsAfterItsTimeLimit) {
    ready();
    server->billing().script({Outcome::Silence, ""});
    api->purchaseProduct("tolvane.coins_1");
    // The clock is moved only after the sandbox has the request. That way the purchase is known to
    // be under way and not still waiting to be sent.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return server->count("billing_purchase") == 1; }));
    // Stops one second short of the limit, where nothing may be heard yet. The next step of 2000
    // ms ends one second past it.
    loop.advance(rt::DesktopBillingService::PURCHASE_TIME_LIMIT_MS - 1000);
    loop.poll();
    EXPECT_TRUE(heard.empty());
    loop.advance(2000);
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
    EXPECT_EQ(heard[0].text, rt::DesktopBillingService::NO_ANSWER);
}

TEST_F(PurchaseOverSandboxTest, WithoutASandboxTheSetUpFailsAndPurchasesFail) {
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {{"no address", ""}, {"nothing listening", "http://127.0.0.1:1/billing/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        make(c.url);
        // A cleared started flag says only that the attempt is over. The check of isInit() below
        // tells that it ended in failure.
        ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return !api->isStartInit(); }));
        EXPECT_FALSE(api->isInit());
        api->purchaseProduct("tolvane.coins_1");
        ASSERT_TRUE(waitHeard(1));
        EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
    }
    // The server was running all along, so an empty order list shows that neither purchase reached
    // it by some other way.
    EXPECT_TRUE(server->billing().orders().empty());
}

}  // namespace

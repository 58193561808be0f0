// The shop controller against a recording lobby, purchase interface and origin window: the
// purchase states, the receipt queue in the local store, uploads and their replies, the resend
// chain, product details and the countdown text.
#include "app/controller/ShopController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/domain/ShopData.h"
#include "app/purchase/PurchaseEvent.h"
#include "runtime/crypto/Base64.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/app/controller/ShopFakes.h"
#include "tests/support/RecordingAnalyticsService.h"

namespace {

using namespace shoptest;
using app::IPurchaseOrigin;
using app::PurchaseEvent;
using app::ShopController;
using nlohmann::json;

// The tests play the parts around ShopController by hand: makePurchase asks the fake store, raise
// gives the store's outcome, the controller queues the receipt under the user's id and posts it
// through the host, and reply or onNoReply ends that upload. Nothing moves on by itself, so the
// state can be checked between two steps. The queue lives in LocalDataManager, where tests also
// write it directly, and the clock decides when a resend may start. View, tracker, analytics and
// window record the effects.
class ShopControllerTest : public servertest::ServerTest {
protected:
    void SetUp() override {
        servertest::ServerTest::SetUp();
        analytics = std::make_shared<testsupport::RecordingAnalyticsService>();
        app::GoogleAnalytics::setService(analytics);
        app::GoogleAnalytics::setId("UA-TEST");
        host.shop = shopOf(catalogue());
        shop = std::make_unique<ShopController>(host, view, &store, &tracker, clock);
    }
    void TearDown() override {
        // The controller goes first, while the analytics service and the harness it works with are
        // still in place.
        shop.reset();
        // The service and the id are global, so they are cleared here to keep this recorder out of
        // later tests.
        app::GoogleAnalytics::setService(nullptr);
        app::GoogleAnalytics::setId("");
        servertest::ServerTest::TearDown();
    }
    // queueOf is static and reads the store rather than a controller's memory, so what it returns
    // is what has been saved.
    std::vector<std::string> queue(const std::string& user = "u1") const { return ShopController::queueOf(user); }
    // The application starts again on the same storage: the queue is read from the file.
    void restartStore() {
        app::LocalDataManager::resetForTests();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage));
        app::LocalDataManager::init();
    }
    std::string storeFileBytes() const {
        std::string all;
        // The bytes of all files are joined, so a search for a receipt needs no knowledge of which
        // file holds the queue.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(storage)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    // A purchase from the origin that the store confirms with the receipt.
    void bought(const std::string& productId, const std::string& order, IPurchaseOrigin* origin, bool sale = false) {
        shop->makePurchase(productId, origin, sale);
        store.raise(PurchaseEvent::PURCHASE_SUCCEEDED, receiptOf(productId, order));
    }

    lobbytest::RecordingView view;
    lobbytest::FakeTracker tracker;
    FakeHost host;
    FakeStore store;
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics;
    std::unique_ptr<ShopController> shop;
};

// Hours run on past a day and past two digits: 90000 is 25 times 3600, so it gives "25:00:00".
// Zero and negative times give the unpadded "0:0:0". The largest value leaves 847 seconds after
// 596523 hours, which is 14:07.
TEST(ShopControllerTime, CountdownText) {
    struct Case {
        int32_t seconds;
        const char* text;
    } cases[] = {{5, "00:00:05"},       {3661, "01:01:01"},         {86399, "23:59:59"}, {90000, "25:00:00"},
                 {360000, "100:00:00"}, {59, "00:00:59"},           {60, "00:01:00"},    {0, "0:0:0"},
                 {-5, "0:0:0"},         {INT32_MAX, "596523:14:07"}};
    for (const auto& c : cases) EXPECT_EQ(ShopController::timeToString(c.seconds), c.text) << c.seconds;
}

TEST_F(ShopControllerTest, ASecondPurchaseWhileInTheStoreDoesNothing) {
    FakeOrigin window(IPurchaseOrigin::Kind::COIN_SHOP);
    shop->makePurchase("c1", &window, false);
    // The first purchase is still open, so this call must not reach the store, open a second
    // window or replace the item remembered as the last one.
    shop->makePurchase("c2", &window, false);
    EXPECT_EQ(store.purchases, (std::vector<std::string>{"c1"}));
    EXPECT_EQ(view.count("showSynchronizationWindow"), 1u);
    EXPECT_TRUE(shop->isStartPurchase());
    ASSERT_NE(shop->getLastShopItem(), nullptr);
    EXPECT_EQ(shop->getLastShopItem()->getId(), "c1");
}

TEST_F(ShopControllerTest, StoreOutcomesThatEndThePurchase) {
    struct Case {
        const char* name;
        IPurchaseOrigin::Kind kind;
        bool sale;
        const char* event;
        // No text and an empty text are separate cases, but both must show the fallback message.
        std::optional<std::string> text;
        std::vector<std::string> failures;
        // A cancel is counted for the coin shop, and once more when it was a sale. The wheel's
        // cancel counts nothing, even on sale; its window is told to stop instead.
        std::vector<std::string> actions;
        std::vector<std::string> windowCalls;
    };
    const std::string fallback = "Purchase error happened.";
    const std::vector<Case> cases = {
        {"cancel",
         IPurchaseOrigin::Kind::COIN_SHOP,
         false,
         PurchaseEvent::PURCHASE_CANCELLED,
         std::nullopt,
         {},
         {"buy_cancel_btn_click"},
         {}},
        {"cancel on sale",
         IPurchaseOrigin::Kind::COIN_SHOP,
         true,
         PurchaseEvent::PURCHASE_CANCELLED,
         std::nullopt,
         {},
         {"buy_cancel_btn_click", "buy_sale_cancel_btn_click"},
         {}},
        {"wheel cancel",
         IPurchaseOrigin::Kind::WHEEL,
         true,
         PurchaseEvent::PURCHASE_CANCELLED,
         std::nullopt,
         {},
         {},
         {"stop 01"}},
        {"failure with a message",
         IPurchaseOrigin::Kind::LOW_CREDIT,
         false,
         PurchaseEvent::PURCHASE_FAILED,
         "Card declined",
         {"Card declined"},
         {},
         {}},
        {"failure without a message",
         IPurchaseOrigin::Kind::COIN_SHOP,
         false,
         PurchaseEvent::PURCHASE_FAILED,
         std::nullopt,
         {fallback},
         {},
         {}},
        {"failure with an empty message",
         IPurchaseOrigin::Kind::COIN_SHOP,
         false,
         PurchaseEvent::PURCHASE_FAILED,
         "",
         {fallback},
         {},
         {}},
        {"wheel failure",
         IPurchaseOrigin::Kind::WHEEL,
         false,
         PurchaseEvent::PURCHASE_FAILED,
         std::nullopt,
         {fallback},
         {},
         {"stop 01"}},
    };
    // One controller goes through all the cases, so each outcome must leave it ready to start the
    // next purchase. The recorders pile up their entries and are emptied first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOrigin window(c.kind);
        view.calls.clear();
        host.failures.clear();
        analytics->sent.clear();
        shop->makePurchase("c2", &window, c.sale);
        // The buying mark is raised for the wheel alone, and already while the store is being
        // asked.
        EXPECT_EQ(shop->isViewBuyProcess(), c.kind == IPurchaseOrigin::Kind::WHEEL);
        store.raise(c.event, c.text);
        EXPECT_FALSE(shop->isStartPurchase());
        EXPECT_FALSE(shop->isViewBuyProcess());
        EXPECT_EQ(view.only({"showSynchronizationWindow", "closeSynchronizationWindow"}),
                  (std::vector<std::string>{"showSynchronizationWindow PURCHASE", "closeSynchronizationWindow"}));
        EXPECT_EQ(host.failures, c.failures);
        EXPECT_EQ(analytics->eventActions(), c.actions);
        EXPECT_EQ(window.calls, c.windowCalls);
        // The window is forgotten: a lost purchase confirmed now is nobody's.
        store.raise(PurchaseEvent::LOST_PURCHASE_CONSUMED, json{{"order_id", "L"}, {"product_id", "c2"}}.dump());
        // The lost purchase adds an upload in each case, so the one to answer is the last in the
        // list. Even a confirming reply must not reach the window or count as a success.
        host.reply(host.sent.size() - 1, R"({"complete":true,"user":{}})");
        EXPECT_EQ(host.successes, 0);
        EXPECT_EQ(window.calls, c.windowCalls);
    }
}

TEST_F(ShopControllerTest, ConfirmedPurchaseFromTheCoinShop) {
    FakeOrigin window(IPurchaseOrigin::Kind::COIN_SHOP);
    // The details must be loaded before the purchase: they give the tracker its currency and later
    // supply the localized price of the product bought.
    store.products = std::vector<app::StoreProduct>{{"c2", "$4.99", "4.99", "USD"}};
    store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_EQ(tracker.currencies, (std::vector<std::string>{"USD"}));
    const std::string receipt = receiptOf("c2", "A");
    shop->makePurchase("c2", &window, true);
    store.raise(PurchaseEvent::PURCHASE_SUCCEEDED, receipt);

    // Queued before it is posted, and the queue is in the store file, not in plain text.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].receipt, receipt);
    EXPECT_FALSE(host.sent[0].retry);
    EXPECT_EQ(queue(), (std::vector<std::string>{receipt}));
    EXPECT_TRUE(shop->isServerGetData());
    // The time of the upload is kept in whole seconds, and a value other than 0 marks that a
    // receipt is still unsettled.
    EXPECT_EQ(shop->getLastTime(), static_cast<int32_t>(clock.wallMs() / 1000));
    EXPECT_EQ(analytics->eventActions(),
              (std::vector<std::string>{"buy_confirm_btn_click", "buy_sale_confirm_btn_click", "purchase_in_menu"}));
    // After a restart the queue comes from the file alone, which proves that the receipt was saved
    // and not just held in memory.
    restartStore();
    EXPECT_EQ(queue(), (std::vector<std::string>{receipt}));
    EXPECT_EQ(storeFileBytes().find(receipt), std::string::npos);
    // The store has finished, but the waiting window stays up until the server has answered.
    EXPECT_EQ(view.count("closeSynchronizationWindow"), 0u);

    host.reply(0, R"({"complete":true,"user":{"user_id":"u1","credit":1000}})");
    EXPECT_EQ(host.successes, 1);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"close"}));
    EXPECT_EQ(view.count("closeSynchronizationWindow"), 1u);
    EXPECT_TRUE(queue().empty());
    // The second restart shows that taking the receipt out was saved too; otherwise the next run
    // would send it again.
    restartStore();
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(shop->getLastTime(), 0);
    EXPECT_FALSE(shop->isServerGetData());
    EXPECT_EQ(tracker.events, (std::vector<std::pair<std::string, std::string>>{{"purchase", "4.99"}}));
    ASSERT_NE(shop->getLastShopProduct(), nullptr);
    EXPECT_EQ(shop->getLastShopProduct()->localizedPrice, "$4.99");
    EXPECT_TRUE(host.failures.empty());
}

// What settles a receipt is an object with a "complete" member, whatever its value: {"complete":0}
// is a refusal, yet the receipt leaves the queue. Replies without that member, texts that are no
// JSON and lists keep the receipt. To be confirmed, a reply needs both a true "complete" and a
// "user".
TEST_F(ShopControllerTest, RepliesThatSettleOrKeepTheReceipt) {
    const std::string serverText = "Purchase error happened. To contact the developers";
    struct Case {
        const char* name;
        IPurchaseOrigin::Kind kind;
        std::string reply;
        bool settled;
        bool confirmed;
        std::vector<std::string> windowCalls;
        std::vector<std::string> actions;  // after the confirmation events
    };
    const std::vector<Case> cases = {
        {"confirmed, coin shop",
         IPurchaseOrigin::Kind::COIN_SHOP,
         R"({"complete":true,"user":{}})",
         true,
         true,
         {"close"},
         {}},
        {"confirmed, low-credit window",
         IPurchaseOrigin::Kind::LOW_CREDIT,
         R"({"complete":true,"user":{}})",
         true,
         true,
         {"close"},
         {"purchase_in_no_money_win"}},
        {"confirmed, wheel",
         IPurchaseOrigin::Kind::WHEEL,
         R"({"complete":true,"user":{}})",
         true,
         true,
         {"confirm", "start"},
         {}},
        {"refused without user, low-credit window",
         IPurchaseOrigin::Kind::LOW_CREDIT,
         R"({"complete":true})",
         true,
         false,
         {},
         {}},
        {"refused, not complete",
         IPurchaseOrigin::Kind::COIN_SHOP,
         R"({"complete":false,"user":{}})",
         true,
         false,
         {},
         {}},
        {"refused, wheel", IPurchaseOrigin::Kind::WHEEL, R"({"complete":0})", true, false, {"confirm", "stop 01"}, {}},
        {"no complete member", IPurchaseOrigin::Kind::COIN_SHOP, R"({"error":"busy"})", false, false, {}, {}},
        {"not JSON", IPurchaseOrigin::Kind::COIN_SHOP, "<html>", false, false, {}, {}},
        {"a list", IPurchaseOrigin::Kind::COIN_SHOP, "[1]", false, false, {}, {}},
    };
    int order = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that do not settle leave their receipt behind, so the queue is emptied before each
        // one.
        app::LocalDataManager::save(app::LocalDataManager::KEY_PAYMENT_QUEUE, rt::Value("{}"));
        host.sent.clear();
        host.failures.clear();
        host.successes = 0;
        tracker.events.clear();
        FakeOrigin window(c.kind);
        // A new order number in each case makes its receipt differ from those of the cases before.
        const std::string receipt = receiptOf("c1", std::to_string(++order));
        bought("c1", std::to_string(order), &window);
        // Cleared after the purchase, so that what is compared below comes from the reply alone
        // and not from the confirmation.
        analytics->sent.clear();
        EXPECT_EQ(shop->isViewBuyProcess(), c.kind == IPurchaseOrigin::Kind::WHEEL);
        host.reply(0, c.reply);
        EXPECT_FALSE(shop->isViewBuyProcess());
        EXPECT_EQ(queue(), c.settled ? std::vector<std::string>{} : std::vector<std::string>{receipt});
        EXPECT_EQ(shop->getLastTime() == 0, c.settled);
        // A confirmed wheel purchase is shown by its own window, which gets "confirm" and "start",
        // so the host is not told of a success.
        EXPECT_EQ(host.successes, c.confirmed && c.kind != IPurchaseOrigin::Kind::WHEEL ? 1 : 0);
        EXPECT_EQ(window.calls, c.windowCalls);
        EXPECT_EQ(analytics->eventActions(), c.actions);
        EXPECT_EQ(tracker.events.size(), c.confirmed ? 1u : 0u);
        if (c.confirmed) {
            EXPECT_TRUE(host.failures.empty());
        } else {
            ASSERT_EQ(host.failures.size(), 1u);
            // rfind with position 0 tests whether the message begins with this text. The rest must
            // hold the user's id in place of the "%id" mark.
            EXPECT_EQ(host.failures[0].rfind(serverText, 0), 0u) << host.failures[0];
            EXPECT_NE(host.failures[0].find("u1"), std::string::npos);
            EXPECT_EQ(host.failures[0].find("%id"), std::string::npos);
        }
    }
}

TEST_F(ShopControllerTest, AnUploadWithoutAnyReplyEndsItsMarksAndKeepsTheReceipt) {
    FakeOrigin wheel(IPurchaseOrigin::Kind::WHEEL);
    bought("w1", "W", &wheel);
    EXPECT_TRUE(shop->isViewBuyProcess());
    view.calls.clear();
    // The upload ends without any answer, so it is unknown whether the server took the receipt.
    // The marks and the window are released, but the receipt and its time stay for a later resend.
    host.sent[0].onNoReply();
    EXPECT_FALSE(shop->isViewBuyProcess());
    EXPECT_FALSE(shop->isServerGetData());
    EXPECT_EQ(wheel.calls, (std::vector<std::string>{"confirm", "stop 01"}));
    EXPECT_EQ(view.count("closeSynchronizationWindow"), 1u);
    EXPECT_EQ(queue(), (std::vector<std::string>{receiptOf("w1", "W")}));
    EXPECT_GT(shop->getLastTime(), 0);
    // A new purchase can start.
    shop->makePurchase("c1", nullptr, false);
    EXPECT_EQ(store.purchases.back(), "c1");
}

TEST_F(ShopControllerTest, WithoutAStoreAPurchaseFailsAtOnce) {
    // A second controller on the same host and view, given no store. The waiting window is still
    // opened and closed again, and the wheel is told to stop, all within the one call.
    ShopController storeless(host, view, nullptr, &tracker, clock);
    FakeOrigin window(IPurchaseOrigin::Kind::WHEEL);
    storeless.makePurchase("c1", &window, false);
    EXPECT_FALSE(storeless.isStartPurchase());
    EXPECT_FALSE(storeless.isViewBuyProcess());
    EXPECT_EQ(host.failures, (std::vector<std::string>{"Purchase error happened."}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"stop 01"}));
    EXPECT_EQ(view.only({"showSynchronizationWindow", "closeSynchronizationWindow"}),
              (std::vector<std::string>{"showSynchronizationWindow PURCHASE", "closeSynchronizationWindow"}));
}

// No product details are loaded here, so the prices come from the catalogue. The second must be
// that of the spin, 1.99, and not a leftover of the coin pack bought before it.
TEST_F(ShopControllerTest, EachPurchaseReportsItsOwnPrice) {
    FakeOrigin coins(IPurchaseOrigin::Kind::COIN_SHOP);
    FakeOrigin wheel(IPurchaseOrigin::Kind::WHEEL);
    bought("c2", "1", &coins);
    host.reply(0, R"({"complete":true,"user":{}})");
    bought("w1", "2", &wheel);
    EXPECT_EQ(shop->getLastShopItem(), nullptr);  // a spin is no coin pack
    host.reply(1, R"({"complete":true,"user":{"wheel":true}})");
    EXPECT_EQ(tracker.events,
              (std::vector<std::pair<std::string, std::string>>{{"purchase", "4.99"}, {"purchase", "1.99"}}));
    EXPECT_EQ(wheel.calls, (std::vector<std::string>{"confirm", "start"}));
    // The reply says the user has a wheel, but the wheel window of this purchase is there to start
    // it, so the host need not refresh it.
    EXPECT_EQ(host.wheelRefreshes, 0);  // the wheel window has it
}

TEST_F(ShopControllerTest, LostPurchaseIsQueuedAndSentWithRetry) {
    const std::string plain = json{{"order_id", "L1"}, {"product_id", "w1"}, {"token", "x"}}.dump();
    // No purchase is open, so there is no window to tell. The first upload already carries the
    // retry mark, and the price is found through the product id inside the receipt.
    store.raise(PurchaseEvent::LOST_PURCHASE_CONSUMED, plain);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].receipt, plain);
    EXPECT_TRUE(host.sent[0].retry);
    EXPECT_EQ(queue(), (std::vector<std::string>{plain}));
    EXPECT_EQ(analytics->eventActions(), (std::vector<std::string>{"buy_confirm_btn_click", "purchase_in_menu"}));
    host.reply(0, R"({"complete":true,"user":{"wheel":true}})");
    // With no wheel window to start the spin, the host is asked to refresh the wheel instead.
    EXPECT_EQ(host.wheelRefreshes, 1);
    EXPECT_EQ(host.successes, 0);
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(tracker.events, (std::vector<std::pair<std::string, std::string>>{{"purchase", "1.99"}}));
}

TEST_F(ShopControllerTest, ResendDrainsTheQueueOldestFirstOneAtATime) {
    // Two receipts of an earlier run, stored plain as older builds did, and another user's.
    app::LocalDataManager::save(app::LocalDataManager::KEY_PAYMENT_QUEUE,
                                rt::Value(json{{"u1", {"r1", "r2"}}, {"u2", {"f1"}}}.dump()));
    shop->checkUploadReceipt();
    EXPECT_TRUE(host.sent.empty());  // nothing was sent in this run: no resend
    bought("c1", "3", nullptr);
    const std::string r3 = receiptOf("c1", "3");
    // An unanswered upload leaves its receipt at the end of the queue, behind the two older ones,
    // and its time is what allows a resend later.
    host.sent[0].onNoReply();
    EXPECT_EQ(queue(), (std::vector<std::string>{"r1", "r2", r3}));

    // The wait must be longer than 60 seconds: at exactly 60 nothing is sent, and one second more
    // starts the chain.
    clock.advanceMs(60000);
    shop->checkUploadReceipt();
    EXPECT_EQ(host.sent.size(), 1u);  // not more than 60 s yet
    clock.advanceMs(1000);
    shop->checkUploadReceipt();
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].receipt, "r1");
    EXPECT_TRUE(host.sent[1].retry);
    shop->checkUploadReceipt();
    EXPECT_EQ(host.sent.size(), 2u);  // one chain at a time

    // Any settling reply takes the sent receipt out and sends the next.
    const std::vector<std::string> replies = {R"({"complete":false})", R"({"complete":true,"user":{}})",
                                              R"({"complete":true})"};
    // The queue after each reply: r1 goes although the server refused it, then r2, then r3, until
    // nothing is left.
    const std::vector<std::vector<std::string>> after = {{"r2", r3}, {r3}, {}};
    for (size_t i = 0; i < replies.size(); ++i) {
        // Entry 0 is the purchase's own upload, so the resends begin at 1.
        host.reply(1 + i, replies[i]);
        EXPECT_EQ(queue(), after[i]) << i;
        // The first two replies each bring another upload, giving 3 and then 4. The last finds the
        // queue empty and the total stays at 4.
        EXPECT_EQ(host.sent.size(), i + 1 < replies.size() ? 3 + i : 4u) << i;
    }
    EXPECT_EQ(host.sent[2].receipt, "r2");
    EXPECT_EQ(host.sent[3].receipt, r3);
    EXPECT_FALSE(shop->isResending());
    EXPECT_EQ(queue("u2"), (std::vector<std::string>{"f1"}));
    EXPECT_TRUE(host.failures.size() <= 1u);  // only the purchase's own upload could show one
    const auto stored =
        rt::Value::fromJsonText(app::LocalDataManager::load(app::LocalDataManager::KEY_PAYMENT_QUEUE).asString());
    ASSERT_TRUE(stored.has_value());
    // A user whose queue has run dry keeps an empty list instead of losing the member, and the
    // other user's list is not touched.
    EXPECT_TRUE(stored->get("u1").isList());
    EXPECT_TRUE(stored->get("u1").list()->empty());
}

TEST_F(ShopControllerTest, AResendThatIsNotSettledKeepsItsReceiptAndEndsTheChain) {
    app::LocalDataManager::save(app::LocalDataManager::KEY_PAYMENT_QUEUE, rt::Value(json{{"u1", {"r1", "r2"}}}.dump()),
                                true);
    // An upload in this run is needed before any resend is allowed, so a purchase is made and left
    // unanswered.
    bought("c1", "3", nullptr);
    host.sent[0].onNoReply();
    clock.advanceMs(61000);
    struct Case {
        const char* name;
        std::function<void(FakeHost::Sent&)> answer;
    } cases[] = {{"no JSON", [](FakeHost::Sent& s) { s.onReply(rt::Value()); }},
                 {"no complete", [](FakeHost::Sent& s) { s.onReply(*rt::Value::fromJsonText(R"({"a":1})")); }},
                 {"no reply at all", [](FakeHost::Sent& s) { s.onNoReply(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = host.sent.size();
        // The clock is not moved between the cases, so an unsettled resend does not start the 60
        // seconds anew: the next check sends r1 again at once.
        shop->checkUploadReceipt();
        ASSERT_EQ(host.sent.size(), before + 1);
        EXPECT_EQ(host.sent.back().receipt, "r1");
        c.answer(host.sent.back());
        EXPECT_EQ(host.sent.size(), before + 1);  // the chain ended
        // r1, r2 and the receipt of this run are all still there. An unsettled answer must neither
        // drop the head of the queue nor go on to the next receipt.
        EXPECT_EQ(queue().size(), 3u);
        EXPECT_FALSE(shop->isResending());
    }
}

TEST_F(ShopControllerTest, AResendSettlesTheReceiptOfTheUserItWasSentFor) {
    // Both users hold a receipt with the same text, so a removal under the wrong user would show.
    app::LocalDataManager::save(app::LocalDataManager::KEY_PAYMENT_QUEUE,
                                rt::Value(json{{"u1", {"r1"}}, {"u2", {"r1", "r9"}}}.dump()));
    bought("c1", "3", nullptr);
    const std::string r3 = receiptOf("c1", "3");
    host.sent[0].onNoReply();
    clock.advanceMs(61000);
    shop->checkUploadReceipt();
    ASSERT_EQ(host.sent.back().receipt, "r1");
    host.userId = "u2";  // another login meanwhile
    // The reply belongs to the upload made for u1, so r1 leaves the queue of u1 although u2 is now
    // logged in.
    host.reply(host.sent.size() - 1, R"({"complete":true,"user":{}})");
    EXPECT_EQ(queue("u1"), (std::vector<std::string>{r3}));
    EXPECT_EQ(queue("u2"), (std::vector<std::string>{"r1", "r9"}));
    // The chain goes on with the queue of the user now logged in; a reply that is no JSON ends it.
    EXPECT_EQ(host.sent.back().receipt, "r1");
    EXPECT_TRUE(shop->isResending());
    host.reply(host.sent.size() - 1, "not json");
    EXPECT_FALSE(shop->isResending());
    EXPECT_EQ(queue("u2"), (std::vector<std::string>{"r1", "r9"}));

    // A fresh upload's late reply after the resend took its receipt out leaves a newer one.
    host.userId = "u1";
    bought("c2", "4", nullptr);
    const std::string r4 = receiptOf("c2", "4");
    // The place of r4's first upload is remembered because its answer comes last, after a resend
    // has already settled the same receipt.
    const size_t fresh = host.sent.size() - 1;
    clock.advanceMs(61000);
    shop->checkUploadReceipt();  // r3, the oldest
    // Settles r3 by refusal, since there is no "user", and so moves the chain on to r4.
    host.reply(host.sent.size() - 1, R"({"complete":true})");
    EXPECT_EQ(host.sent.back().receipt, r4);  // the chain goes on with r4
    host.reply(host.sent.size() - 1, R"({"complete":true,"user":{}})");
    EXPECT_TRUE(queue("u1").empty());
    const std::string lost = json{{"order_id", "5"}, {"product_id", "c1"}}.dump();
    store.raise(PurchaseEvent::LOST_PURCHASE_CONSUMED, lost);
    // The late answer is for r4, which is gone. A receipt must be taken out by its own text:
    // removing whatever stands first would lose the new one without its ever being settled.
    host.reply(fresh, R"({"complete":true,"user":{}})");
    EXPECT_EQ(queue("u1"), (std::vector<std::string>{lost}));
}

TEST_F(ShopControllerTest, ProductDetailsAreCachedByTheCatalogue) {
    std::vector<std::string> heard;
    auto listener = [&](const char* name) {
        // The name is captured by value because the parameter is gone once the outer call returns.
        // An answer of none is written differently from a list, whose size is noted.
        return [&heard, name](const std::optional<std::vector<app::StoreProduct>>& p) {
            heard.push_back(std::string(name) + (p ? " " + std::to_string(p->size()) : " none"));
        };
    };
    shop->getItemsInfo(listener("first"));
    // There is room for one waiting callback, so "first" is never heard, though both calls asked
    // the store.
    shop->getItemsInfo(listener("second"));  // replaces the first
    ASSERT_EQ(store.detailRequests.size(), 2u);
    // The ids of the coin packs come first, followed by those of the wheel.
    EXPECT_EQ(store.detailRequests[0], (std::vector<std::string>{"c1", "c2", "c3", "w1"}));
    EXPECT_TRUE(heard.empty());
    store.products = std::vector<app::StoreProduct>{{"c1", "$0.99"}, {"c2", "$4.99"}};
    store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_EQ(heard, (std::vector<std::string>{"second 2"}));

    // Cached for the same catalogue: at once, and the store is still asked.
    shop->getItemsInfo(listener("third"));
    EXPECT_EQ(heard.back(), "third 2");
    EXPECT_EQ(store.detailRequests.size(), 3u);

    // Another catalogue (a price changed) drops the cache.
    json changed = catalogue();
    changed["items"]["coins"][0]["price"] = 1.99;
    host.shop = shopOf(changed);
    shop->getItemsInfo(listener("fourth"));
    // The product ids are the same as before, but a changed price is enough to make the cached
    // details stale, so "fourth" has to wait for the store.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(shop->getProducts().has_value());

    // A failure drops the cache again, the pending callback waits for a later answer.
    store.raise(PurchaseEvent::PRODUCT_DETAILS_FAILED, std::string("down"));
    // The failure does not answer "fourth"; it is still waiting when details are loaded next.
    EXPECT_EQ(heard.size(), 2u);
    store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_EQ(heard.back(), "fourth 2");

    // Without wheel items (or coin items) nothing is asked and the answer is none at once.
    json noWheel = catalogue();
    noWheel["items"]["wheel"] = json::array();
    host.shop = shopOf(noWheel);
    shop->getItemsInfo(listener("fifth"));
    EXPECT_EQ(heard.back(), "fifth none");
    // The four requests are those of the first four calls. A catalogue without wheel items, like a
    // missing shop below, gives its answer without asking the store.
    EXPECT_EQ(store.detailRequests.size(), 4u);
    host.shop.reset();
    shop->getItemsInfo(listener("sixth"));
    EXPECT_EQ(heard.back(), "sixth none");
}

TEST_F(ShopControllerTest, MiniShopOrderAndStoredQueueFaults) {
    const auto items = shop->getMiniShopItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].getId(), "c3");  // rank 1
    EXPECT_EQ(items[1].getId(), "c1");  // rank 3
    EXPECT_EQ(items[2].getId(), "c2");  // no rank: last
    host.shop.reset();
    EXPECT_TRUE(shop->getMiniShopItems().empty());

    struct Case {
        const char* name;
        rt::Value stored;
    } cases[] = {{"not JSON", rt::Value("{")},
                 {"a list", rt::Value("[1,2]")},
                 {"not a text", rt::Value(7)},
                 {"the user's member is no list", rt::Value(R"({"u1":"r"})")}};
    // A stored value that cannot be read as the user's list counts as an empty queue, and the next
    // receipt writes a good one in its place. Each save replaces the whole value, so the cases do
    // not affect one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::LocalDataManager::save(app::LocalDataManager::KEY_PAYMENT_QUEUE, c.stored);
        EXPECT_TRUE(queue().empty());
        // The receipt need not be JSON to be queued; even a text the controller cannot take apart
        // must not be lost.
        store.raise(PurchaseEvent::LOST_PURCHASE_CONSUMED, std::string("R"));
        EXPECT_EQ(queue(), (std::vector<std::string>{"R"}));
    }
    // With nobody logged in the id is empty, and asking for its queue gives an empty list.
    host.userId = "";
    EXPECT_TRUE(queue("").empty());
}

}  // namespace

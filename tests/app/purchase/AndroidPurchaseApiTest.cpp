/*
 * Plays the store by hand and checks what AndroidPurchaseApi asks of it and which events it raises
 * in answer. The fixture hands the interface a recording billing service, and each test calls that
 * service's succeed, fail, report and answer methods, then reads back the recorded requests and
 * the list of heard events. Most answers are heard during the call that delivers them, but a
 * purchase that cannot be sent is heard only once the event loop is polled. The interface has to
 * exist before the billing set-up can be completed, because making it is what starts the set-up.
 * The later tests check receipts, failure texts, destruction and the event class itself.
 */
#include "app/purchase/AndroidPurchaseApi.h"
#include "app/purchase/PurchaseEvent.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/value/Value.h"
#include "tests/app/purchase/Heard.h"
#include "tests/support/RecordingBillingService.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using app::AndroidPurchaseApi;
using app::PurchaseEvent;

// Exactly 32 letters and digits, which isUsableKey() requires. record() builds its payloads from
// this same constant, so a test that passes another key to make() cannot use record() for a
// matching purchase.
constexpr const char* kApiKey = "abcdefghijklmnopqrstuvwxyz012345";

using purchasetest::Heard;

class AndroidPurchaseApiTest : public ::testing::Test {
protected:
    // The listeners capture the fixture, so the returned interface must not outlive it. Tests keep
    // it in a local variable, which is gone before the fixture's members are.
    std::unique_ptr<AndroidPurchaseApi> make(std::string key = kApiKey) {
        auto api = std::make_unique<AndroidPurchaseApi>(billing, loop, std::move(key));
        // All six event types go into the same list, so an event that a test did not expect shows
        // up as a wrong count or a wrong type.
        for (const char* type : {PurchaseEvent::PRODUCT_DETAILS_LOADED, PurchaseEvent::PURCHASE_SUCCEEDED,
                                 PurchaseEvent::PURCHASE_CANCELLED, PurchaseEvent::PRODUCT_DETAILS_FAILED,
                                 PurchaseEvent::PURCHASE_FAILED, PurchaseEvent::LOST_PURCHASE_CONSUMED})
            api->addEventListener(type, [this](rt::Event& e) {
                auto* pe = dynamic_cast<PurchaseEvent*>(&e);
                // An event of another class gets a marker text instead of an absent one. Otherwise
                // it would look just like a PurchaseEvent that carries no text.
                heard.push_back({e.type, pe ? pe->getTextData() : std::optional<std::string>("<not a PurchaseEvent>")});
            });
        return api;
    }
    // The set-up is completed after make() because the constructor is what asks the billing
    // service for it.
    std::unique_ptr<AndroidPurchaseApi> ready() {
        auto api = make();
        billing->succeedSetup();
        return api;
    }
    // The product and the product used for the payload are separate arguments so that a test can
    // make them disagree. record("tolvane.coins_2", "tolvane.coins_1") is a sale of the second
    // product with the digest of the first. The digest is worked out here and not through
    // payloadFor(), which keeps the check independent.
    rt::BillingPurchase record(const std::string& productId, const std::string& payloadOf) const {
        return {"GPA.1",   "com.tolvane.slots",
                productId, "1700000000000",
                "0",       rt::Digest::md5Hex(std::string(kApiKey) + "_" + payloadOf),
                "tok-1"};
    }

    // Declared before the loop because the loop is built from it. Members are built in this order
    // and destroyed in reverse.
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    // Shared with the interface under test. Resetting it before make() gives an interface that has
    // no billing at all.
    std::shared_ptr<testsupport::RecordingBillingService> billing =
        std::make_shared<testsupport::RecordingBillingService>();
    // In order of arrival. Tests that loop over cases clear it first, so that index 0 belongs to
    // the current case.
    std::vector<Heard> heard;
};

TEST_F(AndroidPurchaseApiTest, MakingItStartsTheSetUp) {
    auto api = make();
    EXPECT_EQ(billing->setups.size(), 1u);
    EXPECT_TRUE(api->isStartInit());
    EXPECT_FALSE(api->isInit());
    // The list is present but empty before any answer. That differs from an absent list, which is
    // what an answer without products leaves.
    ASSERT_TRUE(api->getValidProducts().has_value());
    EXPECT_TRUE(api->getValidProducts()->empty());
    EXPECT_FALSE(api->getNeedGetInfoData().has_value());
}

TEST_F(AndroidPurchaseApiTest, PayloadIsTheKeyedDigestOfTheProduct) {
    auto api = make();
    const std::string a = api->payloadFor("tolvane.coins_1");
    EXPECT_EQ(a, rt::Digest::md5Hex(std::string(kApiKey) + "_tolvane.coins_1"));
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, api->payloadFor("tolvane.coins_2"));
    // This key differs from kApiKey only in the case of its letters, and the payload for the same
    // product must still change.
    AndroidPurchaseApi other(billing, loop, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_NE(a, other.payloadFor("tolvane.coins_1"));

    // A usable key has 32 characters, all letters or digits. The fourth case has the right length
    // but ends in "!", and the last one has only allowed characters but is 33 long.
    struct Case {
        const char* key;
        bool usable;
    } keys[] = {{kApiKey, true},
                {"", false},
                {"abc", false},
                {"abcdefghijklmnopqrstuvwxyz01234!", false},
                {"abcdefghijklmnopqrstuvwxyz0123456", false}};
    for (const auto& k : keys) EXPECT_EQ(AndroidPurchaseApi::isUsableKey(k.key), k.usable) << k.key;
}

TEST_F(AndroidPurchaseApiTest, ThreeRequestsBeforeTheSetUpAskOnlyForTheLastOnceReady) {
    auto api = make();
    api->loadProductDetails({"a"});
    api->loadProductDetails({"b", "c"});
    api->loadProductDetails({"d", "e"});
    EXPECT_EQ(billing->setups.size(), 1u);  // the set-up under way is not started again
    EXPECT_TRUE(billing->detailRequests.empty());
    // Each early request replaces the one before it: the ids are not added up, so "a", "b" and "c"
    // are never asked for.
    EXPECT_EQ(api->getNeedGetInfoData(), (std::vector<std::string>{"d", "e"}));
    // The store name has to be reported before the set-up succeeds, because the held request goes
    // out during succeedSetup() and its mappings carry that name.
    billing->reportStoreName(rt::Base64::encode(std::string(AndroidPurchaseApi::GOOGLE_STORE)));
    billing->succeedSetup();
    EXPECT_EQ(billing->detailRequests, (std::vector<std::string>{"d,e"}));
    // One mapping for each requested id, so "d" and "e" give two although they travel in one
    // details request.
    ASSERT_EQ(billing->mappings.size(), 2u);
    EXPECT_EQ(billing->mappings[0].productId, "d");
    EXPECT_EQ(billing->mappings[0].storeName, "google");
    EXPECT_EQ(billing->mappings[0].storeProductId, "d");
    EXPECT_EQ(billing->mappings[0].type, "consumable");
    // The held ids are dropped once they are sent; if they stayed, they would look like a request
    // still waiting.
    EXPECT_FALSE(api->getNeedGetInfoData().has_value());
    api->loadProductDetails({});
    EXPECT_EQ(billing->detailRequests.size(), 1u);  // no ids, no request
}

TEST_F(AndroidPurchaseApiTest, StoreNameIsGoogleOnlyForThePlayStore) {
    struct Case {
        std::string reported;
        std::optional<std::string> name;
    } cases[] = {{rt::Base64::encode(std::string("com.google.play")), "google"},
                 {rt::Base64::encode(std::string("com.amazon")), std::nullopt},
                 {"not base64 !", std::nullopt}};
    auto api = make();
    for (const auto& c : cases) {
        // Every case starts from a known "google" name, so an absent name afterwards shows that
        // the new report cleared the old one.
        billing->reportStoreName(rt::Base64::encode(std::string("com.google.play")));
        billing->reportStoreName(c.reported);
        EXPECT_EQ(api->getStoreName(), c.name) << c.reported;
    }
}

TEST_F(AndroidPurchaseApiTest, FailedSetUpIsTriedAgainByTheNextProductRequest) {
    testsupport::TraceCapture trace;
    auto api = make();
    billing->failSetup("no store");
    // A failed set-up clears the started flag and does not retry by itself. The flag is what lets
    // the next product request start a second one.
    EXPECT_FALSE(api->isStartInit());
    EXPECT_TRUE(trace.contains("no store"));
    api->loadProductDetails({"coins_1"});
    EXPECT_EQ(billing->setups.size(), 2u);
    EXPECT_TRUE(api->isStartInit());
    // The ids wait for the second set-up just as they would have waited for the first.
    EXPECT_EQ(api->getNeedGetInfoData(), (std::vector<std::string>{"coins_1"}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(AndroidPurchaseApiTest, DetailsGiveProductsWithDecimalPrices) {
    auto api = ready();
    struct Case {
        rt::BillingProduct record;
        app::StoreProduct expected;
    };
    // The price is the micro amount divided by a million: 990000 gives "0.99" and 5000000 gives
    // "5". The amount may be a JSON number or a string of digits. Zero, a negative amount or
    // unreadable JSON leaves both price and currency empty, while a missing currency alone keeps
    // the price. The store's own localized text is passed on in every case.
    const std::vector<Case> cases = {
        {{"p1", "$0.99", R"({"price_amount_micros":990000,"price_currency_code":"USD"})"},
         {"p1", "$0.99", "0.99", "USD"}},
        {{"p2", "$1.99", R"({"price_amount_micros":"1990000","price_currency_code":"USD"})"},
         {"p2", "$1.99", "1.99", "USD"}},
        {{"p3", "5 €", R"({"price_amount_micros":5000000,"price_currency_code":"EUR"})"}, {"p3", "5 €", "5", "EUR"}},
        {{"p4", "$0.00", R"({"price_amount_micros":0,"price_currency_code":"USD"})"}, {"p4", "$0.00", "", ""}},
        {{"p5", "$9.99", "not json"}, {"p5", "$9.99", "", ""}},
        {{"p6", "x", R"({"price_amount_micros":-5,"price_currency_code":"USD"})"}, {"p6", "x", "", ""}},
        {{"p7", "$19.99", R"({"price_amount_micros":19990000})"}, {"p7", "$19.99", "19.99", ""}},
    };
    std::vector<rt::BillingProduct> records;
    for (const auto& c : cases) records.push_back(c.record);
    // The answer is delivered without a product request before it; the interface takes it all the
    // same.
    billing->answerProducts(records);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PRODUCT_DETAILS_LOADED);
    const auto products = api->getValidProducts();
    ASSERT_TRUE(products.has_value());
    // Products keep the order of the answer, which the comparison by index relies on.
    ASSERT_EQ(products->size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].record.productId);
        EXPECT_EQ((*products)[i].productId, cases[i].expected.productId);
        EXPECT_EQ((*products)[i].localizedPrice, cases[i].expected.localizedPrice);
        EXPECT_EQ((*products)[i].price, cases[i].expected.price);
        EXPECT_EQ((*products)[i].currency, cases[i].expected.currency);
    }

    // A failure keeps the last good list; an answer without a list leaves none.
    billing->failProducts("store down");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, PurchaseEvent::PRODUCT_DETAILS_FAILED);
    EXPECT_EQ(heard[1].text, "store down");
    EXPECT_EQ(api->getValidProducts()->size(), cases.size());
    billing->answerNoProducts();
    EXPECT_EQ(heard.back().type, PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_FALSE(api->getValidProducts().has_value());
}

// Trailing zeros are dropped, and so is the point when nothing follows it: 1990000 gives "1.99"
// and 1000000 gives "1". Small amounts stay in plain decimals, so 1 gives "0.000001". Zero and
// negative amounts give an empty text.
TEST_F(AndroidPurchaseApiTest, PricesFromMicroUnits) {
    struct Case {
        int64_t micros;
        const char* text;
    } cases[] = {{990000, "0.99"}, {1990000, "1.99"},         {1000000, "1"},     {1, "0.000001"}, {0, ""},
                 {-990000, ""},    {123456789, "123.456789"}, {19990000, "19.99"}};
    for (const auto& c : cases) EXPECT_EQ(AndroidPurchaseApi::priceOfMicros(c.micros), c.text) << c.micros;
}

TEST_F(AndroidPurchaseApiTest, PurchaseCarriesThePayloadAndItsReturnIsChecked) {
    auto api = ready();
    api->purchaseProduct("tolvane.coins_2");
    ASSERT_EQ(billing->purchases.size(), 1u);
    EXPECT_EQ(billing->purchases[0].productId, "tolvane.coins_2");
    EXPECT_EQ(billing->purchases[0].payload, api->payloadFor("tolvane.coins_2"));

    billing->succeedPurchase(record("tolvane.coins_2", "tolvane.coins_2"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_SUCCEEDED);
    ASSERT_TRUE(heard[0].text.has_value());
    const auto decoded = rt::Base64::decodeText(*heard[0].text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(rt::Base64::encode(*decoded), *heard[0].text);  // standard alphabet with padding
    const auto receipt = rt::Value::fromJsonText(*decoded);
    ASSERT_TRUE(receipt && receipt->isMap());
    // Seven members: the six in the table below and the developer payload, which is compared on
    // its own because it is computed.
    EXPECT_EQ(receipt->map()->size(), 7u);
    struct Member {
        const char* name;
        const char* value;
    } members[] = {{"order_id", "GPA.1"},
                   {"package_name", "com.tolvane.slots"},
                   {"product_id", "tolvane.coins_2"},
                   {"purchase_time", "1700000000000"},
                   {"purchase_state", "0"},
                   {"token", "tok-1"}};
    for (const auto& m : members) EXPECT_EQ(receipt->get(m.name).asString(), m.value) << m.name;
    EXPECT_EQ(receipt->get("developer_payload").asString(), api->payloadFor("tolvane.coins_2"));

    // The lost purchase of the same record is the same receipt as plain JSON.
    billing->consumeLost(record("tolvane.coins_2", "tolvane.coins_2"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].type, PurchaseEvent::LOST_PURCHASE_CONSUMED);
    ASSERT_TRUE(heard[1].text.has_value());
    const auto lost = rt::Value::fromJsonText(*heard[1].text);
    ASSERT_TRUE(lost.has_value());
    // The two are compared as parsed values, since one arrived in Base64 and the other as plain
    // JSON.
    EXPECT_TRUE(lost->deepEquals(*receipt));
}

TEST_F(AndroidPurchaseApiTest, PayloadOfAnotherProductIsNoPurchase) {
    // Captured from before the interface is made, so the check for the key at the end also covers
    // what is traced during the set-up.
    testsupport::TraceCapture trace;
    auto api = ready();
    billing->succeedPurchase(record("tolvane.coins_2", "tolvane.coins_1"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
    // The failure carries no text, because the mismatch was found here and the store gave no
    // message to pass on.
    EXPECT_FALSE(heard[0].text.has_value());
    billing->consumeLost(record("tolvane.coins_2", "tolvane.coins_1"));
    EXPECT_EQ(heard.size(), 1u);  // a lost one is dropped without an event
    EXPECT_FALSE(trace.contains(kApiKey));
}

TEST_F(AndroidPurchaseApiTest, StoreFailuresAndCancellations) {
    auto api = ready();
    struct Case {
        std::optional<std::string> message;
        const char* type;
        std::optional<std::string> text;
    };
    // A cancellation is recognised by the words "user canceled" anywhere in the message, in any
    // mix of cases, and its text is dropped. The spelling with two l's does not match, so it stays
    // a failure and keeps its message. A failure without a message is still reported, with no
    // text.
    const std::vector<Case> cases = {
        {"User canceled", PurchaseEvent::PURCHASE_CANCELLED, std::nullopt},
        {"Result: USER CANCELED (1)", PurchaseEvent::PURCHASE_CANCELLED, std::nullopt},
        {"the user Canceled it", PurchaseEvent::PURCHASE_CANCELLED, std::nullopt},
        {"Item already owned", PurchaseEvent::PURCHASE_FAILED, "Item already owned"},
        {"user cancelled", PurchaseEvent::PURCHASE_FAILED, "user cancelled"},
        {std::nullopt, PurchaseEvent::PURCHASE_FAILED, std::nullopt},
    };
    for (const auto& c : cases) {
        heard.clear();
        billing->failPurchase({std::nullopt, c.message});
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, c.type) << c.message.value_or("<none>");
        EXPECT_EQ(heard[0].text, c.text) << c.message.value_or("<none>");
    }
}

TEST_F(AndroidPurchaseApiTest, PurchaseThatCannotReachTheStoreFailsAfterTheCallReturns) {
    struct Case {
        const char* name;
        bool setUp;
        std::string key;
    } cases[] = {{"before the set-up", false, kApiKey}, {"without a usable key", true, ""}};
    // The first case has a good key but no finished set-up, the second a finished set-up but no
    // usable key. Either one is enough to keep the purchase from the store.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        billing->purchases.clear();
        auto api = make(c.key);
        if (c.setUp) billing->succeedSetup();
        api->purchaseProduct("coins_1");
        // The failure is queued on the loop, so a caller can finish its own work after
        // purchaseProduct() before any listener runs.
        EXPECT_TRUE(heard.empty());
        loop.poll();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
        EXPECT_FALSE(heard[0].text.has_value());
        EXPECT_TRUE(billing->purchases.empty());
    }
}

TEST_F(AndroidPurchaseApiTest, AnswerForADestroyedInterfaceIsDropped) {
    auto api = make();
    api->purchaseProduct("coins_1");
    // The failed purchase is still queued here. When the loop reaches it, the queued work must
    // notice that its owner is gone and touch nothing.
    api.reset();
    EXPECT_NO_FATAL_FAILURE(loop.poll());
    billing->failSetup();  // its listeners are gone with it
    EXPECT_TRUE(heard.empty());
}

TEST_F(AndroidPurchaseApiTest, WithoutBillingNothingIsUnderWay) {
    testsupport::TraceCapture trace;
    // Must come before make(), which passes this pointer on as it is at that moment.
    billing.reset();
    auto api = make();
    EXPECT_FALSE(api->isStartInit());
    EXPECT_TRUE(trace.contains("no store billing"));
    api->loadProductDetails({"x"});
    api->purchaseProduct("x");
    loop.poll();
    // Only the purchase is answered with an event. The product request has no billing to ask and
    // ends without one.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, PurchaseEvent::PURCHASE_FAILED);
}

TEST(PurchaseEvent, TextPayloadIsAlsoTheEventData) {
    PurchaseEvent with(PurchaseEvent::PRODUCT_DETAILS_FAILED, std::string("why"));
    EXPECT_EQ(with.getTextData(), "why");
    // The text is held as a std::string in the event's general data too, so a listener that knows
    // only the base event can read it.
    ASSERT_NE(with.dataAs<std::string>(), nullptr);
    EXPECT_EQ(*with.dataAs<std::string>(), "why");
    PurchaseEvent without(PurchaseEvent::PURCHASE_CANCELLED);
    EXPECT_FALSE(without.getTextData().has_value());
    // Without a text the data is absent, not an empty string.
    EXPECT_FALSE(without.data.has_value());
}

}  // namespace

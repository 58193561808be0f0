// The billing sandbox: products, purchases and their scripted outcomes, consumption, lost
// purchases, and the "payment" method's check of receipts against its orders.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "devserver/Base64.h"
#include "tests/app/devserver/DevServerHarness.h"

namespace {

using devtest::DevServerTest;
using devtest::Session;
using json = nlohmann::json;
using Outcome = devserver::BillingSandbox::Outcome;

// Reaches the sandbox two ways: requests go over HTTP under /billing/, while scripting and order
// checks go straight to server->billing(). A test can so compare what a client is told with what
// the server really stored.
class BillingSandboxTest : public DevServerTest {
protected:
    // Takes the body as raw text rather than JSON, so that malformed bodies can be sent too.
    // Content-Length is computed from the same string, so the two must stay in step if the request
    // text is edited.
    devtest::HttpExchange billing(const std::string& operation, const std::string& body) {
        const std::string bytes = "POST /billing/" + operation +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                  "Content-Length: " +
                                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return exchange(bytes);
    }
    // A wrong status is only an EXPECT, since a function that returns a value cannot use ASSERT.
    // The body is parsed whatever the status, so an expected refusal must carry JSON as well;
    // billing() is for cases that need just the status.
    json billingJson(const std::string& operation, const json& body, int status = 200) {
        const auto e = billing(operation, body.dump());
        EXPECT_EQ(e.status(), status) << operation << ": " << e.received;
        return parse(e);
    }
    // The fixed payload "pay" is what later checks compare against to tell an intact record from a
    // mismatched one.
    json buy(const std::string& productId, const std::string& account = devtest::kVendor) {
        return billingJson("purchase", {{"account", account}, {"product_id", productId}, {"developer_payload", "pay"}});
    }
    // The form field holds a JSON array written out as text, with the receipt as one string inside
    // it, so Base64 and plain JSON receipts travel the same way. The vendor is both the signing
    // device and the store account whose order may be credited.
    json pay(const Session& s, const std::string& receipt, const std::string& vendor = devtest::kVendor) {
        auto fields = sessionFields(s, vendor);
        fields["receipts"] = json::array({receipt}).dump();
        fields["newFormat"] = "true";
        return call("payment", fields);
    }
};

TEST_F(BillingSandboxTest, SetUpAndProductDetailsOfTheCatalogue) {
    EXPECT_EQ(billingJson("setup", {{"account", devtest::kVendor}})["store"], "com.google.play");
    // The unknown id stands between two known ones, so the check below also shows that dropping it
    // keeps the requested order: coins_2 first, then coins_1.
    const auto reply = billingJson("details", {{"products", {"tolvane.coins_2", "nothing", "tolvane.coins_1"}}});
    ASSERT_TRUE(reply["products"].is_array());
    ASSERT_EQ(reply["products"].size(), 2u);  // a store lists only what it sells
    struct Case {
        const char* id;
        const char* price;
        // The price in millionths of the currency unit: $4.99 is 4.99 * 1,000,000 = 4990000.
        int64_t micros;
    } cases[] = {{"tolvane.coins_2", "$4.99", 4990000}, {"tolvane.coins_1", "$0.99", 990000}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& p = reply["products"][i];
        EXPECT_EQ(p["product_id"], cases[i].id);
        EXPECT_EQ(p["price"], cases[i].price);
        // "details" is a string that itself holds JSON, so it needs a second parse after the
        // reply's own.
        const auto details = json::parse(p["details"].get<std::string>());
        EXPECT_EQ(details["price_amount_micros"], cases[i].micros);
        EXPECT_EQ(details["price_currency_code"], "USD");
    }
    struct Bad {
        const char* operation;
        std::string body;
        int status;
    } bad[] = {{"details", "{}", 400},
               {"details", "not json", 400},
               {"purchase", R"({"product_id":"tolvane.coins_1"})", 400},
               {"purchase", R"({"account":"a b","product_id":"tolvane.coins_1"})", 400},
               {"nothing", "{}", 404},
               {"script", R"({"outcome":"explode"})", 400}};
    for (const auto& b : bad) EXPECT_EQ(billing(b.operation, b.body).status(), b.status) << b.operation << b.body;
    // Two of the refused requests were purchases, one without an account and one with a blank in
    // it; neither may leave an order behind.
    EXPECT_TRUE(server->billing().orders().empty());
}

TEST_F(BillingSandboxTest, PurchaseMakesAnOrderThatIsConsumedOnce) {
    const auto bought = buy("tolvane.coins_1");
    const auto& record = bought["purchase"];
    ASSERT_TRUE(record.is_object()) << bought.dump();
    for (const char* member :
         {"order_id", "package_name", "product_id", "purchase_time", "purchase_state", "developer_payload", "token"})
        EXPECT_TRUE(record.contains(member)) << member;
    EXPECT_EQ(record["developer_payload"], "pay");
    EXPECT_EQ(record["product_id"], "tolvane.coins_1");
    // Unconsumed, it is a lost purchase of its own account only.
    EXPECT_EQ(billingJson("lost", {{"account", devtest::kVendor}})["purchases"].size(), 1u);
    EXPECT_TRUE(billingJson("lost", {{"account", "other"}})["purchases"].empty());

    const json consume = {{"account", devtest::kVendor}, {"token", record["token"]}};
    // The foreign account tries first, while the order is still unconsumed. After the real
    // consumption this refusal would prove nothing about ownership.
    EXPECT_FALSE(billingJson("consume", {{"account", "other"}, {"token", record["token"]}}).value("consumed", false));
    EXPECT_TRUE(billingJson("consume", consume).value("consumed", false));
    // The very same body is sent twice: the first consumption succeeds and the second is an error,
    // still under status 200.
    EXPECT_TRUE(billingJson("consume", consume).contains("error"));
    EXPECT_TRUE(billingJson("lost", {{"account", devtest::kVendor}})["purchases"].empty());
    // An unknown product is a store answer and not a bad request: the status stays 200 and the
    // error is in the body.
    EXPECT_TRUE(buy("nothing")["error"]["message"] == devserver::BillingSandbox::UNKNOWN_PRODUCT);
}

TEST_F(BillingSandboxTest, ScriptedOutcomesInOrder) {
    struct Case {
        const char* name;
        Outcome outcome;
        std::string message;
        std::string expectMessage;  // empty: a purchase record
        // A running total, since the cases share one server: cancel and fail leave it at 0,
        // mismatch makes it 1, lost 2 and the plain purchase 3. Reordering the rows changes these
        // numbers.
        size_t ordersAfter;
    };
    const std::vector<Case> cases = {
        {"cancel", Outcome::Cancel, "", devserver::BillingSandbox::CANCEL_MESSAGE, 0},
        {"fail with a message", Outcome::Fail, "Card expired", "Card expired", 0},
        {"fail", Outcome::Fail, "", devserver::BillingSandbox::FAIL_MESSAGE, 0},
        {"mismatch", Outcome::Mismatch, "", "", 1},
        {"lost", Outcome::Lost, "", devserver::BillingSandbox::LOST_MESSAGE, 2},
        {"unscripted", Outcome::Buy, "", "", 3},
    };
    // The five scripts are queued before the first purchase, so the loop below also proves that
    // they are used up in the order given. Buy is not queued, because it is what happens once the
    // queue is empty.
    for (const auto& c : cases)
        if (c.outcome != Outcome::Buy) server->billing().script({c.outcome, c.message});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = buy("tolvane.coins_3");
        if (c.expectMessage.empty()) {
            ASSERT_TRUE(reply["purchase"].is_object());
            // Compares two truths: the payload comes back as "pay" exactly when the outcome is
            // Buy. A mismatch still gives a record and makes an order, but with another payload.
            EXPECT_EQ(reply["purchase"]["developer_payload"] == "pay", c.outcome == Outcome::Buy);
        } else {
            EXPECT_EQ(reply["error"]["message"], c.expectMessage);
        }
        EXPECT_EQ(server->billing().orders().size(), c.ordersAfter);
    }
    // The lost one is held back until it is raised; the other two are unconsumed already.
    EXPECT_EQ(billingJson("lost", {{"account", devtest::kVendor}})["purchases"].size(), 2u);
    // The reply counts the purchases raised: one here, which lifts the list from 2 to 3.
    EXPECT_EQ(billingJson("raise_lost", json::object())["raised"], 1);
    EXPECT_EQ(billingJson("lost", {{"account", devtest::kVendor}})["purchases"].size(), 3u);

    // Scripting over HTTP, as a person or another process would.
    EXPECT_EQ(billingJson("script", {{"outcome", "fail"}, {"message", "Over HTTP"}})["scripted"], 1);
    EXPECT_EQ(buy("tolvane.coins_1")["error"]["message"], "Over HTTP");
}

TEST_F(BillingSandboxTest, ScriptedSilenceNeverAnswers) {
    server->billing().script({Outcome::Silence, ""});
    // Uses its own client, since exchange() waits for a response or a close and would report a
    // failure here.
    devtest::RawClient client(loop, server->httpPort());
    const std::string body = R"({"account":"device-1","product_id":"tolvane.coins_1","developer_payload":"p"})";
    client.send("POST /billing/purchase HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
    // The request must have arrived before the silence is timed; otherwise the missing answer
    // could just mean that the server had not read it yet.
    EXPECT_TRUE(pump([&] { return server->count("billing_purchase") == 1; }));
    // pumpUntil gives false when its time runs out, so 300 ms without a response is the pass.
    EXPECT_FALSE(testsupport::pumpUntil(
        loop, [&] { return client.exchange().hasResponse(); }, std::chrono::milliseconds(300)));
    EXPECT_TRUE(server->billing().orders().empty());
}

TEST_F(BillingSandboxTest, PaymentCreditsARealOrderOnceAndRefusesTheRest) {
    const Session s = login();
    const int64_t start = server->user(s.userId)->credit;
    const json record = buy("tolvane.coins_2")["purchase"];
    const std::string fresh = devserver::base64Encode(record.dump());
    // Each altered copy differs from the real record in one member, so a refusal can be traced to
    // the check of that member.
    json forged = record;
    forged["order_id"] = "GPA.FORGED";
    json otherToken = record;
    otherToken["token"] = "t";
    json otherProduct = record;
    otherProduct["product_id"] = "tolvane.coins_4";

    struct Case {
        const char* name;
        std::string receipt;
        std::string vendor;
        bool confirmed;
        int64_t creditAfter;
    };
    // The order of the rows matters. The refusals come first, while the order is still uncredited,
    // so unchanged credit shows that nothing was paid. Then coins_2 adds 36000 once, and the two
    // repeats are confirmed without adding more.
    const std::vector<Case> cases = {
        {"an order of another store account", fresh, "device-2", false, start},
        {"an order that the sandbox never made", forged.dump(), devtest::kVendor, false, start},
        {"another token", otherToken.dump(), devtest::kVendor, false, start},
        {"another product", otherProduct.dump(), devtest::kVendor, false, start},
        {"the order, Base64", fresh, devtest::kVendor, true, start + 36000},
        {"the same order again, as plain JSON", record.dump(), devtest::kVendor, true, start + 36000},
        {"the same order once more", fresh, devtest::kVendor, true, start + 36000},
        {"no JSON", "not a receipt", devtest::kVendor, false, start + 36000},
    };
    for (const auto& c : cases) {
        const auto reply = pay(s, c.receipt, c.vendor);
        // The method completes even when it refuses a receipt; the refusal shows only in the
        // missing "user" member.
        EXPECT_TRUE(reply.value("complete", false)) << c.name;
        EXPECT_EQ(reply.contains("user"), c.confirmed) << c.name;
        if (c.confirmed) {
            EXPECT_EQ(reply["user"]["credit"], c.creditAfter) << c.name;
        }
        EXPECT_EQ(server->user(s.userId)->credit, c.creditAfter) << c.name;
    }
    EXPECT_EQ(server->billing().orders().at(record["order_id"].get<std::string>()).creditedTo, s.userId);

    // Another user cannot use the order a second time.
    const Session other = login("device-3");
    ASSERT_NE(other.userId, s.userId);
    // The third device has a valid session and signs for itself, so what is turned down is the
    // receipt and not the request.
    const auto refused = pay(other, fresh, "device-3");
    EXPECT_FALSE(refused.contains("user"));
}

}  // namespace

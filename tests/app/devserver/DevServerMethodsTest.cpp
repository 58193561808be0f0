// The application-server methods: logins, refusals, the init reply's shape and the state that
// bonuses, the wheel, payments and the other methods change.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devserver/Base64.h"
#include "tests/app/devserver/DevServerHarness.h"

namespace devtest {
namespace {

using nlohmann::json;

TEST_F(DevServerTest, LoginCreatesAGuestThatLogsInAgainFromTheSameDevice) {
    const auto first = call("login", signedFields());
    ASSERT_TRUE(first.value("complete", false));
    ASSERT_TRUE(first["auth"].is_object());
    const std::string userId = first["auth"]["user_id"];
    const std::string authKey = first["auth"]["auth_key"];
    EXPECT_FALSE(userId.empty());
    EXPECT_EQ(authKey.size(), 32u);
    EXPECT_EQ(first["auth"]["social_id"], "");

    // A repeated login gives back the same key as well as the same user, so a session already in
    // use on that device stays valid.
    const auto second = call("login", signedFields());
    EXPECT_EQ(second["auth"]["user_id"], userId);
    EXPECT_EQ(second["auth"]["auth_key"], authKey);

    // The session works for the other methods.
    const auto init = call("mobile_init", Session{userId, authKey});
    EXPECT_TRUE(init.value("complete", false));
    EXPECT_FALSE(init.contains("error"));

    const auto other = call("login", signedFields("device-2"));
    EXPECT_NE(other["auth"]["user_id"], userId);
    // Three logins came from two devices, so two accounts exist; the repeat added none.
    EXPECT_EQ(server->application().users().size(), 2u);
}

TEST_F(DevServerTest, SocialLoginIsKeptApartFromGuestsAndNamesItsNetwork) {
    // The guest logs in first from the same device, so the different user id below shows that the
    // network account is not tied to the device's guest.
    const Session guest = login();
    auto fields = signedFields();
    fields["access_token"] = server->social().issueToken("fb");
    fields["social_id"] = "fb";
    const auto first = call("login", fields);
    ASSERT_TRUE(first["auth"].is_object());
    EXPECT_EQ(first["auth"]["social_id"], "fb");
    EXPECT_NE(first["auth"]["user_id"], guest.userId);
    EXPECT_EQ(call("login", fields)["auth"]["user_id"], first["auth"]["user_id"]);
    // The account is the network's person: a later token of the same person finds it.
    fields["access_token"] = server->social().issueToken("fb");
    EXPECT_EQ(call("login", fields)["auth"]["user_id"], first["auth"]["user_id"]);

    // A token without a network is a guest login, as the client never sends one alone.
    fields["social_id"] = "";
    // The token is still in the fields and only the network is empty. The login then falls back to
    // the device signature and finds the guest made at the start.
    EXPECT_EQ(call("login", fields)["auth"]["user_id"], guest.userId);
}

TEST_F(DevServerTest, ASocialLoginNeedsATokenThatNetworksSandboxIssued) {
    // A genuine token, reused below: sent under other networks it must fail although the sandbox
    // did issue it, and under its own it fails once expired.
    const std::string vkToken = server->social().issueToken("vk");
    struct Case {
        const char* name;
        std::string token;
        const char* network;
    };
    const std::vector<Case> cases = {
        {"a token no sandbox issued", "token-of-a-player", "fb"},
        {"another network's token", vkToken, "cm"},
        {"another network's token", vkToken, "fb"},
    };
    for (const auto& c : cases) {
        auto fields = signedFields();
        fields["access_token"] = c.token;
        fields["social_id"] = c.network;
        const auto reply = call("login", fields);
        EXPECT_FALSE(reply.value("complete", true)) << c.name << " " << c.network;
        EXPECT_EQ(reply.value("error", ""), "bad_social_token") << c.name;
    }
    // Expiry applies to tokens already issued, so it has to come after the issue above. The
    // network now matches, which leaves the expiry as the reason for the refusal.
    server->social().expireTokens("vk");
    auto fields = signedFields();
    fields["access_token"] = vkToken;
    fields["social_id"] = "vk";
    EXPECT_FALSE(call("login", fields).value("complete", true)) << "an expired token";
    // A refused social login neither creates an account nor falls back to a guest, though the
    // device signature was valid.
    EXPECT_EQ(server->application().users().size(), 0u);
}

TEST_F(DevServerTest, LoginRefusesABadSignatureOrDevice) {
    struct Case {
        const char* name;
        devserver::FormFields fields;
    };
    // Where the id itself is at fault, the signature is computed for that same id: for the empty
    // one and for the one with the line break. The refusal then comes from the check of the id and
    // not from a wrong signature. The unknown network also comes with a correctly signed device.
    const std::vector<Case> cases = {
        {"wrong signature", {{"vendor_id", kVendor}, {"vendor_key", std::string(32, 'a')}}},
        {"another device's signature", {{"vendor_id", kVendor}, {"vendor_key", server->signature("device-2")}}},
        {"no signature", {{"vendor_id", kVendor}}},
        {"no vendor id", {{"vendor_key", server->signature("")}}},
        {"control character in the vendor id",
         {{"vendor_id", "dev\nice"}, {"vendor_key", server->signature("dev\nice")}}},
        {"unknown network",
         {{"vendor_id", kVendor},
          {"vendor_key", server->signature(kVendor)},
          {"access_token", "t"},
          {"social_id", "tw"}}},
    };
    for (const auto& c : cases) {
        const auto reply = call("login", c.fields);
        EXPECT_FALSE(reply.value("complete", true)) << c.name;
        EXPECT_TRUE(reply.contains("error")) << c.name;
        EXPECT_FALSE(reply.contains("auth")) << c.name;
    }
    // The checks must come before the account is made, otherwise one of the refused logins would
    // have left a user here.
    EXPECT_EQ(server->application().users().size(), 0u);
}

TEST_F(DevServerTest, SessionMethodsRefuseBadSessions) {
    const Session s = login();
    // A second real user, whose key is valid but belongs to someone else. The first mutation needs
    // it to show that a key is checked against the user it came with.
    const Session other = login("device-2");
    const std::vector<std::string> methods = {
        "mobile_init",    "bonus_common_get", "wheel_data_get",       "wheel_data_spin", "bonus_friends_get",
        "push_token_set", "payment",          "tournament_flash_get", "user_icon_set",   "google_play_id_set"};
    struct Mutation {
        const char* name;
        std::function<void(devserver::FormFields&)> apply;
    };
    // Each mutation spoils one part of an otherwise valid request. Ten methods with four mutations
    // make forty requests.
    const std::vector<Mutation> mutations = {
        {"wrong auth key", [&](auto& f) { f["auth_key"] = other.authKey; }},
        {"unknown user", [](auto& f) { f["user_id"] = "999999"; }},
        {"no session",
         [](auto& f) {
             f.erase("user_id");
             f.erase("auth_key");
         }},
        {"bad signature", [](auto& f) { f["vendor_key"] = "0"; }},
    };
    // Among the methods are some that pay out, such as the common bonus and the wheel, so
    // unchanged credit at the end shows that refusal comes before any effect.
    const int64_t creditBefore = server->user(s.userId)->credit;
    for (const auto& method : methods) {
        for (const auto& m : mutations) {
            // Built anew for each pair, because a mutation edits the fields in place and would
            // otherwise spoil the next request as well.
            auto fields = sessionFields(s);
            m.apply(fields);
            const auto reply = call(method, fields);
            ASSERT_TRUE(reply.contains("error")) << method << ", " << m.name;
            // A refused init still says "complete", so that the client logs in afresh.
            EXPECT_EQ(reply.value("complete", false), method == "mobile_init") << method << ", " << m.name;
            EXPECT_FALSE(reply.contains("user")) << method << ", " << m.name;
        }
    }
    EXPECT_EQ(server->user(s.userId)->credit, creditBefore);
}

TEST_F(DevServerTest, InitReplyCarriesEveryMemberTheClientReads) {
    const Session s = login();
    // Uses post() and not call(), since the raw text is needed: a placeholder left unreplaced
    // anywhere in the body is found by a plain search, whichever member it sits in.
    const auto e = post(restPath("mobile_init"), sessionFields(s));
    EXPECT_EQ(e.body().find("{host}"), std::string::npos);
    EXPECT_EQ(e.body().find("{http_port}"), std::string::npos);
    const json r = parse(e);

    EXPECT_EQ(r["complete"], true);
    EXPECT_EQ(r["developer"], true);
    EXPECT_EQ(r["math_ip"], "127.0.0.1");
    // The ports are ephemeral, so the reply must name those the server really got and not
    // configured ones.
    EXPECT_EQ(r["math_port"], server->mathPort());
    EXPECT_EQ(r["auth_ip"], "127.0.0.1");
    EXPECT_EQ(r["auth_port"], server->appSocketPort());
    EXPECT_TRUE(r["policy_port"].is_number_unsigned());
    EXPECT_TRUE(r["main_site_url"].is_string());
    EXPECT_TRUE(r["stat_update"].is_string());
    EXPECT_TRUE(r["push_token"]["update"].is_boolean());

    // Slots: the sixteen machines under their server ids.
    const std::map<std::string, std::string> table = {
        {"1", "Bramblo"},   {"5", "Bramblo 2"}, {"6", "Tazzeli"},  {"7", "Tazzeli 2"},
        {"8", "Vorrick"},   {"9", "Pellidor"},  {"2", "Quasmo"},   {"10", "Quasmo 2"},
        {"11", "Doruvel"},  {"12", "Mirrowin"}, {"3", "Skarnel"},  {"13", "Skarnel 2"},
        {"14", "Ostravin"}, {"15", "Zelpaton"}, {"4", "Cindravo"}, {"16", "Cindravo 2"}};
    ASSERT_TRUE(r["slots"].is_array());
    std::map<std::string, std::string> slots;
    // Ids are strings here, even though they look like numbers. Collecting them in a map makes the
    // comparison independent of the order in which the slots are sent.
    for (const auto& slot : r["slots"]) {
        ASSERT_TRUE(slot["id"].is_string());
        ASSERT_TRUE(slot["name"].is_string());
        ASSERT_TRUE(slot["swf_url"].is_string());
        slots[slot["id"]] = slot["name"];
    }
    // Comparing the whole maps catches a missing machine, an extra one and a changed name at once.
    // A new slot needs a row in the table above.
    EXPECT_EQ(slots, table);

    const json& shop = r["shop"];
    ASSERT_TRUE(shop["items"]["coins"].is_array());
    ASSERT_FALSE(shop["items"]["coins"].empty());
    for (const auto& item : shop["items"]["coins"]) {
        for (const char* k : {"id", "description", "item_id", "name", "stat_id", "success_message", "type"}) {
            EXPECT_TRUE(item[k].is_string()) << k;
        }
        EXPECT_TRUE(item["default"].is_boolean());
        EXPECT_TRUE(item["visible"].is_boolean());
        EXPECT_TRUE(item["price"].is_number());
        // The parser marks an integer as unsigned only when it has no minus sign, so this rules
        // out negative amounts and fractions together.
        for (const char* k : {"coins_count", "bonus", "coins_total"}) EXPECT_TRUE(item[k].is_number_unsigned()) << k;
    }
    ASSERT_TRUE(shop["items"]["wheel"].is_array());
    // The id that the wheel names for a paid spin must be the first wheel product of the shop; the
    // wheel test buys a spin by that same id.
    EXPECT_EQ(shop["items"]["wheel"][0]["id"], r["wheel"]["wheel_pay_id"]);
    EXPECT_GT(shop["sale"]["sale_left"].get<int>(), 0);

    EXPECT_TRUE(r["main_menu"]["message"]["text"].is_string());
    EXPECT_TRUE(r["main_menu"]["message"]["time_left"].is_number());
    EXPECT_TRUE(r["offers"]["coins"].is_number_integer());
    EXPECT_TRUE(r["offers"]["offers_data"]["video"].is_array());

    const json& user = r["user"];
    EXPECT_EQ(user["user_id"], s.userId);
    // No icon is the string "false", while a chosen icon is sent as a number; the avatar test
    // below covers both forms.
    EXPECT_EQ(user["icon_id"], "false");
    EXPECT_TRUE(user["bonus_common"]["time"].is_number_integer());
    EXPECT_TRUE(user["bonus_common"]["bonus_time"].is_number_integer());
    EXPECT_TRUE(user["bonus_common"]["notify"]["data"].is_array());
    EXPECT_TRUE(user["bonus_common"]["notify"]["delta_time"].is_number_integer());
    EXPECT_TRUE(user["bonus_friends"]["limit"].is_number());
    EXPECT_TRUE(user["bonus_friends"]["time"].is_number());
    EXPECT_TRUE(user["bonus_friends"]["reels"][0]["coins"].is_number());
    ASSERT_TRUE(user["bonus"]["notify"]["data"].is_array());
    for (const auto& n : user["bonus"]["notify"]["data"]) {
        ASSERT_TRUE(n["time"].is_string());
        const std::string time = n["time"];
        // Two colons mean three parts, as in "10:30:00". Only the shape is checked, not the ranges
        // of the parts.
        EXPECT_EQ(std::count(time.begin(), time.end(), ':'), 2);
    }

    const json& wheel = r["wheel"];
    EXPECT_EQ(wheel["wheel_data"].size(), 10u);
    EXPECT_EQ(wheel["wheel_id"], 1);
    // The free spin is waiting for a new account; the wheel test shows this turning false after
    // the first spin.
    EXPECT_EQ(wheel["wheel_spin_free"], true);
    EXPECT_TRUE(wheel["wheel_history"].is_array());

    const json& tf = r["tournament_flash"];
    ASSERT_TRUE(tf["data"].is_array());
    ASSERT_FALSE(tf["data"].empty());
    for (const auto& t : tf["data"]) {
        EXPECT_TRUE(t["id"].is_string());
        EXPECT_TRUE(t["name"].is_string());
        for (const char* k : {"time_start", "time_left", "duration", "users_total", "coins_total"}) {
            EXPECT_TRUE(t[k].is_number_integer()) << k;
        }
        // Both count in seconds from now, one to the start and the other to the end, so the end
        // can never come first. A tournament that is running has a start of 0.
        EXPECT_GE(t["time_left"].get<int>(), t["time_start"].get<int>());
        ASSERT_TRUE(t["slots"].is_array());
        EXPECT_FALSE(t["slots"].empty());
        EXPECT_TRUE(t["coins_win"].is_array());
    }
    EXPECT_TRUE(tf["notify"]["tournament_next"][0].is_string());

    ASSERT_TRUE(r["images"]["users_icons"].is_array());
    for (const auto& icon : r["images"]["users_icons"]) {
        EXPECT_TRUE(icon["id"].is_number_integer());
        EXPECT_TRUE(icon["image_url"].is_string());
    }
    ASSERT_TRUE(r["windows"].is_array());
    // Window ids are a closed set here: a third kind in the reply fails the test until it is added
    // to this check.
    for (const auto& w : r["windows"]) EXPECT_TRUE(w["id"] == "wheel" || w["id"] == "shop");
    ASSERT_TRUE(r["news"].is_array());
    for (const auto& n : r["news"]) {
        for (const char* k : {"id", "action", "button", "image", "text", "title"}) EXPECT_TRUE(n.contains(k)) << k;
    }
}

TEST_F(DevServerTest, InitAcknowledgesTheUsageCountersThatArrived) {
    const Session s = login();
    struct Case {
        const char* name;
        // Without a value the field is left out of the request altogether, which is a different
        // case from sending an empty one.
        std::optional<std::string> sent;
        json expected;
    };
    // Input that cannot be used is not an error: bad Base64, broken JSON and a missing field all
    // give an empty object. In the second row only app.hide survives, as app.show is 0, "other" is
    // not a known counter and app.load is text instead of a number.
    const std::vector<Case> cases = {
        {"counters", devserver::base64Encode(R"({"app.load":1,"app.show":2,"app.notification.server.id_15":1})"),
         json{{"app.load", 1}, {"app.show", 2}, {"app.notification.server.id_15", 1}}},
        {"unknown and non-positive members dropped",
         devserver::base64Encode(R"({"app.hide":3,"app.show":0,"other":5,"app.load":"1"})"), json{{"app.hide", 3}}},
        {"empty object", devserver::base64Encode("{}"), json::object()},
        {"not Base64", std::string("%%%"), json::object()},
        {"Base64 of no JSON", devserver::base64Encode("[1,2"), json::object()},
        {"absent", std::nullopt, json::object()},
    };
    // The cases share one user, yet each reply names just the counters of its own request. The
    // last four expect an empty object after earlier ones had arrived, so acknowledgements do not
    // pile up.
    for (const auto& c : cases) {
        devserver::FormFields extra;
        if (c.sent) extra["stat_update"] = *c.sent;
        const auto reply = call("mobile_init", s, extra);
        // The answer is encoded like the request, so it is decoded first and then compared as
        // JSON, where the order of members does not matter.
        const auto decoded = devserver::base64Decode(reply.value("stat_update", ""));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(json::parse(*decoded), c.expected) << c.name;
    }
}

TEST_F(DevServerTest, CommonBonusIsPaidOncePerIntervalOfTheLoopClock) {
    const Session s = login();
    const int64_t start = server->user(s.userId)->credit;

    const auto first = call("bonus_common_get", s);
    EXPECT_EQ(first["bonus_common_value"], 1000);
    EXPECT_EQ(first["user"]["bonus_common"]["time"], 600);
    EXPECT_EQ(server->user(s.userId)->credit, start + 1000);

    // The clock takes milliseconds while the replies count in seconds: 599,000 ms is 599 s, which
    // leaves 1 of the 600.
    loop.advance(599'000);
    // An early request pays 0 but does not start the interval again; if it did, the payment one
    // second later would fail.
    const auto early = call("bonus_common_get", s);
    EXPECT_EQ(early["bonus_common_value"], 0);
    EXPECT_EQ(early["user"]["bonus_common"]["time"], 1);
    // The init reply shows the same countdown, so a client that restarts does not see a fresh one.
    EXPECT_EQ(call("mobile_init", s)["user"]["bonus_common"]["time"], 1);

    // At exactly 600 s the bonus is due again, so the end of the interval counts as reached and
    // not as still waiting.
    loop.advance(1'000);
    EXPECT_EQ(call("bonus_common_get", s)["bonus_common_value"], 1000);
    EXPECT_EQ(server->user(s.userId)->credit, start + 2000);
}

TEST_F(DevServerTest, FriendsBonusPaysByTheFriendsWhoPlayInTheNetworksGraph) {
    // A guest has no friends in any network: nothing is paid, whatever count it sends.
    const Session guest = login();
    struct Case {
        const char* count;
        bool accepted;
    };
    // 4294967296 is 2 to the power of 32, one more than a 32-bit unsigned number can hold, so it
    // must be refused rather than wrap round to 0. Zero itself is a valid count.
    for (const Case c :
         {Case{"abc", false}, Case{"-1", false}, Case{"4294967296", false}, Case{"0", true}, Case{"12", true}}) {
        const auto reply = call("bonus_friends_get", guest, {{"friends_count", c.count}});
        EXPECT_EQ(reply.value("complete", false), c.accepted) << c.count;
        if (!c.accepted) continue;
        EXPECT_EQ(reply["bonus_friends_value"], 0) << c.count;
        const json& b = reply["user"]["bonus_friends"];
        EXPECT_EQ(b["limit"], 10) << c.count;
        // A payment of nothing starts no waiting time, so a guest is not locked out by having
        // asked.
        EXPECT_EQ(b["time"], 0) << c.count;
        EXPECT_EQ(b["reels"][0]["coins"], 500) << c.count;
    }

    // Logged in through a network, the player is paid for the friends who play there (Facebook
    // 3, OK 4; the limit is 10 at 500 each), not for the count the client sends; then a day.
    struct Network {
        const char* id;
        const char* count;
        int value;
    };
    // The values follow from the graph: 3 friends * 500 = 1500 and 4 * 500 = 2000. The counts
    // sent, 1 and 12, would give 500 or the limit's 5000, so neither could produce these numbers
    // by chance.
    for (const Network n : {Network{"fb", "1", 1500}, Network{"cm", "12", 2000}}) {
        auto fields = signedFields();
        fields["access_token"] = server->social().issueToken(n.id);
        fields["social_id"] = n.id;
        const auto auth = call("login", fields)["auth"];
        ASSERT_TRUE(auth.is_object()) << n.id;
        const Session s{auth.value("user_id", ""), auth.value("auth_key", "")};
        const int64_t start = server->user(s.userId)->credit;
        // A count of zero is taken at its word and pays nothing. It must not start the day's wait
        // either, since the next call is expected to pay in full.
        EXPECT_EQ(call("bonus_friends_get", s, {{"friends_count", "0"}})["bonus_friends_value"], 0) << n.id;
        const auto paid = call("bonus_friends_get", s, {{"friends_count", n.count}});
        EXPECT_EQ(paid["bonus_friends_value"], n.value) << n.id;
        EXPECT_EQ(paid["user"]["bonus_friends"]["time"], 86400) << n.id;
        EXPECT_EQ(server->user(s.userId)->credit, start + n.value) << n.id;
        // The second request within the day pays 0, and the credit is read again to show that the
        // reply and the account agree.
        EXPECT_EQ(call("bonus_friends_get", s, {{"friends_count", n.count}})["bonus_friends_value"], 0) << n.id;
        EXPECT_EQ(server->user(s.userId)->credit, start + n.value) << n.id;
        // One day in milliseconds, 86,400 s * 1000. Afterwards the full amount is paid again.
        loop.advance(86'400'000);
        EXPECT_EQ(call("bonus_friends_get", s, {{"friends_count", n.count}})["bonus_friends_value"], n.value) << n.id;
    }
}

TEST_F(DevServerTest, WheelGivesTheFreeSpinThenWaitsForAPaidOne) {
    const Session s = login();
    const auto data = call("wheel_data_get", s);
    ASSERT_TRUE(data["wheel"].is_object());
    // Copied before the spin, so that the win can be looked up in the values the client was shown
    // beforehand.
    const json values = data["wheel"]["wheel_data"];
    ASSERT_EQ(values.size(), 10u);
    const int64_t start = server->user(s.userId)->credit;

    const auto spin = call("wheel_data_spin", s);
    ASSERT_TRUE(spin["wheel"]["wheel_data"].is_array());
    // In a spin reply wheel_id is the index of the winning value, 0 to 9. In the data reply the
    // same name has another use: it is 1 for a new user and 2 after the first spin.
    const int index = spin["wheel"]["wheel_id"];
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 10);
    EXPECT_EQ(spin["wheel"]["coins_win"], values[static_cast<size_t>(index)]);
    // The coins are credited by the spin itself; no further request is needed to collect them.
    EXPECT_EQ(server->user(s.userId)->credit, start + spin["wheel"]["coins_win"].get<int64_t>());

    const auto after = call("wheel_data_get", s)["wheel"];
    EXPECT_EQ(after["wheel_spin_free"], false);
    EXPECT_EQ(after["wheel_id"], 2);
    // The newest win comes first. Only one spin has taken place, so the second entry is 0.
    EXPECT_EQ(after["wheel_history"][0], spin["wheel"]["coins_win"]);
    EXPECT_EQ(after["wheel_history"][1], 0);

    // The free spin is used up, so this one is refused. It shows that the later success is due to
    // the purchase.
    const auto refused = call("wheel_data_spin", s);
    EXPECT_FALSE(refused.value("complete", true));

    // A bought spin.
    const json receipt = server->billing()
                             .handle("purchase", json{{"account", devtest::kVendor},
                                                      {"product_id", after["wheel_pay_id"]},
                                                      {"developer_payload", "p"}}
                                                     .dump())
                             .body["purchase"];
    const auto paid =
        call("payment", s,
             {{"receipts", json::array({devserver::base64Encode(receipt.dump())}).dump()}, {"newFormat", "true"}});
    // Here "wheel" is a flag that says the payment bought a spin; for a purchase of coins it is
    // false.
    EXPECT_EQ(paid["user"]["wheel"], true);
    // One payment gives one spin: the first succeeds and the next is refused again.
    EXPECT_TRUE(call("wheel_data_spin", s)["wheel"].is_object());
    EXPECT_FALSE(call("wheel_data_spin", s).value("complete", true));
}

TEST_F(DevServerTest, PaymentCreditsEachOrderOnce) {
    const Session s = login();
    const int64_t start = server->user(s.userId)->credit;
    // A real order of the billing sandbox; the method takes nothing else.
    const json receipt =
        server->billing()
            .handle("purchase",
                    json{{"account", devtest::kVendor}, {"product_id", "tolvane.coins_2"}, {"developer_payload", "p"}}
                        .dump())
            .body["purchase"];
    struct Case {
        const char* name;
        std::string receipts;
        bool confirmed;
        int64_t creditAfter;
    };
    // The rows run against one account. The first adds 36000 and the rest expect exactly that sum,
    // so a repeated order or a bad receipt that paid anything would show. The repeat is still
    // confirmed, which lets a client that missed the first answer finish its purchase.
    const std::vector<Case> cases = {
        {"fresh purchase in Base64", json::array({devserver::base64Encode(receipt.dump())}).dump(), true,
         start + 36000},
        {"the same order again, as plain JSON", json::array({receipt.dump()}).dump(), true, start + 36000},
        {"unknown product", json::array({json{{"order_id", "GPA.8"}, {"product_id", "nothing"}}.dump()}).dump(), false,
         start + 36000},
        {"receipt without an order", json::array({json{{"product_id", "tolvane.coins_1"}}.dump()}).dump(), false,
         start + 36000},
        {"receipt that is no JSON", json::array({"not a receipt"}).dump(), false, start + 36000},
        {"receipts that are no list", "{", false, start + 36000},
    };
    for (const auto& c : cases) {
        const auto reply = call("payment", s, {{"receipts", c.receipts}, {"newFormat", "true"}});
        // A receipt that is refused still completes the method, even when the list itself cannot
        // be parsed; only the "user" member is left out.
        EXPECT_TRUE(reply.value("complete", false)) << c.name;
        EXPECT_EQ(reply.contains("user"), c.confirmed) << c.name;
        if (c.confirmed) {
            EXPECT_EQ(reply["user"]["wheel"], false) << c.name;
        }
        EXPECT_EQ(server->user(s.userId)->credit, c.creditAfter) << c.name;
    }
    // Requests are counted on arrival, whether their receipts were accepted or not, so the count
    // equals the number of rows.
    EXPECT_EQ(server->count("payment"), cases.size());
}

TEST_F(DevServerTest, TournamentRequestsGiveRatingsAndHistoryOnDemand) {
    const Session s = login();
    // Asked with no extra fields, the method gives the list alone; the rating and the history are
    // added only on request.
    const auto plain = call("tournament_flash_get", s)["tournament_flash"];
    ASSERT_TRUE(plain["data"].is_array());
    EXPECT_FALSE(plain.contains("rating"));
    EXPECT_FALSE(plain.contains("history"));
    const std::string running = plain["data"][0]["id"];

    const auto rated =
        call("tournament_flash_get", s,
             {{"rating_id", running}, {"rating_top", "true"}, {"rating_users", "true"}})["tournament_flash"];
    ASSERT_TRUE(rated["rating"]["top"].is_array());
    ASSERT_TRUE(rated["rating"]["users"].is_array());
    const auto& users = rated["rating"]["users"];
    // The users' rating includes the player who asks, though this one has done nothing but log in.
    EXPECT_TRUE(std::any_of(users.begin(), users.end(), [&](const json& u) { return u["user_id"] == s.userId; }));
    for (const auto& u : rated["rating"]["top"]) {
        EXPECT_TRUE(u.contains("user_id") && u.contains("rank") && u.contains("money") && u.contains("name"));
    }

    // The two lists are asked for separately, so leaving out rating_users leaves out that list and
    // keeps the rest.
    const auto topOnly = call("tournament_flash_get", s, {{"rating_id", running}, {"rating_top", "true"}});
    EXPECT_FALSE(topOnly["tournament_flash"]["rating"].contains("users"));
    // An unknown tournament is no error: the reply comes without a rating.
    const auto unknown = call("tournament_flash_get", s, {{"rating_id", "nope"}, {"rating_top", "true"}});
    EXPECT_FALSE(unknown["tournament_flash"].contains("rating"));

    const auto history = call("tournament_flash_get", s, {{"history_get", "true"}})["tournament_flash"]["history"];
    EXPECT_TRUE(history["my"].is_array());
    ASSERT_TRUE(history["all"].is_array());
    // The loop accepts an empty history; it checks only the form of the entries that are there.
    for (const auto& w : history["all"]) EXPECT_TRUE(w.contains("slot_name") && w.contains("time_start"));
}

TEST_F(DevServerTest, TournamentsCountDownAndComeBackUnderNewIds) {
    const Session s = login();
    const auto before = call("tournament_flash_get", s)["tournament_flash"]["data"];
    // Ids and times are exact here because the loop's clock is moved by hand. The first tournament
    // is running with an hour left and the second starts in half an hour.
    ASSERT_EQ(before[0]["id"], "501");
    EXPECT_EQ(before[0]["time_start"], 0);
    EXPECT_EQ(before[0]["time_left"], 3600);
    EXPECT_EQ(before[1]["time_start"], 1800);

    // Both countdowns lose the same 1000 s: 3600 - 1000 = 2600 and 1800 - 1000 = 800.
    loop.advance(1'000'000);  // 1000 s
    auto data = call("tournament_flash_get", s)["tournament_flash"]["data"];
    EXPECT_EQ(data[0]["time_left"], 2600);
    EXPECT_EQ(data[1]["time_start"], 800);

    loop.advance(2'700'000);  // 3700 s: the first has ended and waits for its next round
    data = call("tournament_flash_get", s)["tournament_flash"]["data"];
    // The first round ended at 3600 s, 100 s ago, and the next begins in 20 s, so the pause is 120
    // s. The new round has a new id, and its time left covers the wait and the full hour: 20 +
    // 3600 = 3620.
    EXPECT_EQ(data[0]["id"], "501_1");
    EXPECT_EQ(data[0]["time_start"], 20);
    EXPECT_EQ(data[0]["time_left"], 3620);
    // The second began at 1800 s and is still running, so it keeps its id and its start stays at 0
    // instead of going negative.
    EXPECT_EQ(data[1]["id"], "502");
    EXPECT_EQ(data[1]["time_start"], 0);
}

TEST_F(DevServerTest, AvatarChoiceAcceptsOnlyListedIcons) {
    const Session s = login();
    struct Case {
        const char* id;
        const char* set;
        // Held as JSON, since the reply gives a number for a chosen icon and the string "false"
        // for none.
        json initIconId;
    };
    // The rows build on one another: after 3 is chosen, the three refused ids must leave it in
    // place, and only then does 0 take it away. Zero is thus a valid choice that means no icon.
    const std::vector<Case> cases = {
        {"3", "true", 3}, {"99", "false", 3}, {"abc", "false", 3}, {"", "false", 3}, {"0", "true", "false"}};
    for (const auto& c : cases) {
        const auto reply = call("user_icon_set", s, {{"icon_id", c.id}});
        EXPECT_EQ(reply["icon_set"], c.set) << c.id;
        // The reply repeats the icon id only when the choice was accepted.
        EXPECT_EQ(reply.contains("icon_id"), std::string(c.set) == "true") << c.id;
        EXPECT_EQ(call("mobile_init", s)["user"]["icon_id"], c.initIconId) << c.id;
    }
}

TEST_F(DevServerTest, GameServicesIdGivesTheAchievementSteps) {
    const Session s = login();
    call("bonus_common_get", s);
    const auto reply = call("google_play_id_set", s, {{"google_play_id", "g-123"}});
    ASSERT_TRUE(reply["history"].is_array());
    std::map<std::string, int> steps;
    // Gathered by name, so the test does not depend on the order of the history entries.
    for (const auto& h : reply["history"]) steps[h["name"]] = h["value"];
    EXPECT_EQ(steps["achive_slot_played"], 12);
    EXPECT_EQ(steps["achive_bonus_common"], 5);
    EXPECT_EQ(server->user(s.userId)->googlePlayId, "g-123");
    // The text "false" is how a client clears the id: it is stored as empty and not as a word.
    call("google_play_id_set", s, {{"google_play_id", "false"}});
    EXPECT_EQ(server->user(s.userId)->googlePlayId, "");
}

TEST_F(DevServerTest, PushTokenAndAttributionDataAreTaken) {
    const Session s = login();
    EXPECT_TRUE(call("push_token_set", s, {{"push_token", "abc123"}}).value("complete", false));
    EXPECT_EQ(server->user(s.userId)->pushToken, "abc123");
    // An empty token is refused, unlike an empty avatar or game id test value, so a device cannot
    // use it to unregister.
    EXPECT_FALSE(call("push_token_set", s, {{"push_token", ""}}).value("complete", true));

    // No session and no signature for the attribution data.
    EXPECT_TRUE(call("apps_flyer_referer", devserver::FormFields{{"params", "{\"af_status\":\"Organic\"}"}})
                    .value("complete", false));
    // The arrival log keeps the decoded form field, so the JSON sent as its value comes out
    // unchanged.
    EXPECT_EQ(server->httpArrivals("apps_flyer_referer").back().field("params"), "{\"af_status\":\"Organic\"}");
}

TEST_F(DevServerTest, PathsFollowTheBaseAddresses) {
    const Session s = login();
    struct Case {
        std::string request;
        int status;
    };
    // The session is valid in each POST, so a 404 can come only from the path.
    const auto fields = sessionFields(s);
    // Payment answers at the root and not under /rest/, and the other methods the other way round.
    // The platform part must be there and must be "gp". A GET on a method's path is 405, while the
    // root page takes a GET.
    const std::vector<Case> cases = {
        {formPost("/payment/gp?rand=1", fields), 200},
        {formPost("/rest/payment/gp?rand=1", fields), 404},
        {formPost("/rest/no_such_method/gp?rand=1", fields), 404},
        {formPost("/rest/mobile_init/ios?rand=1", fields), 404},
        {formPost("/rest/mobile_init?rand=1", fields), 404},
        {formPost("/elsewhere", fields), 404},
        {"GET /rest/mobile_init/gp HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 405},
        {"GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200},
    };
    for (const auto& c : cases) {
        // On failure only the request line is printed, that is, the text up to the first carriage
        // return.
        EXPECT_EQ(exchange(c.request).status(), c.status) << c.request.substr(0, c.request.find('\r'));
    }
    // Both addresses end with a slash because a method's path is appended to them directly; the
    // payment one is the bare root for the reason shown in the table above.
    EXPECT_EQ(server->restBaseUrl(), "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/rest/");
    EXPECT_EQ(server->paymentBaseUrl(), "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/");
}

}  // namespace
}  // namespace devtest

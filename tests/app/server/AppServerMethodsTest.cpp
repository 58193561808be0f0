// The application server's HTTP client against the dev server over loopback: the fields of each
// method, the signature, the session, the gate before login, attempts and decoding.
#include "app/server/AppServerMethods.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/Stats.h"
#include "app/domain/UserAuth.h"
#include "devserver/ScriptStep.h"
#include "runtime/crypto/Base64.h"
#include "runtime/value/Value.h"
#include "tests/app/server/ServerTestHarness.h"
#include "tests/support/LoopbackHttpServer.h"

namespace servertest {
namespace {

using app::AppServer;
using app::AppServerMethods;
using devserver::ScriptStep;
using rt::Value;

// Collects what the callbacks of one or more requests receive. The callback keeps a pointer to
// this object, so it has to live until the last reply is in. Failed replies are recorded too, as
// values that are not maps, so the size of the list counts calls and not successes.
struct Replies {
    std::vector<Value> got;
    AppServer::ReplyCallback callback() {
        return [this](const Value& reply) { got.push_back(reply); };
    }
};

class AppServerMethodsTest : public ServerTest {
protected:
    // The members are not written in alphabetical order here, but the login test finds them sorted
    // by name in the text that was sent.
    Value deviceInfo() const {
        return Value::makeMap({{"device_system_version", Value("Debian 12")},
                               {"device_platform", Value("Linux desktop")},
                               {"device_language", Value("en")},
                               {"app_version", Value("0.1.0")},
                               {"last_sync_inet_type", Value("unknown")},
                               {"local_notification_on", Value(1)},
                               {"sound_on", Value(1)}});
    }
    // A new client has no session. Its errors go to the recorder, which is how they end up in the
    // errors list that the tests read.
    std::unique_ptr<AppServerMethods> client() {
        return std::make_unique<AppServerMethods>(kVendor, errorRecorder(), &loop);
    }
    // A client logged in as a guest of the dev server.
    std::unique_ptr<AppServerMethods> loggedInClient() {
        auto c = client();
        Replies r;
        c->login(deviceInfo(), r.callback());
        EXPECT_TRUE(pump([&] { return !r.got.empty(); }));
        EXPECT_TRUE(c->server().isLoggedOn());
        // The login itself is removed from the record, so a test counts only the requests it
        // makes.
        server->clearArrivals();
        return c;
    }
    // Waits until the method has arrived at least once and gives back the latest arrival. If none
    // came, an empty arrival is returned, so the caller's field checks fail instead of reading
    // past the end of a list.
    devserver::HttpArrival only(const std::string& method) {
        EXPECT_TRUE(pump([&] { return server->count(method) >= 1; })) << method;
        const auto arrivals = server->httpArrivals(method);
        return arrivals.empty() ? devserver::HttpArrival{} : arrivals.back();
    }
    // The request key is the wall time in milliseconds. The clock is moved by hand, so the value
    // computed here still equals the one that was sent, as long as the test has not advanced the
    // loop in between.
    std::string rand() const { return std::to_string(clock.wallMs()); }
};

TEST_F(AppServerMethodsTest, LoginCarriesTheSignatureTheDeviceAndNoSession) {
    // The source belongs to the class and not to a client, and has to be set before the login that
    // should carry it.
    AppServer::setReferrerSource([] { return std::optional<std::string>("utm_source=test"); });
    auto c = client();
    Replies r;
    // The two empty texts are the token and the network of a social login, which makes this a
    // guest login.
    c->login(deviceInfo(), r.callback(), "", "", std::string("{\"af_status\":\"Organic\"}"));
    ASSERT_TRUE(pump([&] { return !r.got.empty(); }));

    const auto a = only("login");
    EXPECT_EQ(a.path, "/rest/login/gp");
    // Login is sent without the "rand" key that the other signed methods put in their query.
    EXPECT_TRUE(a.query.empty()) << a.target;
    EXPECT_EQ(a.field("vendor_id"), kVendor);
    EXPECT_EQ(a.field("vendor_key"), expectedSignature());
    EXPECT_EQ(a.field("apps_flyer"), "{\"af_status\":\"Organic\"}");
    EXPECT_EQ(a.field("referrer"), rt::Base64::encode(std::string_view("utm_source=test")));
    // The device info travels as Base64 of compact JSON. The text is compared in full, which also
    // fixes the order of the names and keeps the numbers unquoted.
    EXPECT_EQ(rt::Base64::decodeText(a.field("device_info")).value_or(""),
              "{\"app_version\":\"0.1.0\",\"device_language\":\"en\",\"device_platform\":\"Linux desktop\","
              "\"device_system_version\":\"Debian 12\",\"last_sync_inet_type\":\"unknown\","
              "\"local_notification_on\":1,\"sound_on\":1}");
    for (const char* absent : {"user_id", "auth_key", "access_token", "social_id"})
        EXPECT_FALSE(a.has(absent)) << absent;

    // The reply's session is the client's from now on.
    ASSERT_TRUE(r.got[0].isMap());
    EXPECT_TRUE(c->server().isLoggedOn());
    const std::string userId = r.got[0].get("auth").get("user_id").asString();
    EXPECT_EQ(c->server().userId().value_or(""), userId);
    // A second request shows that the session from the reply is really used: the user id has to
    // match the reply, and the key has to match the server's own record of that user.
    c->bonusCommonGet(r.callback());
    const auto b = only("bonus_common_get");
    EXPECT_EQ(b.field("user_id"), userId);
    EXPECT_EQ(b.field("auth_key"), server->user(userId)->authKey);
}

TEST_F(AppServerMethodsTest, SocialFieldsGoOnlyWithBothTokenAndNetwork) {
    struct Case {
        const char* token;
        const char* socialId;
        bool sent;
    };
    // A token without a network and a network without a token both count as a guest login, and
    // neither field is sent. Only the third case sends them, and then both.
    for (const Case& k : {Case{"tok-1", "", false}, Case{"", "vk", false}, Case{"tok-2", "vk", true}}) {
        server->clearArrivals();
        // A new client for each case, so that no session from the login before it can play a part.
        auto c = client();
        Replies r;
        c->login(deviceInfo(), r.callback(), k.token, k.socialId);
        ASSERT_TRUE(pump([&] { return !r.got.empty(); }));
        const auto a = only("login");
        EXPECT_EQ(a.has("access_token"), k.sent) << k.token << "/" << k.socialId;
        EXPECT_EQ(a.has("social_id"), k.sent) << k.token << "/" << k.socialId;
        if (k.sent) {
            EXPECT_EQ(a.field("access_token"), k.token);
            EXPECT_EQ(a.field("social_id"), k.socialId);
        }
        // Without a referrer text there is no "referrer".
        EXPECT_FALSE(a.has("referrer"));
    }
}

TEST_F(AppServerMethodsTest, InitCarriesTheSessionTheCountersAndTheFirstInitFlag) {
    auto c = loggedInClient();
    app::Stats stats;
    stats.loadCounter = 2;
    stats.showCounter = 1;
    Replies r;
    c->init(deviceInfo(), stats, "ru", "0.1.0", r.callback());
    ASSERT_TRUE(pump([&] { return r.got.size() == 1; }));
    auto a = only("mobile_init");
    EXPECT_EQ(a.path, "/rest/mobile_init/gp");
    EXPECT_EQ(a.query.at("rand"), rand());
    // The flag goes out as the text "false" when nothing has set it. It is not left out.
    EXPECT_EQ(a.field("app_star"), "false");
    EXPECT_EQ(a.field("stat_update"), stats.convertToServerData());
    EXPECT_EQ(a.field("language"), "ru");
    EXPECT_EQ(a.field("build"), "0.1.0");
    EXPECT_EQ(a.field("vendor_id"), kVendor);
    EXPECT_EQ(a.field("vendor_key"), expectedSignature());
    EXPECT_EQ(a.field("user_id"), *c->server().userId());
    EXPECT_FALSE(a.field("auth_key").empty());
    EXPECT_TRUE(rt::Base64::decodeText(a.field("device_info")).has_value());
    ASSERT_TRUE(r.got[0].isMap());
    EXPECT_TRUE(r.got[0].get("complete").asBool());

    c->setIsFirstInit(true);
    // Two rounds, because sending the flag must not clear it: the second init has to say "true" as
    // well.
    for (int i = 0; i < 2; ++i) {
        server->clearArrivals();
        c->init(deviceInfo(), stats, "en", "0.1.0", r.callback());
        EXPECT_EQ(only("mobile_init").field("app_star"), "true");
    }
}

TEST_F(AppServerMethodsTest, EachMethodSendsItsOwnFields) {
    auto c = loggedInClient();
    Replies r;
    using Fields = std::map<std::string, std::string>;
    // One row for each call: the method name the server should see, the fields with their exact
    // texts, and the names that must not appear at all. The calls capture the client and the
    // replies by reference, so the table cannot outlive this test.
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string method;
        // All values are compared as the text that was posted. A single receipt goes out as a JSON
        // array of strings, so "r2" becomes ["r2"], and a receipt that is JSON itself is escaped
        // inside it.
        Fields present;
        // Lists what an option leaves out. Asking for the top or the users of a rating counts only
        // together with a rating id: with an empty id the top flag is dropped, while the history
        // flag is still sent.
        std::vector<std::string> absent;
    };
    // The values sit at edges. 4000000000 is above 2147483647 and would turn negative in a signed
    // 32-bit number. A negative icon is sent as 0. An empty and an absent player id are both sent
    // as "false". The purchase names another vendor in its second argument, yet the client's own
    // vendor id is what goes out.
    const std::vector<Case> cases = {
        {"common bonus", [&] { c->bonusCommonGet(r.callback()); }, "bonus_common_get", {}, {}},
        {"wheel", [&] { c->getWheelData(r.callback()); }, "wheel_data_get", {}, {}},
        {"wheel spin", [&] { c->getWheelSpinResult(r.callback()); }, "wheel_data_spin", {}, {}},
        {"friends",
         [&] { c->getFriendBonus(4000000000u, r.callback()); },
         "bonus_friends_get",
         {{"friends_count", "4000000000"}},
         {}},
        {"push token",
         [&] { c->sendPushToken("ab cd", r.callback()); },
         "push_token_set",
         {{"push_token", "ab cd"}},
         {}},
        {"icon", [&] { c->setUserAvatar(7, r.callback()); }, "user_icon_set", {{"icon_id", "7"}}, {}},
        {"icon none", [&] { c->setUserAvatar(-3, r.callback()); }, "user_icon_set", {{"icon_id", "0"}}, {}},
        {"player id",
         [&] { c->sendRatingPlayerId(std::string("g123"), r.callback()); },
         "google_play_id_set",
         {{"google_play_id", "g123"}},
         {}},
        {"no player id",
         [&] { c->sendRatingPlayerId(std::string(), r.callback()); },
         "google_play_id_set",
         {{"google_play_id", "false"}},
         {}},
        {"absent player id",
         [&] { c->sendRatingPlayerId(std::nullopt, r.callback()); },
         "google_play_id_set",
         {{"google_play_id", "false"}},
         {}},
        {"tournaments, rating",
         [&] { c->getTournamentsData(r.callback(), false, true, true, "t7"); },
         "tournament_flash_get",
         {{"rating_id", "t7"}, {"rating_top", "true"}, {"rating_users", "true"}},
         {"history_get"}},
        {"tournaments, top without a rating id",
         [&] { c->getTournamentsData(r.callback(), true, true, false, ""); },
         "tournament_flash_get",
         {{"history_get", "true"}},
         {"rating_id", "rating_top", "rating_users"}},
        {"tournaments, plain",
         [&] { c->getTournamentsData(r.callback()); },
         "tournament_flash_get",
         {},
         {"rating_id", "rating_top", "rating_users", "history_get"}},
        {"purchase",
         [&] { c->sendPurchase("{\"order_id\":\"o1\"}", "someone-else", r.callback()); },
         "payment",
         {{"receipts", "[\"{\\\"order_id\\\":\\\"o1\\\"}\"]"}, {"newFormat", "true"}, {"vendor_id", kVendor}},
         {"retry"}},
        {"purchase again",
         [&] { c->sendPurchase("r2", "", r.callback(), true); },
         "payment",
         {{"receipts", "[\"r2\"]"}, {"retry", "true"}},
         {}},
    };
    for (const auto& k : cases) {
        // Several rows use the same method, so the earlier arrivals are cleared to make sure that
        // the row's own request is examined.
        server->clearArrivals();
        k.call();
        const auto a = only(k.method);
        // Every method but "login" carries the session and the signature, and the request key.
        EXPECT_EQ(a.field("user_id"), *c->server().userId()) << k.name;
        EXPECT_EQ(a.field("vendor_key"), expectedSignature()) << k.name;
        EXPECT_EQ(a.field("vendor_id"), kVendor) << k.name;
        EXPECT_TRUE(a.has("auth_key")) << k.name;
        // A missing key is compared as an empty text. That gives a readable failure with the row's
        // name, where at() alone would throw.
        EXPECT_EQ(a.query.count("rand") ? a.query.at("rand") : "", rand()) << k.name;
        // Payments go to a base address of their own, without the "/rest/" part and without the
        // method name.
        EXPECT_EQ(a.path, k.method == "payment" ? "/payment/gp" : "/rest/" + k.method + "/gp") << k.name;
        for (const auto& [name, value] : k.present) EXPECT_EQ(a.field(name), value) << k.name << ": " << name;
        for (const auto& name : k.absent) EXPECT_FALSE(a.has(name)) << k.name << ": " << name;
    }
    // None of the rows may report an error, whatever fields it sent.
    EXPECT_TRUE(errors.empty());
}

TEST_F(AppServerMethodsTest, PaymentHasItsOwnLongerAttemptLimit) {
    auto c = loggedInClient();
    Replies r;
    // Only the first attempt of each method is met with silence, so a second arrival can come only
    // from a time limit that ran out.
    server->script("payment", ScriptStep::silence());
    server->script("bonus_common_get", ScriptStep::silence());
    c->sendPurchase("r", "", r.callback());
    c->bonusCommonGet(r.callback());
    // Both requests have to be at the server before time moves; otherwise the advance would not
    // measure a full attempt for each.
    ASSERT_TRUE(pump([&] { return server->count("payment") == 1 && server->count("bonus_common_get") == 1; }));
    loop.advance(5000);
    ASSERT_TRUE(pump([&] { return server->count("bonus_common_get") == 2; }));
    // After 5000 ms the bonus has been sent again but the payment has not. It is sent again within
    // the next 30000 ms, so its limit lies above 5 and at most at 35 seconds.
    EXPECT_EQ(server->count("payment"), 1u);
    loop.advance(30000);
    ASSERT_TRUE(pump([&] { return server->count("payment") == 2; }));
}

TEST_F(AppServerMethodsTest, ThreeSilentAttemptsWithTheSameKeyThenTheErrorCallback) {
    auto c = loggedInClient();
    Replies r;
    for (int i = 0; i < 3; ++i) server->script("bonus_common_get", ScriptStep::silence());
    // Taken before the first attempt and used for all three. The third is sent 10000 ms later by
    // the clock, so equal keys show that the key is made once per request and not once per
    // attempt. The server can then recognise a repeat.
    const std::string key = rand();
    c->bonusCommonGet(r.callback());
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        // Each attempt must have arrived before its 5000 ms are spent, or the advance would hit
        // the attempt before it.
        ASSERT_TRUE(pump([&] { return server->count("bonus_common_get") == attempt; })) << attempt;
        EXPECT_TRUE(errors.empty()) << "before the limit of attempt " << attempt;
        loop.advance(5000);
    }
    // The error comes only after the third limit has run out, and exactly once.
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].value_or(""), "Error: unable to load the document.");
    for (const auto& a : server->httpArrivals("bonus_common_get")) EXPECT_EQ(a.query.at("rand"), key);
    EXPECT_EQ(server->count("bonus_common_get"), 3u);
    // Time enough for four more attempts. None may follow, the reply callback stays uncalled and
    // nothing is left pending.
    loop.advance(20000);
    settle();
    EXPECT_EQ(server->count("bonus_common_get"), 3u);
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(c->server().pendingCount(), 0u);
}

TEST_F(AppServerMethodsTest, BadStatusesAndDropsUseAttemptsToo) {
    auto c = loggedInClient();
    {
        Replies r;
        // The steps are used up in order: a 500, then a dropped connection, then the server's
        // normal answer. That makes three requests and no error. The body of the 500 would be a
        // good reply, so the status alone must be enough to reject it.
        server->script("wheel_data_get", ScriptStep::reply("{\"complete\":true}", 500));
        server->script("wheel_data_get", ScriptStep::close());
        c->getWheelData(r.callback());
        ASSERT_TRUE(pump([&] { return !r.got.empty(); }));
        EXPECT_EQ(server->count("wheel_data_get"), 3u);
        EXPECT_TRUE(errors.empty());
        // The scripted body has no "wheel" member, so this reply can only be the server's own
        // third answer.
        EXPECT_TRUE(r.got[0].has("wheel"));
    }
    {
        Replies r;
        // Here all three attempts are spent on bad statuses, and the request ends like one that
        // was never answered.
        for (int i = 0; i < 3; ++i) server->script("wheel_data_get", ScriptStep::reply("{\"complete\":true}", 503));
        c->getWheelData(r.callback());
        ASSERT_TRUE(pump([&] { return !errors.empty(); }));
        EXPECT_EQ(errors[0].value_or(""), "Error: unable to load the document.");
        EXPECT_TRUE(r.got.empty());
    }
}

TEST_F(AppServerMethodsTest, RepliesOfOtherMethodsWaitForNoOneBeforeLogin) {
    auto c = client();
    Replies early;
    c->bonusCommonGet(early.callback());
    // No pending request means that the reply has arrived and been dealt with. Without this
    // condition an empty list could just mean that it was still on its way.
    ASSERT_TRUE(pump([&] { return server->count("bonus_common_get") == 1 && c->server().pendingCount() == 0; }));
    EXPECT_TRUE(early.got.empty());
    EXPECT_TRUE(errors.empty());  // the server refused the session, quietly dropped here

    // A stored record makes the client logged on; a new login closes the gate again until its
    // reply, so a reply that arrives in between is dropped.
    Replies first;
    c->login(deviceInfo(), first.callback());
    ASSERT_TRUE(pump([&] { return !first.got.empty(); }));
    // Built from the first login's user id and the server's key for that user, so the second
    // client holds a session the server accepts.
    app::UserAuth record(kVendor, c->server().userId(), server->user(*c->server().userId())->authKey);
    auto other = client();
    other->setUserAuth(record);
    EXPECT_TRUE(other->server().isLoggedOn());
    Replies dropped, login;
    // The delay keeps the login reply back so that the bonus reply comes in first, while the gate
    // is closed.
    server->script("login", ScriptStep::answer().after(300));
    // Sent while the client is logged on. What decides is the state when the reply arrives, not
    // the state when the request was sent.
    other->bonusCommonGet(dropped.callback());
    other->login(deviceInfo(), login.callback());
    ASSERT_TRUE(pump([&] { return !login.got.empty(); }));
    EXPECT_TRUE(dropped.got.empty());
    EXPECT_EQ(other->server().pendingCount(), 0u);
    // The same request after the login reply is delivered, so the earlier one was dropped because
    // of the gate and for no other reason.
    other->bonusCommonGet(dropped.callback());
    ASSERT_TRUE(pump([&] { return !dropped.got.empty(); }));
}

TEST_F(AppServerMethodsTest, RepliesAreDecodedFromTheirFirstBrace) {
    auto c = loggedInClient();
    struct Case {
        const char* body;
        bool reply;
        bool error;
    };
    // Whatever stands before the first brace is skipped, here a byte order mark and a word.
    // Readable JSON that is not a map with a true "complete" gives the callback no map but is not
    // an error. Only text that cannot be read, or that breaks off in the middle, is reported as
    // well.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBFnotice {\"complete\":true,\"x\":1}", true, false},
        {"{\"complete\":true,\"x\":1}", true, false},
        {"{\"complete\":false,\"x\":1}", false, false},
        {"{\"x\":1}", false, false},
        {"[1,2]", false, false},
        {"not json", false, true},
        {"x{\"complete\":tru", false, true},
    };
    for (const auto& k : cases) {
        errors.clear();
        Replies r;
        server->script("bonus_common_get", ScriptStep::reply(k.body));
        c->bonusCommonGet(r.callback());
        // The callback is called in every case, also after a decoding error, so a caller that
        // waits for it is not left hanging.
        ASSERT_TRUE(pump([&] { return !r.got.empty(); })) << k.body;
        EXPECT_EQ(r.got[0].isMap(), k.reply) << k.body;
        if (k.reply) {
            EXPECT_EQ(r.got[0].get("x").asInt(), 1) << k.body;
        }
        ASSERT_EQ(errors.size(), k.error ? 1u : 0u) << k.body;
        if (k.error) {
            EXPECT_EQ(errors[0].value_or(""), "Error: not decoded :");
        }
    }
}

TEST_F(AppServerMethodsTest, RequestsOfOneMillisecondEachGetTheirOwnReply) {
    auto c = loggedInClient();
    // The clock stands still between the three calls, so they share the same "rand". The key alone
    // therefore cannot tell which reply belongs to which request.
    Replies bonus, wheel, friends;
    c->bonusCommonGet(bonus.callback());
    c->getWheelData(wheel.callback());
    c->getFriendBonus(0, friends.callback());
    ASSERT_TRUE(pump([&] { return !bonus.got.empty() && !wheel.got.empty() && !friends.got.empty(); }));
    EXPECT_TRUE(bonus.got[0].has("bonus_common_value"));
    EXPECT_TRUE(wheel.got[0].has("wheel"));
    EXPECT_TRUE(friends.got[0].has("bonus_friends_value"));
    // One reply each, three in all: no reply was handed to two callbacks or handed over twice.
    EXPECT_EQ(bonus.got.size() + wheel.got.size() + friends.got.size(), 3u);
}

TEST_F(AppServerMethodsTest, AStalledAnswerEndsWithItsAttempt) {
    // The head and a few bytes of the body arrive, the rest never does.
    testsupport::LoopbackHttpServer http(loop.io(), [](const testsupport::HttpRecord&) {
        auto reply = testsupport::HttpReply::text(200, "{\"complete\":true,\"padding\":\"xxxxxxxxxxxx\"}");
        // Holds the reply back after its first 5 bytes. The connection stays open, so the client
        // sees neither an end nor an error.
        reply.mode = testsupport::HttpReply::Mode::Hold;
        reply.holdAfter = 5;
        return reply;
    });
    // The addresses are set for the whole class, and have to be in place before the client sends
    // anything.
    AppServer::configure(http.url("/rest/"), http.url("/"), kSecret);
    auto c = client();
    app::UserAuth record(kVendor, std::string("1"), std::string("k"));
    // This server answers no login, so the session is given directly. Without one the gate would
    // drop replies anyway and the test would prove nothing.
    c->setUserAuth(record);
    Replies r;
    c->bonusCommonGet(r.callback());
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(pump([&] { return http.requests().size() == attempt; })) << attempt;
        // Lets the partial reply in before the time runs out. The limit has to cover the whole
        // reply, and is not lifted because some bytes have come.
        settle();  // the head and the first bytes have arrived
        EXPECT_TRUE(errors.empty());
        loop.advance(5000);
    }
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].value_or(""), "Error: unable to load the document.");
    // The rest of the held replies is let go after the client has given up. They belong to
    // finished attempts and must not reach the callback.
    http.releaseHeld();
    settle();
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(http.requests().size(), 3u);
}

TEST_F(AppServerMethodsTest, ALoginWithoutASessionIsReportedAsAFailedLogin) {
    struct Case {
        const char* name;
        ScriptStep step;
    };
    // A true "complete" is not enough for a login: the reply must also hold an auth part with a
    // key. The third case has a user id but no key and is refused like the others.
    const std::vector<Case> cases = {
        {"not complete", ScriptStep::reply("{\"complete\":false,\"error\":\"bad\"}")},
        {"no auth", ScriptStep::reply("{\"complete\":true}")},
        {"auth without a key", ScriptStep::reply("{\"complete\":true,\"auth\":{\"user_id\":\"5\"}}")},
    };
    for (const auto& k : cases) {
        errors.clear();
        auto c = client();
        Replies r;
        server->script("login", k.step);
        c->login(deviceInfo(), r.callback());
        ASSERT_TRUE(pump([&] { return !r.got.empty(); })) << k.name;
        // The caller hears of the failure in two ways, once through the reply callback with a null
        // value and once through the error callback.
        EXPECT_TRUE(r.got[0].isNull()) << k.name;
        EXPECT_FALSE(c->server().isLoggedOn()) << k.name;
        ASSERT_EQ(errors.size(), 1u) << k.name;
        EXPECT_EQ(errors[0].value_or(""), "Error: login refused.") << k.name;
    }
}

TEST_F(AppServerMethodsTest, AFailingLoginCallbackIsCalledOnceMoreWithNothing) {
    auto c = client();
    std::vector<bool> calls;
    c->login(deviceInfo(), [&](const Value& reply) {
        calls.push_back(reply.isMap());
        // Throws only for the real reply. The second call gets no map and returns normally, which
        // lets the test tell the two calls apart.
        if (reply.isMap()) throw std::runtime_error("view not ready");
    });
    ASSERT_TRUE(pump([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    // The session outlasts the failing callback: the login itself succeeded, only its receiver did
    // not.
    EXPECT_TRUE(c->server().isLoggedOn());
}

TEST_F(AppServerMethodsTest, TheLogNeverHoldsTheKeysOrTheSignature) {
    auto c = client();
    Replies r;
    const std::string token = server->social().issueToken("vk");
    c->login(deviceInfo(), r.callback(), token, "vk");
    ASSERT_TRUE(pump([&] { return !r.got.empty(); }));
    c->init(deviceInfo(), app::Stats(), "en", "0.1.0", r.callback());
    c->bonusCommonGet(r.callback());
    // Three replies are awaited, for the login, the init and the bonus, so that all of their log
    // lines are written before the text is searched.
    ASSERT_TRUE(pump([&] { return r.got.size() == 3; }));
    const std::string authKey = server->user(*c->server().userId())->authKey;
    const std::string& text = logText();
    // These lines have to be there first. A log without any requests or replies would pass the
    // search for secrets below without showing anything.
    EXPECT_NE(text.find("login postData = "), std::string::npos);
    EXPECT_NE(text.find("response = "), std::string::npos);
    EXPECT_NE(text.find("postData = {\"stat_update\""), std::string::npos);
    for (const std::string& secret : {authKey, expectedSignature(), token, kSecret}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "the log holds " << secret;
    }
}

// Writing the login reply for the log used to recurse once per level of nesting: a server's
// reply of brackets crashed the client.
TEST_F(AppServerMethodsTest, ALoginReplyNestedTooDeeplyIsLoggedWithoutItsTextAndKey) {
    // 400000 opening and as many closing brackets: enough that one call per level would run out of
    // stack.
    const size_t levels = 400000;
    server->script("login",
                   ScriptStep::reply(R"({"complete":true,"auth":{"auth_key":"deep-key-77","user_id":"5"},"x":)" +
                                     std::string(levels, '[') + std::string(levels, ']') + "}"));
    auto c = client();
    Replies r;
    c->login(deviceInfo(), r.callback());
    ASSERT_TRUE(pump([&] { return !r.got.empty(); }));
    // A reply nested this deeply does not count as a login either, and the callback gets a null
    // value.
    EXPECT_TRUE(r.got[0].isNull());
    const std::string& text = logText();
    EXPECT_NE(text.find("response = (a reply nested too deeply to show)"), std::string::npos);
    // The key stands before the brackets in the reply, so even a log line cut short at the nesting
    // would still show it. For that reason none of the text is logged.
    EXPECT_EQ(text.find("deep-key-77"), std::string::npos);
}

TEST_F(AppServerMethodsTest, AttributionDataIsPostedUnsignedAndOnlyUntilAnswered) {
    auto c = loggedInClient();
    // Absent data sends nothing. The count of 1 at the end of this part covers both calls.
    c->sendAppsFlyerData(std::nullopt);
    c->sendAppsFlyerData(std::string("{\"media_source\":\"x\"}"));
    const auto a = only("apps_flyer_referer");
    EXPECT_EQ(a.path, "/rest/apps_flyer_referer/gp");
    EXPECT_EQ(a.query.at("rand"), rand());
    EXPECT_EQ(a.field("params"), "{\"media_source\":\"x\"}");
    // Although the client is logged on, neither the session nor the signature goes with this
    // request.
    for (const char* absent : {"user_id", "auth_key", "vendor_id", "vendor_key"}) EXPECT_FALSE(a.has(absent)) << absent;
    // The answer has to be recorded before the clock moves on, or a repeat could be caused by an
    // attempt that was still open.
    ASSERT_TRUE(pump([&] { return server->httpArrivals("apps_flyer_referer")[0].status == 200; }));
    loop.advance(20000);
    settle();
    EXPECT_EQ(server->count("apps_flyer_referer"), 1u);

    // Unanswered: three posts in all, and nothing is reported.
    server->clearArrivals();
    for (int i = 0; i < 3; ++i) server->script("apps_flyer_referer", ScriptStep::silence());
    c->sendAppsFlyerData(std::string("again"));
    // The same three attempts of 5000 ms as for the other methods, each awaited before its time is
    // spent.
    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(pump([&] { return server->count("apps_flyer_referer") == n; }));
        loop.advance(5000);
    }
    loop.advance(20000);
    settle();
    EXPECT_EQ(server->count("apps_flyer_referer"), 3u);
    // The other methods report an error after their third attempt; this one gives up in silence.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace servertest

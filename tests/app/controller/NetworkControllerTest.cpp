// The network controller against the dev server over loopback: guest and social logins after
// the attribution answer, the login record, the app socket's authentication, and the forwards.
#include "app/controller/NetworkController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameEvent.h"
#include "app/Stats.h"
#include "app/domain/UserAuth.h"
#include "devserver/ScriptStep.h"
#include "tests/app/server/ServerTestHarness.h"

namespace servertest {
namespace {

using app::GameEvent;
using app::IAttributionTracker;
using app::NetworkController;
using app::UserAuth;
using devserver::ScriptStep;
using rt::Value;

// A NetworkController talks to the dev server: login is called, the fake tracker's answer releases
// the request, and pump turns the loop until the reply lands in a Logins record. The answer must
// come after login, since that is what login waits for. A successful login hands back and stores a
// record without installing it, so tests that need a session pass it to setUserAuth before they go
// on. Replies are scripted before the request they answer, and the server's arrival log shows what
// was really sent.
class FakeTracker : public IAttributionTracker {
public:
    int asked = 0;
    void getConversionData() override { ++asked; }
    void trackEvent(const std::string&, const std::string&) override {}
    void setCurrencyCode(const std::string&) override {}
    void answer(bool loaded, const std::string& data) {
        dispatchEventWith(loaded ? CONVERSION_DATA_LOADED : CONVERSION_DATA_FAILED, false, data);
    }
};

// An empty list means the callback never ran, while an entry without a value means it ran and the
// login was turned down. The callback keeps a pointer to this object, which must therefore outlive
// any call of it.
struct Logins {
    std::vector<std::optional<UserAuth>> got;
    NetworkController::LoginCallback callback() {
        return [this](const std::optional<UserAuth>& a) { got.push_back(a); };
    }
};

class NetworkControllerTest : public ServerTest {
protected:
    FakeTracker tracker;
    std::unique_ptr<NetworkController> nc;

    void SetUp() override {
        // The harness is set up before the controller and torn down after it, because the
        // controller is given the harness's loop and error recorder.
        ServerTest::SetUp();
        nc = std::make_unique<NetworkController>(kVendor, kVendor, errorRecorder(), &loop);
        nc->setDeviceInfo(Value::makeMap({{"device_language", Value("en")}, {"sound_on", Value(1)}}));
        nc->setAttributionTracker(&tracker);
    }
    void TearDown() override {
        nc.reset();
        ServerTest::TearDown();
    }

    // A guest login carried through; the record.
    std::optional<UserAuth> guestLogin() {
        // The answer can be given straight after login because login has registered its wait by
        // the time it returns.
        Logins l;
        nc->login(l.callback());
        tracker.answer(true, "{}");
        EXPECT_TRUE(pump([&] { return !l.got.empty(); }));
        // EXPECT_TRUE does not stop the helper, so a login that never came back must be caught
        // here before the first entry is read.
        return l.got.empty() ? std::nullopt : l.got[0];
    }
    // The dev server's init reply, fetched with the current record.
    Value init() {
        Value reply;
        // The flag, rather than the reply, ends the wait: a reply may itself be a null value and
        // would look like none.
        bool done = false;
        nc->init(app::Stats(), "en", "0.1.0", [&](const Value& r) {
            reply = r;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return reply;
    }
};

TEST_F(NetworkControllerTest, AGuestLoginWaitsForTheAttributionAnswerAndStoresItsRecord) {
    // Counters other than zero are stored first, so that the zeros read after login prove that it
    // replaced them.
    app::Stats counted;
    counted.loadCounter = 3;
    counted.showCounter = 2;
    counted.save();

    Logins l;
    nc->login(l.callback());
    EXPECT_EQ(tracker.asked, 1);
    EXPECT_EQ(app::Stats::load()->loadCounter, 0);  // a fresh set of counters was stored
    EXPECT_EQ(app::Stats::load()->showCounter, 0);
    // A full minute of the loop's time shows that no timeout sends the login without the tracker's
    // answer.
    loop.advance(60000);
    settle();
    EXPECT_EQ(server->count("login"), 0u);  // nothing goes out before the answer
    EXPECT_TRUE(l.got.empty());

    tracker.answer(true, "{\"af_status\":\"Organic\"}");
    // The second answer finds no login waiting: one request is counted, and it carries the data of
    // the first.
    tracker.answer(false, "late second answer");
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    settle();
    ASSERT_EQ(server->count("login"), 1u);
    EXPECT_EQ(server->httpArrivals("login")[0].field("apps_flyer"), "{\"af_status\":\"Organic\"}");
    EXPECT_NE(logText().find("platform: -- Event: installConversionDataLoaded; Data: {\"af_status\":\"Organic\"}"),
              std::string::npos);

    ASSERT_EQ(l.got.size(), 1u);
    ASSERT_TRUE(l.got[0].has_value());
    const UserAuth& record = *l.got[0];
    const auto account = server->user(record.userId.value_or(""));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(record.authKey, account->authKey);
    EXPECT_EQ(record.vendorId, kVendor);
    EXPECT_EQ(record.networkId, "ios");
    EXPECT_EQ(record.socialId, "");
    EXPECT_TRUE(record.isGuest());
    EXPECT_TRUE(record.isLocalData);

    // Reading the record back from the store checks the saved copy, not the object given to the
    // callback.
    const auto stored = UserAuth::load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->userId, record.userId);
    EXPECT_EQ(stored->authKey, record.authKey);
    EXPECT_EQ(stored->vendorId, record.vendorId);
    // A successful login stores the record but does not make it the session.
    EXPECT_FALSE(nc->getUserAuth().has_value());
    EXPECT_TRUE(errors.empty());
}

// The network named in the reply must equal the one asked for, and a missing "social_id" counts as
// the empty one of a guest. Asking for "cm" and getting "fb" still runs the login callback, but
// without a record, and stores nothing.
TEST_F(NetworkControllerTest, ARecordIsKeptOnlyForTheNetworkAskedFor) {
    struct Case {
        const char* name;
        std::string token;
        std::string socialId;
        std::string replySocialId;  // "-" for a reply without "social_id"
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"guest, empty id", "", "", "", true},           {"guest, no id", "", "", "-", true},
        {"guest, named network", "", "", "fb", false},   {"vk, same", "tok", "vk", "vk", true},
        {"cm, other network", "tok", "cm", "fb", false}, {"fb, guest reply", "tok", "fb", "", false},
    };
    for (const auto& k : cases) {
        // Each case gets its own empty storage. Otherwise a record accepted in an earlier case
        // would still be found by load() in a case that must store none.
        app::LocalDataManager::resetForTests();
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage / k.name));
        std::string auth = "{\"user_id\":\"700\",\"auth_key\":\"k700\"";
        if (k.replySocialId != "-") auth += ",\"social_id\":\"" + k.replySocialId + "\"";
        server->script("login", ScriptStep::reply("{\"complete\":true,\"auth\":" + auth + "}}"));
        Logins l;
        nc->login(l.callback(), k.token, k.socialId);
        // A failed attribution answer releases the login just as a successful one does.
        tracker.answer(false, "");
        ASSERT_TRUE(pump([&] { return !l.got.empty(); })) << k.name;
        EXPECT_EQ(l.got[0].has_value(), k.accepted) << k.name;
        EXPECT_EQ(UserAuth::load().has_value(), k.accepted) << k.name;
        if (k.accepted) {
            EXPECT_EQ(l.got[0]->userId, "700") << k.name;
            EXPECT_EQ(l.got[0]->socialId, k.socialId) << k.name;
        }
    }
}

// A complete reply without "auth" goes to the error callback and leaves the login callback
// uncalled, unlike a reply for another network, which calls it without a record.
TEST_F(NetworkControllerTest, ALoginWithoutASessionReachesTheErrorCallbackNotTheLogin) {
    Logins l;
    server->script("login", ScriptStep::reply("{\"complete\":true,\"user\":{}}"));
    nc->login(l.callback());
    tracker.answer(true, "{}");
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    settle();
    EXPECT_TRUE(l.got.empty());
    EXPECT_EQ(errors, (std::vector<std::optional<std::string>>{std::string("Error: login refused.")}));

    errors.clear();
    // One silent answer for each of the three tries the login makes before it gives up.
    for (int i = 0; i < 3; ++i) server->script("login", ScriptStep::silence());
    nc->login(l.callback());
    tracker.answer(true, "{}");
    for (size_t n = 1; n <= 3; ++n) {
        // The refused login above already counts as one, so the tries show up as totals 2, 3 and
        // 4. Waiting for each before moving the time on makes sure that the 5 seconds run against
        // a request that is already out.
        ASSERT_TRUE(pump([&] { return server->count("login") == n + 1; }));
        loop.advance(5000);
    }
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].value_or(""), "Error: unable to load the document.");
    EXPECT_TRUE(l.got.empty());
}

// Both logins wait for the same tracker answer and both requests go out, but the later call has
// replaced the callback and the network asked for. Both replies are thus measured against "vk":
// one fits and the other arrives without a record.
TEST_F(NetworkControllerTest, TwoOpenLoginsShareTheLaterCallbackAndNetwork) {
    Logins first, second;
    nc->login(first.callback());
    nc->login(second.callback(), server->social().issueToken("vk"), "vk");
    tracker.answer(true, "{}");
    ASSERT_TRUE(pump([&] { return second.got.size() == 2; }));
    settle();
    EXPECT_TRUE(first.got.empty());
    const auto accepted =
        std::count_if(second.got.begin(), second.got.end(), [](const auto& a) { return a.has_value(); });
    ASSERT_EQ(accepted, 1);
    // The order of the two replies is not fixed, so the accepted one is looked for instead of
    // being taken by position.
    for (const auto& a : second.got) {
        if (a) {
            EXPECT_EQ(a->socialId, "vk");
        }
    }
}

TEST_F(NetworkControllerTest, WithoutATrackerTheLoginGoesOnTheNextTurn) {
    nc->setAttributionTracker(nullptr);
    Logins l;
    nc->login(l.callback());
    // Even without a tracker nothing is sent inside the login call itself; the request needs a
    // turn of the loop and carries the fixed text for a missing tracker.
    EXPECT_EQ(server->count("login"), 0u);
    ASSERT_TRUE(pump([&] { return !l.got.empty(); }));
    EXPECT_EQ(server->httpArrivals("login")[0].field("apps_flyer"), app::LoginHelper::NO_TRACKER_DATA);
    EXPECT_TRUE(l.got[0].has_value());
}

TEST_F(NetworkControllerTest, TheRecordAuthenticatesTheAppSocketAtTheInitAddresses) {
    const auto record = guestLogin();
    ASSERT_TRUE(record.has_value());
    // Installing the record is the caller's step; init and the socket's authentication below
    // depend on it.
    nc->setUserAuth(record);
    EXPECT_EQ(nc->getUserAuth()->userId, record->userId);
    Value reply = init();
    ASSERT_TRUE(reply.isMap());
    // The field is "false" in an init sent before setFirsInit and "true" in the one sent at the
    // end of the test.
    EXPECT_EQ(server->httpArrivals("mobile_init").back().field("app_star"), "false");
    nc->setSocketParams(reply.get("auth_ip").asString(), reply.get("auth_port").asUInt(),
                        reply.get("policy_port").asUInt());
    nc->setFirsInit();

    std::vector<int32_t> ids;
    // The listener is added before auth, so the client id cannot arrive unheard.
    nc->getSocketServerEventDispatcher().addEventListener(GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER,
                                                          [&](rt::Event& e) { ids.push_back(*e.dataAs<int32_t>()); });
    nc->auth(false);
    ASSERT_TRUE(pump([&] { return !ids.empty(); }));
    EXPECT_TRUE(nc->isSocketConnected());
    // The first line on the socket is the authentication: two fixed words, then the user id and
    // the key of the record, parted by bars.
    EXPECT_EQ(server->socketLines().at(0).line, "atolvane|gp|" + *record->userId + "|" + *record->authKey);
    const auto clients = server->appClients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].clientId, ids[0]);

    // Authenticating again closes the connection first ("x") and comes back as a reconnect.
    nc->auth(true);
    ASSERT_TRUE(pump([&] { return ids.size() == 2; }));
    bool sawClose = false;
    // All lines so far are searched, as the "x" of the closing link need not be the last to
    // arrive.
    for (const auto& a : server->socketLines()) sawClose = sawClose || a.line == "x";
    EXPECT_TRUE(sawClose);
    // The server may list the old link for a moment beside the new one, so the test waits until
    // one is left before reading its reconnect mark.
    ASSERT_TRUE(pump([&] { return server->appClients().size() == 1; }));
    EXPECT_TRUE(server->appClients()[0].reconnect);

    init();
    EXPECT_EQ(server->httpArrivals("mobile_init").back().field("app_star"), "true");

    // A lost connection reaches the error callback with nothing.
    server->dropAppSockets();
    ASSERT_TRUE(pump([&] { return !errors.empty(); }));
    EXPECT_FALSE(errors[0].has_value());
    EXPECT_FALSE(nc->isSocketConnected());
}

// The connection itself needs just the address and ports. The authentication line needs a record,
// so without one the server receives no line at all.
TEST_F(NetworkControllerTest, WithoutARecordTheSocketConnectsButSaysNothing) {
    nc->setSocketParams("127.0.0.1", server->appSocketPort(), server->appSocketPort());
    bool connected = false;
    nc->getSocketServerEventDispatcher().addEventListener(GameEvent::CONNECTED_TO_SOCKET_SERVER,
                                                          [&](rt::Event&) { connected = true; });
    nc->auth(false);
    ASSERT_TRUE(pump([&] { return connected; }));
    settle();
    EXPECT_TRUE(server->socketLines().empty());

    // While the socket is down, closing and the tournament switch do nothing.
    nc->closeConnection();
    nc->closeConnection();
    EXPECT_FALSE(nc->isSocketConnected());
    nc->enabledTournament();
    loop.advance(5000);
    settle();
    // The closing "x" may or may not have reached the server by now. Any other last line would
    // mean that enabledTournament wrote to a closed link.
    EXPECT_TRUE(server->socketLines().empty() || server->socketLines().back().line == "x");
}

// Blanks go wherever they stand, but at most one bracket is taken from each end: "<<a>>" keeps its
// inner pair, a lone "<" leaves an empty text, and the bracket inside "a>b" stays.
TEST_F(NetworkControllerTest, PushTokensLoseTheirBlanksAndBrackets) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<ab12 cd34 ef56>", "ab12cd34ef56"},
        {"abc", "abc"},
        {" <x y> ", "xy"},
        {"<<a>>", "<a>"},
        {"<", ""},
        {"a>b", "a>b"},
    };
    for (const auto& [given, sent] : cases) EXPECT_EQ(NetworkController::cleanPushToken(given), sent) << given;

    nc->setUserAuth(guestLogin());
    nc->sendPushToken("<12 34>");
    ASSERT_TRUE(pump([&] { return server->count("push_token_set") == 1; }));
    EXPECT_EQ(server->httpArrivals("push_token_set")[0].field("push_token"), "1234");
}

TEST_F(NetworkControllerTest, ForwardsCarryTheirArguments) {
    nc->setUserAuth(guestLogin());
    std::vector<Value> replies;
    auto keep = [&](const Value& r) { replies.push_back(r); };
    // The count is sent as an unsigned 32-bit number, so -1 goes out as 4294967295.
    nc->getFriendBonus(-1, keep);
    nc->refreshTournamentsData(keep, true, true, true, "t1");
    nc->setUserAvatar(3, keep);
    nc->getBonus(keep);
    nc->getWheelData(keep);
    nc->getSpinWheelResult(keep);
    nc->sendRatingPlayerId(std::string("p1"), keep);
    nc->sendPurchase("receipt", "ignored", keep, true);
    // Eight calls were made above. Waiting for all eight replies guarantees that the first arrival
    // of each method exists when it is read below.
    ASSERT_TRUE(pump([&] { return replies.size() == 8; }));
    EXPECT_EQ(server->httpArrivals("bonus_friends_get")[0].field("friends_count"), "4294967295");
    const auto t = server->httpArrivals("tournament_flash_get")[0];
    EXPECT_EQ(t.field("rating_id"), "t1");
    EXPECT_EQ(t.field("history_get"), "true");
    EXPECT_EQ(server->httpArrivals("user_icon_set")[0].field("icon_id"), "3");
    EXPECT_EQ(server->httpArrivals("google_play_id_set")[0].field("google_play_id"), "p1");
    EXPECT_EQ(server->httpArrivals("payment")[0].field("retry"), "true");
    // The payment carries the vendor id the controller was built with, not the text passed as the
    // second argument.
    EXPECT_EQ(server->httpArrivals("payment")[0].field("vendor_id"), kVendor);
    for (const char* m : {"wheel_data_get", "wheel_data_spin", "bonus_common_get"})
        EXPECT_EQ(server->count(m), 1u) << m;
    EXPECT_EQ(nc->getVendorId(), kVendor);
    EXPECT_EQ(nc->getAdvertisingId(), kVendor);
    EXPECT_EQ(nc->getDeviceInfo().get("device_language").asString(), "en");
}

}  // namespace
}  // namespace servertest

// The social controller over back-end doubles: current and pending networks, the stored record
// and its restore, the profile cache.
#include <gtest/gtest.h>

#include "app/LocalDataManager.h"
#include "app/controller/SocialController.h"
#include "app/controller/SocialLog.h"
#include "app/controller/SocialNetwork.h"
#include "app/controller/SocialSettings.h"
#include "app/log/Log.h"
#include "tests/app/social/SocialWorld.h"
#include "tests/support/StoreFiles.h"

namespace socialtest {
namespace {

using app::SocialController;
using app::SocialNetwork;

// A back end that answers as the test says and records what it was asked.
class FakeApi : public app::ISocialApi {
public:
    // The clock is kept by reference and stamps the profile a login makes, so it must outlive the
    // back end.
    explicit FakeApi(std::string id, const rt::Clock& clock) : id_(std::move(id)), clock_(clock) {}
    std::string id_;
    const rt::Clock& clock_;
    bool succeed = true;
    int logins = 0, logouts = 0, profileRequests = 0;
    // A successful login sets this and a logout empties it; a failed login leaves it as it was.
    // getSocialUser hands out its address, so such a pointer must not be kept across a logout.
    std::optional<app::SocialUser> user;
    LoginCallback pending;
    std::optional<std::string> invokeUrl;

    std::string getId() const override { return id_; }
    // Answers before it returns, so a test can check the outcome straight after the call with no
    // loop to pump. A failure is the empty result, which the tests recognise as std::monostate.
    void login(LoginCallback cb) override {
        ++logins;
        if (!succeed) return cb(LoginResult{});
        user = app::SocialUser(id_ + "-uid", std::string("N"), std::string("S"), std::string("https://p/s"),
                               std::string("https://p/b"), false, &clock_);
        cb(LoginResult{*user});
    }
    void logout() override {
        ++logouts;
        user.reset();
    }
    std::optional<std::string> getCurrentAccessToken() const override { return "token-of-" + id_; }
    const app::SocialUser* getSocialUser() const override { return user ? &*user : nullptr; }
    // Answers at once from what it holds, with null for a missing auth or user. The auth pointer
    // leads into the caller's optional, so it is good only as long as that optional is. The
    // counter tells a request that reached the network from one the controller answered itself.
    void getSocialUserData(const std::optional<app::UserAuth>& auth, UserDataCallback cb) override {
        ++profileRequests;
        cb(auth ? &*auth : nullptr, user ? &*user : nullptr);
    }
    std::optional<std::string> getInvokeUrl() const override { return invokeUrl; }
    void getAppFriends(FriendsCallback) override {}
    void getNotAppFriends(FriendsCallback) override {}
    void inviteFriends(const std::vector<std::string>&, const std::string&) override {}
    bool hasFriends() const override { return true; }
};

class SocialControllerTest : public servertest::ServerTest {
protected:
    SocialView view;
    // Pointers that own nothing: the factory gives the back end away and keeps its address here,
    // so the entries are stale once the networks are reset. Indexing with a network that has no
    // back end yet inserts null.
    std::map<const SocialNetwork*, FakeApi*> apis;
    std::vector<std::optional<std::string>> madeWithInvokeUrl;

    void SetUp() override {
        servertest::ServerTest::SetUp();
        app::SocialSettings s;
        s.clock = &clock;
        app::SocialSettings::set(s);
        // The factory captures the fixture, so TearDown has to take it out again before the
        // fixture goes. A network's entry appears in apis when its back end is made, not before.
        SocialNetwork::setFactory(
            [this](const SocialNetwork& n, const std::optional<std::string>& invokeUrl, app::IDataChangedView*) {
                auto api = std::make_unique<FakeApi>(n.getId(), clock);
                apis[&n] = api.get();
                madeWithInvokeUrl.push_back(invokeUrl);
                return api;
            });
    }
    void TearDown() override {
        // The factory goes first, so that nothing made from here on can reach the fixture through
        // it. The settings are emptied because they still point at the fixture's clock.
        SocialNetwork::setFactory(nullptr);
        SocialNetwork::reset();
        app::SocialSettings::set({});
        servertest::ServerTest::TearDown();
    }
    // A new run of the application: the networks are made again, the store read again.
    void restart() {
        // The networks are static and would otherwise carry their back ends into the new run. The
        // map is cleared with them because its pointers die at the same moment.
        SocialNetwork::reset();
        apis.clear();
        madeWithInvokeUrl.clear();
        app::LocalDataManager::resetForTests();
        // The same directory is given again, so what the last run saved is what this one finds. A
        // failed assertion here leaves restart, not the test that called it.
        ASSERT_TRUE(app::LocalDataManager::setStorageDirectory(storage));
        app::LocalDataManager::init();
    }
    std::vector<SocialController::LoginResult> results;
    SocialController::LoginCallback recorder() {
        return [this](const SocialController::LoginResult& r) { results.push_back(r); };
    }
    // Reads the record back the way it was stored, as JSON text inside a string value. A missing
    // record, a value that is no string and text that does not parse all give a null value, whose
    // fields then fail the comparisons.
    rt::Value record() const {
        const rt::Value v = app::LocalDataManager::load(app::LocalDataManager::KEY_SOCIAL_NETWORK);
        if (!v.isString()) return {};
        auto parsed = rt::Value::fromJsonText(v.asString());
        return parsed ? *parsed : rt::Value();
    }
};

TEST_F(SocialControllerTest, ALoginMakesThePendingNetworkCurrentOnlyWhenItGivesAProfile) {
    SocialController c(view, servertest::kVendor, &clock);
    // No network means no login: the callback is not called and nothing becomes the last used
    // network.
    c.login(nullptr, recorder());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(c.getLastUseSocialNetwork(), nullptr);

    c.login(&SocialNetwork::FB, recorder());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(c.isFirsSocialLogin);
    EXPECT_EQ(c.getCurrentSocialNetwork(), &SocialNetwork::FB);
    EXPECT_EQ(c.getCurrentLoginAccessToken(), "token-of-fb");

    // OK fails while Facebook is current.
    c.login(&SocialNetwork::OK, recorder());
    // This can be set only now, since OK's back end was made by the login above. That login
    // succeeded and made OK current, so the failure that follows is a second login to the network
    // already in use.
    apis[&SocialNetwork::OK]->succeed = false;
    c.login(&SocialNetwork::OK, recorder());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(results.back()));
    EXPECT_EQ(c.getCurrentSocialNetwork(), &SocialNetwork::OK);  // the first OK login succeeded
    apis[&SocialNetwork::FB]->succeed = true;
    c.login(&SocialNetwork::FB, recorder());
    // Exactly one logout also shows that the failed second login did not log OK out.
    EXPECT_EQ(apis[&SocialNetwork::OK]->logouts, 1);  // switching logs the old network out
    // Nobody called save here: the login itself has written the record.
    EXPECT_EQ(record().get("networkId").asString(), "fb");
    apis[&SocialNetwork::OK]->succeed = false;
    c.login(&SocialNetwork::OK, recorder());
    // A failed switch keeps the old network current, while the last used network and the pending
    // id already name the one that was tried. OK's id is "cm", not "ok".
    EXPECT_EQ(c.getCurrentSocialNetwork(), &SocialNetwork::FB);
    EXPECT_EQ(c.getLastUseSocialNetwork(), &SocialNetwork::OK);
    EXPECT_EQ(c.getCurrentLoginSocialId(), "cm");
    // Again with the current network: it stays logged in with its own token.
    const int fbLogouts = apis[&SocialNetwork::FB]->logouts;
    c.login(&SocialNetwork::FB, recorder());
    EXPECT_EQ(c.getCurrentSocialNetwork(), &SocialNetwork::FB);
    EXPECT_EQ(apis[&SocialNetwork::FB]->logouts, fbLogouts);
    EXPECT_EQ(c.getCurrentLoginAccessToken(), "token-of-fb");
}

TEST_F(SocialControllerTest, TheStoredRecordRestoresTheNetworkWithoutALoginOnlyOnTheSameDevice) {
    {
        SocialController c(view, servertest::kVendor, &clock);
        c.login(&SocialNetwork::VK, recorder());
        apis[&SocialNetwork::VK]->invokeUrl = std::nullopt;
        // The controller is destroyed after this, so the checks below see the stored record and no
        // live state.
        c.save();
    }
    const rt::Value saved = record();
    EXPECT_EQ(saved.get("networkId").asString(), "vk");
    EXPECT_EQ(saved.get("vendorId").asString(), servertest::kVendor);
    EXPECT_EQ(saved.get("token").asString(), "");  // never kept
    // A back end without an invite address is stored as null, not as an empty string.
    EXPECT_TRUE(saved.get("invokeUrl").isNull());

    struct Case {
        std::string vendor;
        const SocialNetwork* restored;
    };
    // The same record is read twice with only the device id changed. The second case restores
    // nothing but leaves the record in place: the block after the loop still gets VK back from it.
    for (const Case& c : {Case{servertest::kVendor, &SocialNetwork::VK}, Case{"another-device", nullptr}}) {
        restart();
        SocialController again(view, c.vendor, &clock);
        EXPECT_EQ(again.getCurrentSocialNetwork(), c.restored) << c.vendor;
        EXPECT_EQ(again.getLastUseSocialNetwork(), c.restored);
        EXPECT_EQ(again.getCurrentLoginSocialId(), "");  // nothing pending
        if (c.restored) {
            // The count is checked before indexing, because the map would insert a null pointer
            // for a network that was never made.
            ASSERT_EQ(apis.count(c.restored), 1u);
            // Restoring makes the back end but asks it nothing: no login and no profile request.
            EXPECT_EQ(apis[c.restored]->logins, 0);
            EXPECT_EQ(apis[c.restored]->profileRequests, 0);
        } else {
            EXPECT_TRUE(apis.empty());
        }
    }
    // After a logout the next save leaves no network to restore.
    restart();
    {
        SocialController c(view, servertest::kVendor, &clock);
        c.logout();
        EXPECT_EQ(apis[&SocialNetwork::VK]->logouts, 1);
        c.save();
    }
    // The record itself stays after a logout; it is the empty network id that keeps the next run
    // from restoring VK.
    EXPECT_EQ(record().get("networkId").asString(), "");
    restart();
    SocialController last(view, servertest::kVendor, &clock);
    EXPECT_EQ(last.getCurrentSocialNetwork(), nullptr);
}

TEST_F(SocialControllerTest, TheStoredRecordIsNotReadableInTheStoreFiles) {
    SocialController c(view, servertest::kVendor, &clock);
    c.login(&SocialNetwork::FB, recorder());
    c.save();
    const auto files = testsupport::storedFiles(storage);
    // Field names are searched for as well as the device id, so the whole record has to be hidden,
    // not just its values.
    for (const auto& file : files)
        for (const char* plain : {"networkId", "vendorId", servertest::kVendor.c_str()})
            EXPECT_EQ(file.bytes.find(plain), std::string::npos) << file.path << " holds " << plain;
    // Without a single file the loop above would pass having checked nothing.
    EXPECT_FALSE(files.empty());
}

TEST_F(SocialControllerTest, ARecordThatIsNoJsonOrNamesNoNetworkRestoresNothing) {
    // Three ways to fail: text that does not parse, a well-formed record with an unknown network
    // id, and valid JSON that is a list with no fields. The second names the same device as the
    // record restored further down, so only "tw" can stop it.
    for (const rt::Value& stored :
         {rt::Value("not json {"), rt::Value(R"({"networkId":"tw","vendorId":"device-1"})"), rt::Value("[1,2]")}) {
        restart();
        app::LocalDataManager::save(app::LocalDataManager::KEY_SOCIAL_NETWORK, stored, true);
        SocialController c(view, servertest::kVendor, &clock);
        EXPECT_EQ(c.getCurrentSocialNetwork(), nullptr) << stored.asString();
    }
    // The plain structure of an older store is read as well.
    restart();
    // Here the value is a map and not JSON text, so the controller has to accept both forms.
    app::LocalDataManager::save(
        app::LocalDataManager::KEY_SOCIAL_NETWORK,
        rt::Value::makeMap({{"networkId", rt::Value("cm")}, {"vendorId", rt::Value("device-1")}}));
    SocialController c(view, servertest::kVendor, &clock);
    EXPECT_EQ(c.getCurrentSocialNetwork(), &SocialNetwork::OK);
}

TEST_F(SocialControllerTest, AProfileUnderSixtySecondsOldIsServedWithoutAskingTheNetwork) {
    SocialController c(view, servertest::kVendor, &clock);
    const app::UserAuth auth(servertest::kVendor, std::string("1"), std::string("k"));
    int answers = 0;
    c.getSocialUserData(auth, [&](const app::UserAuth*, const app::SocialUser*) { ++answers; });
    EXPECT_EQ(answers, 0);  // no current network: nothing at all
    c.login(&SocialNetwork::FB, recorder());
    // Taken after the login, which is what makes the back end.
    FakeApi& fb = *apis[&SocialNetwork::FB];
    struct Case {
        double advanceMs;
        int requests;
    };
    // The advances add up from the login: at 59999 ms the profile still comes from the cache, and
    // 1 ms more makes it exactly 60000, which is already too old and costs the first request.
    for (const Case k : {Case{59999, 0}, Case{1, 1}}) {
        clock.advanceMs(k.advanceMs);
        const app::UserAuth* given = nullptr;
        c.getSocialUserData(auth, [&](const app::UserAuth* a, const app::SocialUser* u) {
            // The caller's auth has to come back on both paths, from the cache and from the
            // network.
            given = a;
            ++answers;
            EXPECT_NE(u, nullptr);
        });
        EXPECT_EQ(fb.profileRequests, k.requests) << k.advanceMs;
        EXPECT_NE(given, nullptr);
    }
    EXPECT_EQ(answers, 2);
}

TEST_F(SocialControllerTest, TheSocialChannelLogsProfilesThroughTheWhitelistOnly) {
    struct Case {
        const char* reply;
        std::vector<std::string> kept, dropped;
    };
    // The three replies cover a nested object, an error with a session key beside it, and a list
    // at the top level. Filtering must reach into each of them: the picture's inner "url" is kept
    // while the token next to it is dropped.
    const std::vector<Case> cases = {
        {R"({"id":"42","first_name":"A","access_token":"tok-secret","picture":{"data":{"url":"u"}}})",
         {"\"id\":\"42\"", "\"url\":\"u\""},
         {"tok-secret", "access_token"}},
        {R"({"uid":"9","session_secret_key":"sss","error_code":102,"error_msg":"PARAM_SESSION_EXPIRED"})",
         {"102", "PARAM_SESSION_EXPIRED"},
         {"sss"}},
        {R"([{"id":7,"photo_50":"https://p","token":"t0k3n"}])", {"https://p"}, {"t0k3n"}},
    };
    for (const Case& c : cases) {
        const std::string line = app::SocialLog::reply(*rt::Value::fromJsonText(c.reply));
        // The whole line is printed on a failure, which shows what the filter let through.
        for (const auto& k : c.kept) EXPECT_NE(line.find(k), std::string::npos) << line;
        for (const auto& d : c.dropped) EXPECT_EQ(line.find(d), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace socialtest

// The lobby controller's start and login against the dev server: stored records, guest logins
// after the attribution answer, social logins, and the login loop a server can cause.
#include <gtest/gtest.h>

#include "app/controller/SocialNetwork.h"
#include "tests/app/controller/LobbyWorld.h"

namespace lobbytest {
namespace {

using app::UserAuth;
using devserver::ScriptStep;

class GameControllerLogin : public LobbyTest {};

TEST_F(GameControllerLogin, AFirstStartLogsInAsAGuestAndRunsToTheClientId) {
    loggedIn();
    // Exactly one of each: a first start must not repeat its login or its init.
    EXPECT_EQ(server->count("login"), 1u);
    EXPECT_EQ(server->count("mobile_init"), 1u);
    const std::string user = controller->getUserId();
    ASSERT_FALSE(user.empty());
    // The order of the road: record, init, the app socket's client id.
    EXPECT_EQ(view.only({"changeSocialUser", "authorized", "setClientId"}),
              (std::vector<std::string>{"changeSocialUser " + user, "authorized " + user,
                                        "setClientId " + std::to_string(*view.lastClientId) + " " + user}));
    EXPECT_TRUE(controller->isSocketConnected());
    EXPECT_EQ(controller->getMathServerPort(), server->mathPort());
    // The record is stored for the next start, and the first start counts a load.
    auto stored = UserAuth::load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userId, user);
    // The init has to carry a description of the device.
    EXPECT_EQ(server->httpArrivals("mobile_init").front().field("device_info").empty(), false);
}

TEST_F(GameControllerLogin, AValidStoredRecordGoesStraightToTheInit) {
    loggedIn();
    const std::string user = controller->getUserId();
    // Only the controller goes; the stored record stays. The next loggedIn call then starts like a
    // second launch of the app.
    controller.reset();
    server->clearArrivals();
    view.calls.clear();
    loggedIn();
    EXPECT_EQ(server->count("login"), 0u);
    EXPECT_EQ(server->count("mobile_init"), 1u);
    EXPECT_EQ(controller->getUserId(), user);
}

TEST_F(GameControllerLogin, AStoredRecordThatDoesNotFitThisDeviceLeadsToAGuestLogin) {
    struct Case {
        const char* name;
        UserAuth record;
    };
    // Each record is wrong in one way only. The first names another device, the second has an
    // empty user id, and the third has no key at all, so every check has to refuse a record by
    // itself.
    const std::vector<Case> cases = {
        {"another device", UserAuth(std::string("device-2"), std::string("100001"), std::string("k"))},
        {"no user id", UserAuth(std::string(kVendor), std::string(""), std::string("k"))},
        {"no auth key", UserAuth(std::string(kVendor), std::string("100001"), std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        // Saved after the old controller is gone and before the new one is made, so this is the
        // record the new start reads.
        UserAuth(c.record).save();
        server->clearArrivals();
        loggedIn();
        EXPECT_EQ(server->count("login"), 1u);
    }
}

TEST_F(GameControllerLogin, AServerUpdateLogsInAsAGuestEvenWithAValidRecord) {
    loggedIn();
    ASSERT_TRUE(app::UserAuth::load());
    server->clearArrivals();
    // The second argument marks a server update, which makes the stored record count for nothing.
    controller->auth(false, true);
    // The user is still logged in from before, so isInitUser alone could be true at once. The init
    // count, cleared above, shows that a new round took place.
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == 1 && controller->isInitUser(); }));
    EXPECT_EQ(server->count("login"), 1u);
}

TEST_F(GameControllerLogin, TheGuestLoginWaitsForTheAttributionAnswer) {
    // The tracker has to exist before the controller is made, which asks it during the start.
    tracker = std::make_unique<FakeTracker>();
    make();
    settle();
    EXPECT_EQ(tracker->asked, 1);
    // The question has been put once, and until it is answered no login goes out, however long
    // that takes.
    EXPECT_EQ(server->count("login"), 0u);
    tracker->answer(true, "{\"af_status\":\"Organic\"}");
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
    EXPECT_EQ(server->count("login"), 1u);
}

TEST_F(GameControllerLogin, WhileStoppedNothingLogsInAndAStartWhileStartedSendsNothing) {
    loggedIn();
    controller->stop();
    EXPECT_FALSE(controller->isInitUser());
    server->clearArrivals();
    // Neither call is kept for later: both are dropped while the controller is stopped.
    controller->auth(false);
    controller->reconnect();
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    // The stop stored the exit time and a hide; a start logs in again.
    EXPECT_FALSE(app::LocalDataManager::load(app::LocalDataManager::LAST_EXIT_TIME).isNull());
    controller->start();
    // The stop cleared the logged-in flag, so here it can only come from the new start.
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
    EXPECT_EQ(server->count("mobile_init"), 1u);
    server->clearArrivals();
    const int32_t shows = app::Stats::load()->showCounter;
    // A second start in a row counts one more show and does nothing else.
    controller->start();
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    EXPECT_EQ(app::Stats::load()->showCounter, shows + 1);
}

TEST_F(GameControllerLogin, WithoutADeviceIdNoLoginIsSent) {
    // No machine id: the device has no id.
    rt::DeviceInfo::Sources bare = rt::DeviceInfo::Sources::system();
    // Points the lookup at a folder without system files, and the line below leaves no network
    // interface either, so there is nothing to make an id from.
    bare.root = storage / "no-system";
    bare.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
    const rt::DeviceInfo noId = rt::DeviceInfo::read(rt::Settings(), bare);
    // The test proves nothing if the device still got an id, so it ends here in that case.
    ASSERT_TRUE(noId.deviceId().empty());
    make(services(noId));
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    EXPECT_FALSE(controller->isInitUser());
}

TEST_F(GameControllerLogin, WithoutTheDeviceServiceTheDescriptionIsEmptyAndTheIdsAreTheEmulators) {
    // Having no device service is not the same as having a device without an id: here the login
    // does go out, with "emulator" as the vendor id.
    make(services(std::nullopt));
    ASSERT_TRUE(pump([&] { return server->count("login") == 1; }));
    EXPECT_EQ(server->httpArrivals("login").front().field("vendor_id"), "emulator");
    EXPECT_EQ(controller->getIosVersion(), "0.0");
    EXPECT_EQ(controller->getDeviceInfo().size(), 0u);
}

TEST_F(GameControllerLogin, TheDeviceDescriptionReadsTheStoreWithOneForAbsentSwitches) {
    make();
    const rt::Value& d = controller->getDeviceInfo();
    // Nothing is stored for these switches yet, and an absent one counts as on.
    EXPECT_EQ(d.get("local_notification_on").asInt(), 1);
    EXPECT_EQ(d.get("sound_on").asInt(), 1);
    EXPECT_EQ(d.get("last_sync_inet_type").asString(), "unknown");
    EXPECT_EQ(d.get("app_version").asString(), app::GameController::getVersion());
    controller.reset();
    // Saved while no controller exists, so the next one builds its description from it. A stored
    // volume of 0 is reported as sound off.
    app::LocalDataManager::save(app::LocalDataManager::KEY_SOUND_VOLUME, rt::Value(0));
    make();
    EXPECT_EQ(controller->getDeviceInfo().get("sound_on").asInt(), 0);
}

// A server whose guest logins hand out a social network's session: the record is refused, the
// init finds no record and asks for a guest login again. The lobby tries once more, then shows
// the guest-login error instead of asking for ever.
TEST_F(GameControllerLogin, AGuestLoginThatNamesASocialNetworkIsTriedOnceMoreThenShowsTheError) {
    // The "social_id" is what makes this reply unfit for a guest login; the rest of it is
    // complete.
    const std::string socialLogin =
        R"({"complete":true,"auth":{"user_id":"900","auth_key":"k900","social_id":"fb"},"user":{"user_id":"900"}})";
    // More replies than the two logins expected, so a loop would show up as a higher count instead
    // of ending at the server's normal answer.
    for (int i = 0; i < 4; ++i) server->script("login", ScriptStep::reply(socialLogin));
    make();
    ASSERT_TRUE(pump([&] { return view.has("error server login error") && server->count("login") >= 2; }));
    settle();
    // Gives a late retry 10 seconds of the loop's clock to appear before the logins are counted.
    loop.advance(10000);
    settle();
    EXPECT_EQ(server->count("login"), 2u);
    // The refused record is not kept either, so the next start would not take it for a valid one.
    EXPECT_FALSE(controller->getUserAuth());
    EXPECT_FALSE(controller->isInitUser());
}

// The social network back end of a test: its login succeeds with a token.
class TestSocial : public app::SocialController {
public:
    bool succeed = true;
    // Set only by a login that succeeds and cleared by logout, while last also remembers a failed
    // attempt.
    const app::SocialNetwork* current = nullptr;
    const app::SocialNetwork* last = nullptr;
    std::string token = "token-1";
    // Answers inside the call, before login returns. With a null network the callback is never
    // called.
    void login(const app::SocialNetwork* network, LoginCallback cb) override {
        if (network == nullptr) return;
        last = network;
        isFirsSocialLogin = true;
        if (succeed) {
            // Set before the callback runs, so the code it calls already sees the new network.
            current = network;
            cb(app::SocialUser(std::string("fbuser"), std::string("Ann"), std::string("B"), std::nullopt,
                               std::nullopt));
        } else {
            // An empty result stands for the failed login.
            cb(LoginResult{});
        }
    }
    void logout() override { current = nullptr; }
    void save() override {}
    const app::SocialUser* getSocialUser() const override { return nullptr; }
    void getSocialUserData(const UserAuth&, UserDataCallback) override {}
    std::string getCurrentLoginAccessToken() const override { return token; }
    // Uses the last network tried, and gives an empty id if there was none.
    std::string getCurrentLoginSocialId() const override { return last ? last->getId() : ""; }
    const app::SocialNetwork* getCurrentSocialNetwork() const override { return current; }
    const app::SocialNetwork* getLastUseSocialNetwork() const override { return last ? last : current; }
    bool hasFriends() const override { return true; }
};

TEST_F(GameControllerLogin, ASocialLoginLogsInWithTheTokenAndDecidesTheWelcomeWindowAtTheClientId) {
    TestSocial* social = nullptr;
    auto s = services();
    // The controller owns the back end. The test keeps a plain pointer to it, valid only as long
    // as the controller lives.
    s.makeSocialController = [&social](app::IDataChangedView&, const std::string&) {
        auto p = std::make_unique<TestSocial>();
        social = p.get();
        return p;
    };
    make(std::move(s));
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
    const std::string guest = controller->getUserId();
    server->clearArrivals();
    view.calls.clear();
    // The token has to come from the dev server's own social service, because the default
    // "token-1" was never issued there.
    social->token = server->social().issueToken("fb");
    controller->socialLogin(&app::SocialNetwork::FB, false);
    // The guest is logged in already, so only the change of user id shows that the social login
    // has gone through.
    ASSERT_TRUE(pump([&] { return controller->isInitUser() && controller->getUserId() != guest; }));
    const auto login = server->httpArrivals("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].field("social_id"), "fb");
    EXPECT_FALSE(controller->getUserAuth()->isGuest());
    EXPECT_EQ(view.calls.front(), "showSynchronizationWindow AUTHORIZATION");
    EXPECT_EQ(controller->getSocialLoginWindowType(), &app::InfoWindowType::SOCIAL_WELCOME_TYPE);
    // The flag set by the back end is used up once the window type has been decided.
    EXPECT_FALSE(social->isFirsSocialLogin);
    controller->showSocialLoginResultWindow();
    controller->showSocialLoginResultWindow();
    // Two calls, one window: showing the result also clears it.
    EXPECT_EQ(view.count("showInfoWindow SOCIAL_WELCOME_TYPE"), 1u);
    // A friend: friends count only for a social login.
    EXPECT_TRUE(controller->hasFriends());
}

TEST_F(GameControllerLogin, AFailedSocialLoginKeepsTheSessionAndReportsUnlessMadeForTheBonus) {
    loggedIn();
    const std::string guest = controller->getUserId();
    server->clearArrivals();
    // No social back end on this build: the login fails.
    controller->socialLogin(&app::SocialNetwork::VK, false);
    ASSERT_TRUE(pump([&] { return view.has("error social login error"); }));
    EXPECT_TRUE(controller->isInitUser());
    EXPECT_EQ(controller->getUserId(), guest);
    // The failed attempt has to clear this mark, or the controller would go on as if a login were
    // still running.
    EXPECT_FALSE(controller->getSocialController()->isStartSocialLogin);
    view.calls.clear();
    // The second argument says the login was made for the bonus. Its failure only closes the
    // synchronization window, and no error is shown.
    controller->socialLogin(&app::SocialNetwork::VK, true);
    ASSERT_TRUE(pump([&] { return view.has("closeSynchronizationWindow"); }));
    EXPECT_FALSE(view.has("error social login error"));
    // Both attempts failed before anything was sent to the server.
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    EXPECT_FALSE(controller->hasFriends());  // a guest has none
}

TEST_F(GameControllerLogin, ARetryWithoutAnyNetworkUsedSendsNothing) {
    loggedIn();
    server->clearArrivals();
    // A retry repeats the network used last. None has been used in this test, so there is nothing
    // to send.
    controller->retrySocialLogin(app::InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE);
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    EXPECT_TRUE(controller->getSocialController()->isStartSocialLogin);
}

TEST_F(GameControllerLogin, NetworkErrorsAskForTheErrorWindowOnlyWhileStarted) {
    loggedIn();
    // Three busy answers in a row: the request is sent again after a failure, and the error window
    // comes once all three have failed.
    for (int i = 0; i < 3; ++i) server->script("bonus_common_get", ScriptStep::reply("busy", 503));
    controller->getBonus();
    ASSERT_TRUE(pump([&] {
        // The retries wait on the loop's clock, which moves only when told to, so every round of
        // the pump pushes it on by a second.
        loop.advance(1000);
        return view.has("showErrorWindow server");
    }));
    EXPECT_FALSE(controller->isInitUser());
    // Stopped: only the flag.
    controller->stop();
    view.calls.clear();
    for (int i = 0; i < 3; ++i) server->script("bonus_common_get", ScriptStep::reply("busy", 503));
    controller->getBonus();
    ASSERT_TRUE(pump([&] {
        loop.advance(1000);
        // Three requests from before the stop and three after it: the retries still run while
        // stopped.
        return server->count("bonus_common_get") == 6;
    }));
    settle();
    // Leaves time for a late error window before its absence is checked.
    loop.advance(6000);
    settle();
    EXPECT_FALSE(view.has("showErrorWindow server"));
}

}  // namespace
}  // namespace lobbytest

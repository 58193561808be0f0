// The lobby controller's usage counters, the exit time, the login guards, network changes and
// the push token, against the dev server.
#include <gtest/gtest.h>

#include <memory>

#include "app/Stats.h"
#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/PushNotificationEvent.h"
#include "runtime/core/Application.h"
#include "runtime/crypto/Base64.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/support/ScriptedNativeBridge.h"

namespace lobbytest {
namespace {

using devserver::ScriptStep;

// The counts of a "stat_update" form field, as a JSON text; "?" when it does not decode.
std::string counts(const std::string& field) {
    auto text = rt::Base64::decodeText(field);
    if (!text) return "?";
    auto value = rt::Value::fromJsonText(*text);
    return value ? value->toJsonText().value_or("?") : "?";
}

class GameControllerStats : public LobbyTest {
protected:
    std::string lastSentCounts() const {
        return counts(server->httpArrivals("mobile_init").back().field("stat_update"));
    }
    std::string lastAppStar() const { return server->httpArrivals("mobile_init").back().field("app_star"); }
    void refresh() {
        const size_t before = server->count("mobile_init");
        controller->refreshInitData();
        ASSERT_TRUE(pump([&] { return server->count("mobile_init") == before + 1; }));
        settle();
    }
};

TEST_F(GameControllerStats, LoadsShowsAndHidesAreSentAndWhatTheServerAcknowledgesComesOff) {
    loggedIn();
    settle();
    // The first start counts the load; nothing is hidden yet; the first init is no "app_star".
    EXPECT_EQ(counts(server->httpArrivals("mobile_init").front().field("stat_update")), R"({"app.load":1})");
    EXPECT_EQ(server->httpArrivals("mobile_init").front().field("app_star"), "false");
    // The record's restart after the login counted a show, which the first init did not carry.
    refresh();
    EXPECT_EQ(lastSentCounts(), R"({"app.show":1})");
    EXPECT_EQ(lastAppStar(), "true");
    // That show was acknowledged: nothing is left to send.
    refresh();
    EXPECT_EQ(lastSentCounts(), "{}");
    // A stop stores the hide; the next start counts a show and both go with its init.
    controller->stop();
    EXPECT_EQ(app::Stats::load()->hideCounter, 1);
    app::Stats::resetForTests();  // as after a restart of the application: only the stored copy is left
    EXPECT_EQ(app::Stats::load()->hideCounter, 1);
    const size_t inits = server->count("mobile_init");
    controller->start();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == inits + 1 && controller->isInitUser(); }));
    EXPECT_EQ(lastSentCounts(), R"({"app.hide":1,"app.show":1})");
}

TEST_F(GameControllerStats, APartialAcknowledgementLeavesTheRestToSend) {
    loggedIn();
    settle();
    refresh();  // sends and clears the show of the restart after the login
    controller->stop();
    // The next login's init carries the hide and a show; its reply acknowledges the show only.
    auto reply = initReply();
    reply["stat_update"] = rt::Base64::encode(R"({"app.show":1})");
    scriptInit(reply);
    const size_t inits = server->count("mobile_init");
    controller->start();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == inits + 1 && controller->isInitUser(); }));
    EXPECT_EQ(lastSentCounts(), R"({"app.hide":1,"app.show":1})");
    settle();
    // The hide goes again, with the show of the restart after that login.
    refresh();
    EXPECT_EQ(lastSentCounts(), R"({"app.hide":1,"app.show":1})");
    refresh();
    EXPECT_EQ(lastSentCounts(), "{}");
}

TEST_F(GameControllerStats, TheExitTimeIsStoredInSeconds) {
    loggedIn();
    loop.advance(12345);
    controller->stop();
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::LAST_EXIT_TIME);
    ASSERT_TRUE(stored.isNumeric());
    EXPECT_DOUBLE_EQ(stored.asNumber(), static_cast<double>(clock.wallMs()) / 1000.0);
}

TEST_F(GameControllerStats, AGuestRecordDuringASocialLoginAndASocialRecordDuringAGuestLoginAreReported) {
    loggedIn();
    settle();
    // The stored guest record arrives while a social login is under way.
    controller->getSocialController()->isStartSocialLogin = true;
    view.calls.clear();
    size_t inits = server->count("mobile_init");
    controller->auth(false);
    EXPECT_TRUE(view.has("error social login error"));
    EXPECT_FALSE(view.has("error server login error"));
    EXPECT_FALSE(controller->getSocialController()->isStartSocialLogin);
    // The session goes on with the record.
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") > inits; }));
    settle();

    // A social record arrives while a guest login is under way.
    const std::string user = controller->getUserId();
    app::UserAuth(std::string(kVendor), user, std::string("key"), std::string(app::UserAuth::NETWORK_ID),
                  std::string("fb"))
        .save();
    controller->getNetworkController()->isStartGuestLogin = true;
    view.calls.clear();
    inits = server->count("mobile_init");
    controller->auth(false);
    EXPECT_TRUE(view.has("error server login error"));
    EXPECT_FALSE(view.has("error social login error"));
    EXPECT_FALSE(controller->getNetworkController()->isStartGuestLogin);
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") > inits; }));
}

TEST_F(GameControllerStats, NoLoginStartsWhileAnErrorWindowIsOpen) {
    view.errorWindowOpen = true;
    make();
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    EXPECT_TRUE(controller->isStarted());
    EXPECT_TRUE(view.has("closeSynchronizationWindow"));
    // Nor on a return to the front while it stays open; once it is closed the start logs in.
    controller->stop();
    controller->start();
    settle();
    EXPECT_EQ(server->httpArrivals().size(), 0u);
    view.errorWindowOpen = false;
    controller->stop();
    controller->start();
    ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
}

TEST_F(GameControllerStats, ANetworkChangeOpensTheNoConnectionWindowOnlyWhenTheServerCannotBeReached) {
    rt::Application application(loop);
    bool reachable = true;
    auto s = services();
    s.application = &application;
    s.canReach = [&](const std::string& url) {
        EXPECT_EQ(url, server->restBaseUrl());
        return reachable;
    };
    make(std::move(s));
    settle();
    view.calls.clear();
    application.dispatchEventWith(rt::Application::NETWORK_CHANGE);
    EXPECT_FALSE(view.has("showErrorWindow internet"));
    reachable = false;
    application.dispatchEventWith(rt::Application::NETWORK_CHANGE);
    EXPECT_EQ(view.count("showErrorWindow internet"), 1u);
    // A controller gone before the application hears nothing more.
    controller.reset();
    application.dispatchEventWith(rt::Application::NETWORK_CHANGE);
    EXPECT_EQ(view.count("showErrorWindow internet"), 1u);
}

// A device with push notifications: an Android bridge with the push extension.
class GameControllerPush : public GameControllerStats {
protected:
    std::shared_ptr<testsupport::ScriptedNativeBridge> bridge;

    void SetUp() override {
        GameControllerStats::SetUp();
        app::PushNotification::destroyInstance();
        bridge = std::make_shared<testsupport::ScriptedNativeBridge>();
        bridge->install(app::PushNotification::EXTENSION_ID);
        app::ExtensionBridge::set(bridge);
        ASSERT_TRUE(app::PushNotification::getInstance().isPushNotificationSupported());
    }
    void TearDown() override {
        GameControllerStats::TearDown();
        app::PushNotification::destroyInstance();
        app::ExtensionBridge::set(nullptr);
    }
    void push(const char* type, std::optional<std::string> token, std::optional<rt::Value> parameters = {}) {
        app::PushNotificationEvent e(type);
        e.token = std::move(token);
        e.parameters = std::move(parameters);
        app::PushNotification::getInstance().dispatchEvent(e);
    }
};

TEST_F(GameControllerPush, TheServerAsksForThePushTokenWhichIsSentOnce) {
    auto reply = initReply();
    reply["push_token"] = {{"update", true}};
    scriptInit(reply);
    loggedIn();
    settle();
    ASSERT_EQ(bridge->callsOf("registerPush").size(), 1u);
    push(app::PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, "<ab cd>");
    ASSERT_TRUE(pump([&] { return server->count("push_token_set") == 1; }));
    EXPECT_EQ(server->httpArrivals("push_token_set").front().field("push_token"), "abcd");
    // The handlers went with the first answer.
    push(app::PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, "again");
    settle();
    EXPECT_EQ(server->count("push_token_set"), 1u);
}

TEST_F(GameControllerPush, WithoutTheServersAskOrAfterARefusalNoTokenIsSent) {
    loggedIn();  // the dev server's reply says "update" false
    settle();
    EXPECT_TRUE(bridge->callsOf("registerPush").empty());
    push(app::PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, "tok");
    settle();
    EXPECT_EQ(server->count("push_token_set"), 0u);
    // Asked, then refused: a later token goes nowhere.
    auto reply = initReply();
    reply["push_token"] = {{"update", true}};
    scriptInit(reply);
    refresh();
    ASSERT_EQ(bridge->callsOf("registerPush").size(), 1u);
    push(app::PushNotificationEvent::PERMISSION_REFUSED_EVENT, std::nullopt);
    push(app::PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT, "tok");
    settle();
    EXPECT_EQ(server->count("push_token_set"), 0u);
}

TEST_F(GameControllerPush, ANotificationOpenedWhileStoppedIsCountedOnTheNextInit) {
    loggedIn();
    settle();
    controller->stop();
    push(app::PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT, std::nullopt,
         rt::Value::makeMap({{"notify_id", rt::Value("15")}}));
    push(app::PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT, std::nullopt,
         rt::Value::makeMap({{"notify_id", rt::Value(15)}}));
    // Without an id nothing is counted.
    push(app::PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT, std::nullopt,
         rt::Value::makeMap({{"other", rt::Value("1")}}));
    push(app::PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT, std::nullopt);
    const size_t inits = server->count("mobile_init");
    controller->start();
    ASSERT_TRUE(pump([&] { return server->count("mobile_init") == inits + 1 && controller->isInitUser(); }));
    // Two shows: the restart after the first login, and this start. The bridge cannot tell a
    // local notification from a server one, so each opening counts among both.
    EXPECT_EQ(lastSentCounts(),
              R"({"app.hide":1,"app.notification.local.15":2,"app.notification.server.id_15":2,"app.show":2})");
}

}  // namespace
}  // namespace lobbytest

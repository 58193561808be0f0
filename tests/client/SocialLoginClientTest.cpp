// A player logs in with each social network from the social choice window, by the automation
// channel's taps, against the dev server's sandboxes; OK's login runs through the web view.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GoogleAnalytics.h"
#include "app/controller/SocialController.h"
#include "app/controller/SocialNetwork.h"
#include "app/extensions/Odnoklassniki.h"
#include "app/extensions/Vkontakte.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/app/social/SocialWorld.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StoreFiles.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

class SocialLoginClient : public LobbyClientTest {
protected:
    void SetUp() override {
        LobbyClientTest::SetUp();
        socialtest::restartWithSocialApplications(server, loop);
        const auto& ids = server->social().settings();
        const std::string base = server->paymentBaseUrl();
        extraSettings = {{"social.fb.sandbox_url", base + "fb/"},   {"social.vk.sandbox_url", base + "vk/"},
                         {"social.ok.sandbox_url", base + "ok/"},   {"social.fb.app_id", ids.fbAppId},
                         {"social.vk.app_id", ids.vkAppId},         {"social.ok.app_id", ids.okAppId},
                         {"social.ok.app_secret", ids.okAppSecret}, {"social.ok.app_key", ids.okAppKey}};
    }

    json tap(const std::string& path) { return command({{"cmd", "tap"}, {"path", path}}); }

    // A guest in the lobby opens the choice window by the top panel's button and taps a network.
    void chooseNetwork(const std::string& button) {
        ASSERT_TRUE(loggedIn());
        frames(30);
        closeAllWindows();
        const std::string social = find(command({{"cmd", "tree"}})["tree"], "socialButton", "");
        ASSERT_FALSE(social.empty());
        ASSERT_EQ(tap(social)["ok"], true);
        frames(40);
        ASSERT_EQ(openWindows(), std::vector<std::string>{"SocialChoiceWindow"});
        const json a = tap("MainPanelView/WindowsManager/SocialChoiceWindow/" + button);
        ASSERT_EQ(a["ok"], true) << a.dump();
    }
    void logsInWith(const std::string& button, const std::string& network, const app::SocialNetwork* social) {
        startClient();
        app::GoogleAnalytics::setId("UA-test");
        chooseNetwork(button);
        ASSERT_TRUE(loggedInWith(network)) << network;
        const auto user = server->user(controller().getUserId());
        ASSERT_TRUE(user);
        EXPECT_EQ(user->socialId, network);
        EXPECT_EQ(controller().getSocialController()->getCurrentSocialNetwork(), social);
        const app::SocialUser* profile = controller().getSocialUser();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->uid, devserver::SocialSandbox::playerId(network));
        const auto events = analytics->eventActions();
        EXPECT_EQ(std::count(events.begin(), events.end(), "login_social" + network), 1);
        app::GoogleAnalytics::setId("");
    }
    bool loggedInWith(const std::string& network) {
        return pump([&] {
            loop.advance(100);
            pulse.tick();
            const auto& auth = controller().getUserAuth();
            return auth && auth->socialId == network && controller().isInitUser();
        });
    }
};

TEST_F(SocialLoginClient, FacebookLogsInFromTheChoiceWindowAndTheServerKnowsTheNetwork) {
    logsInWith("fb", "fb", &app::SocialNetwork::FB);
}

TEST_F(SocialLoginClient, VkLogsInFromTheChoiceWindowAndTheServerKnowsTheNetwork) {
    logsInWith("vk", "vk", &app::SocialNetwork::VK);
}

TEST_F(SocialLoginClient, OkLogsInThroughTheWebViewAndTheWindowsWaitUntilItCloses) {
    startClient();
    chooseNetwork("ok");
    ASSERT_TRUE(pump([&] {
        frames(1);
        return isOpen("WebViewWindow");
    }));
    ASSERT_TRUE(loggedInWith("cm"));
    EXPECT_EQ(server->user(controller().getUserId())->socialId, "cm");
    EXPECT_EQ(controller().getSocialUser()->uid, devserver::SocialSandbox::playerId("cm"));
    // The web view stays until the player closes it; what the login opened waits behind it.
    EXPECT_EQ(openWindows(), std::vector<std::string>{"WebViewWindow"});
    EXPECT_FALSE(windows().heldWindows().empty());
    const json a = tap("MainPanelView/WindowsManager/WebViewWindow/cross");
    ASSERT_EQ(a["ok"], true) << a.dump();
    frames(5);
    EXPECT_FALSE(isOpen("WebViewWindow"));
    EXPECT_TRUE(windows().heldWindows().empty());
    EXPECT_EQ(server->user(controller().getUserId())->socialId, "cm");
}

TEST_F(SocialLoginClient, TheBackKeyOnAWaitingOkWebViewEndsTheLoginOnceWithTheLoginError) {
    // OK's sign-in page never answers: the web view waits until the player leaves it.
    testsupport::LoopbackHttpServer silent(loop.io(), [](const testsupport::HttpRecord&) {
        testsupport::HttpReply r;
        r.mode = testsupport::HttpReply::Mode::Silent;
        return r;
    });
    for (auto& [key, value] : extraSettings)
        if (key == "social.ok.sandbox_url") value = silent.url("/ok/");
    startClient();
    chooseNetwork("ok");
    ASSERT_TRUE(pump([&] {
        frames(1);
        return isOpen("WebViewWindow") && !silent.requests().empty();
    }));
    EXPECT_EQ(silent.requests()[0].target.rfind("/ok/oauth/authorize?", 0), 0u);
    EXPECT_EQ(command({{"cmd", "back"}})["consumed"], true);
    frames(30);
    EXPECT_FALSE(isOpen("WebViewWindow"));
    // One failed login: one error window, the player still the guest, OK tried and not current.
    EXPECT_EQ(count("InfoWindow"), 1u) << ::testing::PrintToString(openWindows());
    const auto* social = controller().getSocialController();
    EXPECT_EQ(social->getCurrentSocialNetwork(), nullptr);
    EXPECT_EQ(social->getLastUseSocialNetwork(), &app::SocialNetwork::OK);
    EXPECT_FALSE(social->isStartSocialLogin);
    EXPECT_TRUE(controller().getUserAuth() && controller().getUserAuth()->isGuest());
    // Nothing later answers the login again.
    frames(120);
    EXPECT_EQ(count("InfoWindow"), 1u);
}

// The token the network's software holds for the player now ("" for none).
std::string heldToken(const std::string& network) {
    if (network == "fb")
        return app::SocialNetwork::FB.api() ? app::SocialNetwork::FB.getCurrentAccessToken().value_or("") : "";
    const app::SocialNativeBridge* bridge = network == "vk" ? app::Vkontakte::bridge() : app::Odnoklassniki::bridge();
    return bridge && bridge->token() ? *bridge->token() : "";
}

struct RestartCase {
    const char* button;
    const char* network;
    const app::SocialNetwork* social;
    const char* signInPath;  // where a new sign-in would go
};

class SocialRestart : public SocialLoginClient, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(SocialRestart, ARestartRestoresTheNetworkAndItsSessionWithoutANewLogin) {
    const RestartCase& c = GetParam();
    startClient();
    chooseNetwork(c.button);
    ASSERT_TRUE(loggedInWith(c.network)) << c.network;
    if (isOpen("WebViewWindow")) {
        ASSERT_EQ(tap("MainPanelView/WindowsManager/WebViewWindow/cross")["ok"], true);
    }
    const std::string userId = controller().getUserId();
    const std::string token = heldToken(c.network);
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(server->social().personOf(c.network, token), devserver::SocialSandbox::playerId(c.network));
    controller().stop();
    shutDown();
    EXPECT_TRUE(heldToken(c.network).empty()) << "the run's bridges and back ends are gone";
    server->clearArrivals();

    // The session the network's software kept is in the store, never as plain text.
    const auto files = testsupport::storedFiles(storage);
    for (const auto& file : files) EXPECT_EQ(file.bytes.find(token), std::string::npos) << file.path;
    EXPECT_FALSE(files.empty());

    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(controller().getSocialController()->getCurrentSocialNetwork(), c.social);
    EXPECT_EQ(controller().getUserId(), userId);
    EXPECT_EQ(heldToken(c.network), token) << "the session is open again";
    // The profile comes from the network with the kept session, without a sign-in.
    ASSERT_TRUE(pump([&] {
        frames(1);
        return controller().getSocialUser() != nullptr;
    }));
    EXPECT_EQ(controller().getSocialUser()->uid, devserver::SocialSandbox::playerId(c.network));
    for (const auto& arrival : server->httpArrivals()) EXPECT_NE(arrival.path, c.signInPath);
    EXPECT_FALSE(isOpen("WebViewWindow"));
}

INSTANTIATE_TEST_SUITE_P(EachNetwork, SocialRestart,
                         ::testing::Values(RestartCase{"fb", "fb", &app::SocialNetwork::FB, "/fb/dialog/oauth"},
                                           RestartCase{"vk", "vk", &app::SocialNetwork::VK, "/vk/authorize"},
                                           RestartCase{"ok", "cm", &app::SocialNetwork::OK, "/ok/oauth/authorize"}),
                         [](const ::testing::TestParamInfo<RestartCase>& param) {
                             return std::string(param.param.button);
                         });

TEST_F(SocialLoginClient, AKeptFacebookSessionServesOnlyTheApplicationItWasIssuedFor) {
    startClient();
    chooseNetwork("fb");
    ASSERT_TRUE(loggedInWith("fb"));
    ASSERT_FALSE(heldToken("fb").empty());
    controller().stop();
    shutDown();
    server->clearArrivals();
    // The same storage with a build of another Facebook application: no session is open, so the
    // network's profile cannot be read until the player signs in again.
    for (auto& [key, value] : extraSettings)
        if (key == "social.fb.app_id") value = "1000000000000099";
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(controller().getSocialController()->getCurrentSocialNetwork(), &app::SocialNetwork::FB);
    EXPECT_EQ(heldToken("fb"), "");
    // The profile is asked for three times, each without a token, and never arrives.
    auto profileAsks = [&] {
        std::vector<devserver::HttpArrival> out;
        for (const auto& a : server->httpArrivals())
            if (a.path == "/fb/graph/me") out.push_back(a);
        return out;
    };
    ASSERT_TRUE(pump([&] {
        frames(1);
        return profileAsks().size() >= 3;
    }));
    for (const auto& a : profileAsks()) EXPECT_EQ(a.headers.count("authorization"), 0u);
    EXPECT_EQ(controller().getSocialUser(), nullptr);
}

}  // namespace
}  // namespace lobbyclient

// A player logs in with each social network from the social choice window, by the automation
// channel's taps, against the dev server's sandboxes; OK's login runs through the web view.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GoogleAnalytics.h"
#include "app/controller/SocialController.h"
#include "app/controller/SocialNetwork.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/app/social/SocialWorld.h"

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

    // The path of the first shown node of that name in the GPU tree.
    static std::string find(const json& node, const std::string& name, const std::string& at) {
        const std::string here = at.empty() ? node.value("name", "#") : at;
        if (node.value("name", "") == name && node.value("visible", false)) return here;
        if (!node.value("visible", true)) return {};
        const json& children = node.contains("children") ? node["children"] : json::array();
        for (size_t i = 0; i < children.size(); ++i) {
            const std::string childName = children[i].value("name", "");
            const std::string step = childName.empty() ? "#" + std::to_string(i) : childName;
            const std::string found = find(children[i], name, here + "/" + step);
            if (!found.empty()) return found;
        }
        return {};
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

TEST_F(SocialLoginClient, ARestartRestoresTheNetworkWithoutANewLogin) {
    startClient();
    chooseNetwork("fb");
    ASSERT_TRUE(loggedInWith("fb"));
    const std::string userId = controller().getUserId();
    controller().stop();
    shutDown();
    app::SocialNetwork::reset();
    server->clearArrivals();
    startClient();
    ASSERT_TRUE(loggedIn());
    EXPECT_EQ(controller().getSocialController()->getCurrentSocialNetwork(), &app::SocialNetwork::FB);
    EXPECT_EQ(controller().getUserId(), userId);
    for (const auto& arrival : server->httpArrivals()) EXPECT_NE(arrival.path, "/fb/dialog/oauth");
}

}  // namespace
}  // namespace lobbyclient

#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/app/lobby_integration/LobbyClientWorld.h"
#include "tests/app/social/SocialWorld.h"

namespace lobbyclient {

// The client against a dev server whose social sandboxes know the client's applications; a
// player may log in with Facebook from the top panel's social choice window.
class FacebookClientTest : public LobbyClientTest {
protected:
    void SetUp() override {
        LobbyClientTest::SetUp();
        socialtest::restartWithSocialApplications(server, loop);
        const auto& ids = server->social().settings();
        const std::string base = server->paymentBaseUrl();
        extraSettings = {{"social.fb.sandbox_url", base + "fb/"}, {"social.fb.app_id", ids.fbAppId}};
    }
    std::string findShown(const std::string& name) { return find(command({{"cmd", "tree"}})["tree"], name, ""); }

    // Started and logged in with Facebook from the top panel's choice window.
    void facebookPlayer() {
        startClient();
        ASSERT_TRUE(loggedIn());
        frames(30);
        closeAllWindows();
        const std::string social = findShown("socialButton");
        ASSERT_FALSE(social.empty());
        ASSERT_EQ(tap(social)["ok"], true);
        frames(40);
        ASSERT_EQ(tap("MainPanelView/WindowsManager/SocialChoiceWindow/fb")["ok"], true);
        ASSERT_TRUE(pump([&] {
            loop.advance(100);
            pulse.tick();
            const auto& auth = controller().getUserAuth();
            return auth && auth->socialId == "fb" && controller().isInitUser() && view().credit().has_value();
        }));
        frames(30);
        closeAllWindows();
    }
};

}  // namespace lobbyclient

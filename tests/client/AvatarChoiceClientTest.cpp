// The avatar choice as a person drives it: from the settings window's avatar button, paged with
// the arrows, chosen or reset, against the dev server, which keeps the choice for the player and
// names it in the next init reply, so it survives a restart of the client.
#include <gtest/gtest.h>

#include "app/domain/SocialUser.h"
#include "app/view/TopPanel.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/windows/AvatarChoiceWindow.h"
#include "app/view/windows/SettingWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "tests/client/FacebookPlayer.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

constexpr const char* kWindows = "MainPanelView/WindowsManager/";

// Holds the steps the tests share: start or restart a logged-in client, walk through the windows
// to the avatar choice, tap its parts, and read the result on both the server and the client.
class AvatarChoiceClient : public FacebookClientTest {
protected:
    void TearDown() override {
        // A static call: the loader's cache is shared by the whole process, so it is cleared
        // before the next test starts a client.
        app::AvatarLoader::clearCash();
        FacebookClientTest::TearDown();
    }
    void start() {
        startClient();
        ASSERT_TRUE(loggedIn());
        // Windows that open by themselves after login get 30 frames to appear, so that closing
        // them leaves the lobby free for taps.
        frames(30);
        closeAllWindows();
    }
    void restart() {
        shutDown();
        start();
    }
    app::AvatarChoiceWindow* choice() { return windows().getWindowByType<app::AvatarChoiceWindow>(); }
    // The way a person goes: the top panel's settings, then the avatar button.
    void openChoice() {
        // The button's path is looked up in the live display tree; an empty result means it is not
        // on screen, and the test stops there.
        const std::string settings = find(command({{"cmd", "tree"}})["tree"], "settingButton", "");
        ASSERT_FALSE(settings.empty());
        ASSERT_EQ(tap(settings)["ok"], true);
        frames(40);
        ASSERT_TRUE(isOpen("SettingWindow"));
        const json a = tap(std::string(kWindows) + "SettingWindow/avatarChoice");
        ASSERT_EQ(a["ok"], true) << a.dump();
        // Gives the window time to open before its parts are tapped.
        frames(40);
        ASSERT_NE(choice(), nullptr);
    }
    void tapChoice(const std::string& part) {
        const json a = tap(std::string(kWindows) + "AvatarChoiceWindow/" + part);
        ASSERT_EQ(a["ok"], true) << part << " " << a.dump();
        frames(3);
    }
    int serverIcon() { return server->user(controller().getUserId())->iconId; }
    const std::vector<app::CustomUserAvatarData>& avatars() {
        // A static empty list lets the method return a reference even when the client has no
        // avatars.
        static const std::vector<app::CustomUserAvatarData> none;
        const auto& list = controller().getCustomAvatars();
        return list ? *list : none;
    }
};

TEST_F(AvatarChoiceClient, TheAvatarChosenIsTheOneTheNextInitReplyNamesAndResetClearsIt) {
    start();
    const std::string user = controller().getUserId();
    ASSERT_GE(avatars().size(), 3u);
    // On the client -1 stands for no choice, while the server keeps 0 for the same thing.
    EXPECT_EQ(controller().getUserCustomAvatarId(), -1);
    openChoice();
    EXPECT_EQ(choice()->getSelectIndex(), 0);
    tapChoice("right");
    tapChoice("right");
    EXPECT_EQ(choice()->getSelectIndex(), 2);
    tapChoice("choose");
    EXPECT_FALSE(isOpen("AvatarChoiceWindow"));
    // Copied, because avatars() refers to the controller's own list, which does not outlive the
    // restart below.
    const app::CustomUserAvatarData third = avatars()[2];
    // The client moves only when frames are run, so the condition runs one itself each time before
    // it looks.
    ASSERT_TRUE(pump([&] {
        frames(1);
        return controller().getUserCustomAvatarUrl() == third.url;
    }));
    EXPECT_EQ(server->httpArrivals("user_icon_set").back().field("icon_id"), std::to_string(third.id));
    EXPECT_EQ(serverIcon(), third.id);
    closeAllWindows();

    // A new start of the client hears the choice from the init reply.
    restart();
    // The choice is kept per player, so the checks after the restart mean something only if the
    // same user came back.
    ASSERT_EQ(controller().getUserId(), user);
    EXPECT_EQ(controller().getUserCustomAvatarId(), third.id);
    openChoice();
    EXPECT_EQ(choice()->getSelectIndex(), 2) << "the chosen avatar is framed";
    EXPECT_EQ(choice()->bigAvatarUrl(), third.url);

    // Left from the first wraps to the last; then reset clears the choice whatever is shown.
    tapChoice("left");
    // Three steps from index 2: to 1, to 0, and then round to the last.
    tapChoice("left");
    tapChoice("left");
    EXPECT_EQ(choice()->getSelectIndex(), static_cast<int>(choice()->shownUrls().size()) - 1);
    tapChoice("reset");
    ASSERT_TRUE(pump([&] {
        frames(1);
        // Waits for both sides, since the server's record and the client's address need not change
        // in the same frame.
        return serverIcon() == 0 && !controller().getUserCustomAvatarUrl();
    }));
    EXPECT_EQ(server->httpArrivals("user_icon_set").back().field("icon_id"), "0");
    closeAllWindows();
    restart();
    EXPECT_EQ(controller().getUserCustomAvatarId(), -1);
    openChoice();
    EXPECT_EQ(choice()->getSelectIndex(), 0);
}

TEST_F(AvatarChoiceClient, ForANetworkPlayerTheTopPanelShowsTheChoiceAndAfterAResetTheNetworksPhoto) {
    facebookPlayer();
    const app::SocialUser* social = controller().getSocialUser();
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(app::SocialUser::isURLValid(social->photoSmallUrl));
    // The photo's address is copied before any choice is made, to be compared again after the
    // reset.
    const std::string photo = *social->photoSmallUrl;
    const app::TopPanel& top = *view().topPanel();
    EXPECT_EQ(top.avatarUrl(), photo);
    EXPECT_FALSE(top.isCustomAvatar());
    openChoice();
    // Tapping a small picture selects it directly, without paging with the arrows.
    tapChoice("avatars/avatar1");
    tapChoice("choose");
    const std::string chosen = avatars().at(1).url;
    ASSERT_TRUE(pump([&] {
        frames(1);
        return top.avatarUrl() == chosen;
    }));
    EXPECT_TRUE(top.isCustomAvatar());
    EXPECT_EQ(serverIcon(), avatars().at(1).id);
    closeAllWindows();
    openChoice();
    EXPECT_EQ(choice()->getSelectIndex(), 1);
    tapChoice("reset");
    ASSERT_TRUE(pump([&] {
        frames(1);
        return top.avatarUrl() == photo;
    }));
    EXPECT_FALSE(top.isCustomAvatar());
    EXPECT_EQ(serverIcon(), 0);
}

TEST_F(AvatarChoiceClient, TheLobbySendsTheFirstIdOfAnAddressAndZeroForIdsBelowOne) {
    start();
    // The addresses are copied because the refresh below replaces the list they come from.
    const std::string a = avatars().at(0).url, b = avatars().at(1).url, c = avatars().at(2).url;
    // The lobby's next list: b twice (ids 5 and 6, the player's being 6), and c under id 0.
    json refresh = {{"complete", true},
                    {"user", {{"user_id", controller().getUserId()}, {"icon_id", 6}}},
                    {"images",
                     {{"users_icons",
                       {{{"id", 4}, {"image_url", a}},
                        {{"id", 5}, {"image_url", b}},
                        {{"id", 6}, {"image_url", b}},
                        {{"id", 0}, {"image_url", c}}}}}}};
    server->script("mobile_init", devserver::ScriptStep::reply(refresh.dump()));
    openChoice();
    // Counted before the request, so that the login's own init call is not taken for the refresh.
    const size_t inits = server->count("mobile_init");
    controller().refreshInitData();
    ASSERT_TRUE(pump([&] {
        frames(1);
        // The server counts a request before the client has handled the reply, so the wait also
        // asks for the new id 6.
        return server->count("mobile_init") > inits && controller().getUserCustomAvatarId() == 6;
    }));
    frames(5);
    // The open window took the new list from the root view.
    ASSERT_NE(choice(), nullptr);
    EXPECT_EQ(choice()->shownUrls(), (std::vector<std::string>{a, b, b, c}));
    EXPECT_EQ(choice()->getSelectIndex(), 2) << "the last position of the player's address";
    struct Case {
        const char* what;
        const char* tap;
        std::string iconId;
    };
    const std::vector<Case> cases = {
        {"a duplicate address sends the first entry's id", "avatars/avatar2", "5"},
        {"an id of 0 sends 0, as reset does", "avatars/avatar3", "0"},
        {"a plain entry", "avatars/avatar0", "4"},
    };
    // The id sent is found by address, not by position: avatar2 has id 6, but its address first
    // occurs under id 5, so 5 is sent.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Choosing closes the window, so the second and third case open it again, while the first
        // uses the one that took the new list.
        if (!choice()) openChoice();
        const size_t sent = server->count("user_icon_set");
        tapChoice(k.tap);
        tapChoice("choose");
        ASSERT_TRUE(pump([&] {
            frames(1);
            // Waits for one more arrival than before the tap, so that back() is this case's
            // request and not an earlier one.
            return server->count("user_icon_set") > sent;
        }));
        EXPECT_EQ(server->httpArrivals("user_icon_set").back().field("icon_id"), k.iconId);
        frames(5);
        closeAllWindows();
    }
}

TEST_F(AvatarChoiceClient, AnInitReplyWithoutAvatarsClosesTheOpenWindow) {
    start();
    openChoice();
    // The reply is complete but has no images part, which leaves the client without a list of
    // avatars.
    server->script("mobile_init", devserver::ScriptStep::reply(json{{"complete", true}}.dump()));
    const size_t inits = server->count("mobile_init");
    controller().refreshInitData();
    ASSERT_TRUE(pump([&] {
        frames(1);
        // An absent list is the sign that the reply has been handled; the arrival alone would be
        // too early.
        return server->count("mobile_init") > inits && !controller().getCustomAvatars();
    }));
    frames(5);
    EXPECT_FALSE(isOpen("AvatarChoiceWindow"));
    // Only the choice closes: the settings window it was opened from stays.
    EXPECT_TRUE(isOpen("SettingWindow"));
}

}  // namespace
}  // namespace lobbyclient

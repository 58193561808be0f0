// A player logged in through a network opens the friends bonus from the menu and collects it
// by the automation channel's taps, against the dev server's sandbox; the invitation window
// searches the sandbox's invitable friends and invites through it.
#include <gtest/gtest.h>

#include "app/controller/SocialNetwork.h"
#include "app/view/windows/FriendsBonusWindow.h"
#include "app/view/windows/InviteFriendsWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "tests/client/FacebookPlayer.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Adds to the Facebook login fixture the two steps both tests share: opening the bonus window and
// reading the credit from the state command. facebookPlayer() has to run first, since it logs the
// player in and closes the windows that would lie over the menu's button.
class FriendsClient : public FacebookClientTest {
protected:
    // Finds the menu button's path in the tree, taps it and waits until the window both exists and
    // has its data. A failed ASSERT returns from this helper alone, not from the test that called
    // it.
    void openFriendsBonus() {
        const std::string button = findShown("friendsButton");
        ASSERT_FALSE(button.empty());
        ASSERT_EQ(tap(button)["ok"], true);
        ASSERT_TRUE(pump([&] {
            frames(1);
            auto* w = windows().getWindowByType<app::FriendsBonusWindow>();
            return w && w->isInitData();
        }));
        frames(5);
    }
    // No value while the state shows no numeric credit, so an unknown credit is never taken for 0.
    std::optional<int64_t> credit() {
        const json s = state();
        return s["credit"].is_number() ? std::optional<int64_t>(s["credit"].get<int64_t>()) : std::nullopt;
    }
};

TEST_F(FriendsClient, TheFriendsBonusCollectedByATapRaisesTheCreditOnceByTheServersAmount) {
    facebookPlayer();
    openFriendsBonus();
    // Read again after the collection, so the window has to stay open through the whole test.
    auto* w = windows().getWindowByType<app::FriendsBonusWindow>();
    ASSERT_NE(w, nullptr);
    // The sandbox's three Facebook friends who play, at 500 each.
    EXPECT_EQ(w->controller().getFriendsCount(), devserver::SocialSandbox::FB_APP_FRIENDS);
    EXPECT_EQ(w->getTextInfoState(), app::FriendsBonusWindow::TextInfoState::BONUS_READY_STATE);
    const auto before = credit();
    ASSERT_TRUE(before);
    const json a = tap("MainPanelView/WindowsManager/FriendsBonusWindow/getBonus");
    ASSERT_EQ(a["ok"], true) << a.dump();
    ASSERT_TRUE(pump([&] {
        frames(1);
        return credit() != before && !isOpen("SynchronizationWindow");
    }));
    frames(90);
    EXPECT_EQ(*credit(), *before + 1500);
    // The server's record is checked apart from the shown credit: a client that only added 1500 to
    // its own display would pass the line above.
    EXPECT_EQ(server->user(controller().getUserId())->credit, *before + 1500);
    ASSERT_EQ(server->httpArrivals("bonus_friends_get").size(), 1u);
    EXPECT_EQ(server->httpArrivals("bonus_friends_get")[0].field("friends_count"), "3");
    // The next tick turns the view into the day's countdown: nothing more to collect.
    loop.advance(1000);
    frames(5);
    EXPECT_EQ(w->getTextInfoState(), app::FriendsBonusWindow::TextInfoState::BONUS_NOT_READY_STATE);
    // The refused tap must have no effect on either side: the shown credit stays and the server
    // still counts a single request.
    EXPECT_NE(tap("MainPanelView/WindowsManager/FriendsBonusWindow/getBonus")["ok"], true);
    frames(30);
    EXPECT_EQ(*credit(), *before + 1500);
    EXPECT_EQ(server->count("bonus_friends_get"), 1u);
}

TEST_F(FriendsClient, TheInvitableFriendsAreSearchedAndInvitedThroughTheNetwork) {
    facebookPlayer();
    openFriendsBonus();
    ASSERT_EQ(tap("MainPanelView/WindowsManager/FriendsBonusWindow/invite")["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        auto* w = windows().getWindowByType<app::InviteFriendsWindow>();
        return w && w->isInitComplete();
    }));
    auto* w = windows().getWindowByType<app::InviteFriendsWindow>();
    // Every invitable friend of the sandbox came, page by page.
    ASSERT_EQ(w->allRows().size(), static_cast<size_t>(devserver::SocialSandbox::FB_INVITABLE));
    // A copy, taken before the search changes which rows are shown; its uid is what the sent
    // invitation is compared with at the end.
    const app::SocialUser first = w->allRows()[0]->getUser();
    const std::string uid = first.uid.value_or("");
    // The search text is the second name, a space, then the first name.
    w->filter()->setText(first.secondName.value_or("") + " " + first.firstName.value_or(""));
    ASSERT_FALSE(w->shownRows().empty());
    frames(10);
    // Goes from the list's first data item to the view that draws it, because a touch needs a
    // display object and not a data row.
    rt::ListItemRenderer* row =
        w->allFriendsList()->itemToItemRenderer(w->allFriendsList()->dataProvider()->getItemAt(0).get());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(client->gpu().touches().tap(*row));
    frames(20);
    ASSERT_EQ(w->selectedRows().size(), 1u);
    ASSERT_EQ(tap("MainPanelView/WindowsManager/InviteFriendsWindow/invite")["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        return !server->social().invitations().empty();
    }));
    // The wait above ended on a non-empty list, so back() has an element.
    const auto& sent = server->social().invitations().back();
    EXPECT_EQ(sent.network, "fb");
    // One receiver, the friend searched for: the search, the selection and the request sent all
    // mean the same uid.
    EXPECT_EQ(sent.to, std::vector<std::string>{uid});
    EXPECT_FALSE(isOpen("InviteFriendsWindow"));
}

}  // namespace
}  // namespace lobbyclient

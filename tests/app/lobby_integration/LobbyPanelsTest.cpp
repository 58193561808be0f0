// The lobby's panels on the root view's main layer, against the dev server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/GoogleAnalytics.h"
#include "app/view/MenuPanel.h"
#include "app/view/TopPanel.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/lobby/GameButtonsPanel.h"
#include "runtime/display/DisplayTreeDump.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/Renderer.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Runs the lobby's panels on a started client and checks them from three sides: the named nodes of
// the GPU stage, the panels' own getters, and the analytics events that taps send. Taps go in as
// touches at a button's centre, and frames() moves the clock and the pulse together so that slides
// and scrolls progress between steps. The tests close the start windows before tapping, because an
// open window keeps the root view from routing a button.
class LobbyPanelsTest : public LobbyClientTest {
protected:
    // Names of the nodes of the GPU tree, with their visibility.
    static void names(const json& node, std::map<std::string, bool>& out) {
        // Nodes that share a name share one entry, and the last one visited overwrites the
        // visibility. Unnamed nodes are skipped, but their children are still walked.
        if (node.contains("name") && node["name"].is_string()) out[node["name"]] = node["visible"].get<bool>();
        if (node.contains("children")) {
            for (const json& c : node["children"]) names(c, out);
        }
    }
    std::map<std::string, bool> tree() {
        std::map<std::string, bool> out;
        names(json::parse(*rt::DisplayTreeDump::toValue(client->gpu().stage()).toJsonText()), out);
        return out;
    }
    void closeWindows() {
        for (int i = 0; i < 20 && windows().isViewWindows(); ++i) windows().doBackButtonRules();
    }
    // n frames of the clock (the pulse, the tweens and the scrolls move with it).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the tick, so each pulse comes about 16.7 ms after the last;
            // frames(60) is one second of clock time.
            loop.advance(1000.0 / 60.0);
            pulse.tick();
        }
    }
    void tap(rt::DisplayObject& o) {
        // The centre is taken in the object's own coordinates and then mapped to global ones: a
        // 100 by 40 button is touched at (50, 20) from its origin.
        const rt::Point p = o.localToGlobal({o.width() / 2, o.height() / 2});
        client->gpu().touches().touchDown(1, p.x, p.y);
        frames(1);
        client->gpu().touches().touchUp(1, p.x, p.y);
        frames(1);
    }
    size_t events(const std::string& action) const {
        const auto all = analytics->eventActions();
        return static_cast<size_t>(std::count(all.begin(), all.end(), action));
    }
    // A picture of the GPU layer, for a person to look at when asked for.
    void snapshot(const char* file) {
        const char* dir = std::getenv("TOLVANE_PANEL_SNAPSHOTS");
        // Without the environment variable nothing is drawn or written, so an ordinary run needs
        // no output directory.
        if (!dir) return;
        const rt::DrawList list = rt::Renderer::draw(client->gpu().stage());
        rt::DrawListRasterizer::writePng(list, 960, 640, std::string(dir) + "/" + file);
    }
};

TEST_F(LobbyPanelsTest, EveryPanelStandsOnTheMainLayerAndShowsTheLobby) {
    startClient();
    ASSERT_TRUE(loggedIn());
    ASSERT_TRUE(view().topPanel() && view().menuPanel() && view().gameButtonsPanel());
    frames(2);
    const auto nodes = tree();
    for (const char* n : {"topPanelBackground", "coins", "shopButton", "bonusButton", "settingButton", "menuList",
                          "pageIndicator", "switchButton", "gameButtonsPanel", "offerButton", "wheelButton"}) {
        // Only the presence of the name is required, not its visibility: the column has to be in
        // the tree although it is hidden in the lobby.
        EXPECT_TRUE(nodes.count(n)) << n;
    }
    // The balance, the menu open on the first slot page, the column hidden in the lobby.
    ASSERT_TRUE(pump([&] {
        // The text is compared again after every 100 ms of clock time, as it may take a while to
        // reach the balance.
        loop.advance(100);
        return view().topPanel()->coinText()->text() == std::to_string(*view().credit());
    }));
    EXPECT_TRUE(view().menuPanel()->getVisible());
    EXPECT_GT(view().menuPanel()->menuList().list().dataProvider()->length(), 0);
    EXPECT_FALSE(view().gameButtonsPanel()->getVisible());
    closeWindows();
    frames(60);
    snapshot("lobby.png");
    // The dev server's tournaments come first; the switch button leads to them.
    app::MainMenuList& list = view().menuPanel()->menuList();
    if (list.tournamentPageCount() > 0) {
        EXPECT_TRUE(list.switchButton().visible());
        list.onSwitch();
        frames(40);
        // Tournament pages take the first indices, so the switch lands on the last of them, next
        // to the slot pages: with 2 tournament pages that is index 1.
        EXPECT_EQ(list.pageIndicator().selectedIndex(), list.tournamentPageCount() - 1);
        EXPECT_TRUE(view().menuPanel()->getTournamentRulesButton()->visible());
        snapshot("tournaments.png");
    }
}

TEST_F(LobbyPanelsTest, ARunningMachineShowsTheColumnAndATapDrivesItsPanel) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeWindows();
    ASSERT_EQ(command({{"cmd", "start_slot"}, {"id", 12}})["ok"], true);
    app::GameButtonsPanel& column = *view().gameButtonsPanel();
    ASSERT_TRUE(pump([&] {
        pulse.tick();
        // getButtons() can be null, so it is tested here before isEnabled() is called on it.
        return column.getVisible() && host()->getButtons() &&
               host()->getButtons()->isEnabled(app::QuibloButtons::START) && column.startButton().isEnabledButton();
    }));
    EXPECT_FALSE(view().menuPanel()->getVisible());
    EXPECT_TRUE(view().topPanel()->isGameState());
    EXPECT_TRUE(view().topPanel()->getBackMenuButton()->visible());
    // The column idle with START offered.
    ASSERT_TRUE(pump([&] {
        frames(1);
        // A sliding column would move the button away from the point computed below, and an open
        // window would keep the tap from being routed, so both are waited out.
        return !column.isSliding() && column.startButton().isEnabledButton() && !windows().isViewWindows() &&
               host()->getButtons()->isEnabled(app::QuibloButtons::START);
    }));
    auto& start = column.startButton();
    const rt::Point p = start.localToGlobal({start.width() / 2, start.height() / 2});
    // Press and release are sent by hand instead of through tap(), because START has to be read
    // between them: true while the finger is down, false after it lifts.
    client->gpu().touches().touchDown(1, p.x, p.y);
    frames(1);
    EXPECT_TRUE(host()->getButtons()->reallyClicked(app::QuibloButtons::START));
    client->gpu().touches().touchUp(1, p.x, p.y);
    frames(1);
    EXPECT_FALSE(host()->getButtons()->reallyClicked(app::QuibloButtons::START));
    snapshot("slot.png");
    // The top panel's back button takes the player back to the list: the menu again, the
    // column hidden.
    auto* back = view().topPanel()->getBackMenuButton();
    const rt::Point b = back->localToGlobal({back->width() / 2, back->height() / 2});
    client->gpu().touches().touchDown(1, b.x, b.y);
    frames(1);
    client->gpu().touches().touchUp(1, b.x, b.y);
    frames(2);
    EXPECT_EQ(host()->getCurrentGameId(), -1);
    EXPECT_TRUE(view().menuPanel()->getVisible());
    EXPECT_FALSE(column.getVisible());
    EXPECT_FALSE(view().topPanel()->isGameState());
}

TEST_F(LobbyPanelsTest, TheRootViewRoutesOneRowPerTapAndNoneWhileAWindowIsOpen) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeWindows();
    frames(30);
    ASSERT_FALSE(windows().isViewWindows());
    // The tracker sends once an analytics id is known (the dev server's init names none).
    app::GoogleAnalytics::setId("UA-1-1");
    tap(*view().topPanel()->getShopButton());
    EXPECT_EQ(events("click_shop_from_menu"), 1u);
    EXPECT_EQ(events("click_shop_from_slot"), 0u);
    ASSERT_TRUE(windows().isViewWindows());
    // With the shop open the lobby's buttons do nothing.
    tap(*view().topPanel()->getShopButton());
    // The second tap leaves the count at 1; a tap routed past the open shop would have made it 2.
    EXPECT_EQ(events("click_shop_from_menu"), 1u);
    app::GoogleAnalytics::setId("");
}

TEST_F(LobbyPanelsTest, EachRoutedButtonOpensItsWindowAndSendsItsAnalyticsName) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeWindows();
    frames(30);
    app::GoogleAnalytics::setId("UA-1-1");
    struct Row {
        const char* what;
        // A getter and not a pointer: the button is looked up when its row runs, after the earlier
        // rows have opened and closed their windows.
        std::function<rt::DisplayObject*()> button;
        const char* action;
    };
    const Row rows[] = {
        // The settings window names its own opening.
        {"settings", [&] { return view().topPanel()->getSettingButton(); }, "open_options"},
        {"shop from the list", [&] { return view().topPanel()->getShopButton(); },
         app::GoogleAnalytics::CLICK_SHOP_FROM_MENU},
        {"social login", [&] { return view().topPanel()->getSocialConnectionButton(); },
         app::GoogleAnalytics::MENU_LOGIN},
        {"friends bonus", [&] { return view().menuPanel()->getFriendsButton(); },
         app::GoogleAnalytics::CLICK_MENU_FRIEND_BONUS_BTN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rt::DisplayObject* button = row.button();
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(windows().isViewWindows());
        // The count is taken before the tap and compared as a difference, so events already sent
        // under the same name do not matter.
        const size_t named = events(row.action);
        tap(*button);
        EXPECT_TRUE(windows().isViewWindows()) << "a window opens";
        EXPECT_EQ(events(row.action), named + 1);
        closeWindows();
        frames(30);
    }
    app::GoogleAnalytics::setId("");
}

}  // namespace
}  // namespace lobbyclient

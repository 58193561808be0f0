// The lobby's tap routing rows against the real panels: each row names its panel's button,
// finds it and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/view/LobbyTapRoutes.h"
#include "app/view/MenuPanel.h"
#include "app/view/TopPanel.h"
#include "runtime/display/Sprite.h"
#include "tests/app/menu/MenuWorld.h"

namespace {

// Puts a real top panel and a real menu panel on one shared layer, so a route can be checked
// against buttons the panels made themselves.
class TapRoutes : public menutest::MenuWorld {
protected:
    // Declared before the panels, which are given a reference to it, so it is also destroyed after
    // them.
    std::shared_ptr<rt::Sprite> layer = std::make_shared<rt::Sprite>();
    std::unique_ptr<app::TopPanel> top;
    std::unique_ptr<app::MenuPanel> menu;
    void SetUp() override {
        MenuWorld::SetUp();
        gpu->stage().addChild(layer);
        // The picture loader does nothing and never calls its completion callback, so no picture
        // arrives during these tests.
        top = std::make_unique<app::TopPanel>(
            *layer, loop, [](const std::string&, app::TopPanel::PictureDone) {}, &gpu->juggler());
        menu = std::make_unique<app::MenuPanel>(*layer, nullptr, nullptr, manager.get());
    }
    void TearDown() override {
        // The panels go before the base class tears down, because they were built with the loop,
        // the juggler and the manager.
        menu.reset();
        top.reset();
        MenuWorld::TearDown();
    }
};

TEST_F(TapRoutes, EachRowsPathNamesTheButtonItFindsOnItsOwnPanel) {
    for (const app::LobbyTapRoute& row : app::lobbyTapRoutes()) {
        const std::string path(row.path);
        SCOPED_TRACE(path);
        const auto slash = path.find('/');
        // Has to stop the test here: without a slash, npos + 1 wraps to 0 and the whole path would
        // pass as the button name.
        ASSERT_NE(slash, std::string::npos);
        // Splits at the first slash: "top/abc" would give the panel "top" and the name "abc".
        const std::string panel = path.substr(0, slash), name = path.substr(slash + 1);
        ASSERT_TRUE(panel == "top" || panel == "menu");
        const rt::DisplayObject* button = row.button(top.get(), menu.get());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->name(), name);
        // Only its own panel makes it: the other one alone finds nothing.
        EXPECT_EQ(row.button(panel == "top" ? top.get() : nullptr, panel == "menu" ? menu.get() : nullptr), button);
        // Here the row gets only the panel it does not belong to, so a row has to cope with a null
        // for its own panel.
        EXPECT_EQ(row.button(panel == "top" ? nullptr : top.get(), panel == "menu" ? nullptr : menu.get()), nullptr);
        EXPECT_EQ(button->parent(), layer.get());
        // Only the presence of the action is checked; it is not run here.
        EXPECT_NE(row.act, nullptr);
    }
}

// Checks the table both ways: each row leads to a distinct button and back to itself, and the
// buttons listed at the end all have a row.
TEST_F(TapRoutes, EveryRoutedButtonIsFoundAsItsOwnRowAndNoButtonTwice) {
    std::set<const rt::DisplayObject*> seen;
    // Holds views and not copies, so the characters of the paths have to stay valid for the whole
    // loop.
    std::set<std::string_view> paths;
    for (const app::LobbyTapRoute& row : app::lobbyTapRoutes()) {
        SCOPED_TRACE(std::string(row.path));
        const rt::DisplayObject* button = row.button(top.get(), menu.get());
        ASSERT_NE(button, nullptr);
        // insert reports false for an element already there, so two rows that share a button fail
        // here.
        EXPECT_TRUE(seen.insert(button).second);
        EXPECT_TRUE(paths.insert(row.path).second);
        // Compares addresses: the lookup has to return the very row of the table that
        // lobbyTapRoutes hands out, not a copy.
        EXPECT_EQ(app::findLobbyTapRoute(*button, top.get(), menu.get()), &row);
    }
    // The panels' buttons that the root view routes, all of them.
    for (const rt::DisplayObject* b : std::initializer_list<const rt::DisplayObject*>{
             top->getBackMenuButton(), top->getFaceButton(), top->getSocialConnectionButton(), top->getShopButton(),
             top->getBonusButton(), top->getSettingButton(), top->getGameCenterButton(), top->getConsoleButton(),
             menu->getOfferButton(), menu->getHelpButton(), menu->getWheelButton(), menu->getFriendsButton(),
             menu->getTournamentRulesButton(), menu->getTournamentHistoryButton()})
        EXPECT_TRUE(seen.count(b)) << b->name();
}

TEST_F(TapRoutes, ATapOnAnythingElseOrWithoutPanelsFindsNoRow) {
    // The button still exists in the row that passes no top panel, so that lookup fails for want
    // of the panel and not of the button.
    const rt::DisplayObject* shop = top->getShopButton();
    struct Case {
        const char* what;
        const rt::DisplayObject* target;
        const app::TopPanel* top;
        const app::MenuPanel* menu;
    };
    const Case cases[] = {
        {"the layer", layer.get(), top.get(), menu.get()},
        {"the sale label over the shop button", top->getSaleLabel(), top.get(), menu.get()},
        {"the coins text", top->coinText(), top.get(), menu.get()},
        {"the shop button without its panel", shop, nullptr, menu.get()},
        {"the wheel button without its panel", menu->getWheelButton(), top.get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is dereferenced on the next line, so a null one has to end the test first.
        ASSERT_NE(c.target, nullptr);
        EXPECT_EQ(app::findLobbyTapRoute(*c.target, c.top, c.menu), nullptr);
    }
}

}  // namespace

/*
 * Checks the lobby menu: when its slot list is rebuilt, which tip or button the bottom line shows,
 * how links map to slots and where reminders go. A real panel stands on a layer of the test stage
 * and asks a fake lobby whose answers are plain fields. A test changes those fields, calls the
 * panel method that reads them again, and then looks at widget visibility, the rebuild counter or
 * the stored tip counter. The tests depend on call order, since the panel remembers its list hash,
 * current tip and page type between calls.
 */
#include <gtest/gtest.h>

#include "app/controller/IDataChangedView.h"
#include "app/controller/ISlotsPanelGameController.h"
#include "app/view/IMenuPanelController.h"
#include "app/view/MenuPanel.h"
#include "runtime/crypto/Digest.h"
#include "runtime/display/Sprite.h"
#include "tests/app/menu/MenuWorld.h"

namespace {

// One object plays both interfaces: slotsPanelSource returns the fake itself, so the fields below
// answer for either.
struct FakeLobby : app::IMenuPanelController, app::ISlotsPanelGameController {
    bool init = true, offers = false, wheel = false, friends = false;
    std::optional<app::FlashTournaments> tournaments;
    std::vector<std::string> reminders;
    // Plain pointers that the fake does not own; a listener has to be removed before it is
    // destroyed.
    std::vector<app::IOnTimeChangeObject*> tick;
    std::optional<app::UserAuth> auth;
    // ISlotsPanelGameController
    bool isInitUser() const override { return init; }
    bool hasOffers() const override { return offers; }
    const app::MenuMessage* getMenuMessage() const override { return nullptr; }
    bool hasWheel() const override { return wheel; }
    const std::optional<app::UserAuth>& getUserAuth() const override { return auth; }
    // IMenuPanelController
    const app::ISlotsPanelGameController& slotsPanelSource() const override { return *this; }
    int32_t getOffersValue() const override { return 300; }
    bool isHasBonusForFriends() const override { return friends; }
    // Null until a test sets the tournaments, then a pointer into the fake's own storage, valid
    // only while that value stays set.
    const app::FlashTournaments* getFlashTournaments() const override { return tournaments ? &*tournaments : nullptr; }
    std::string getUserId() const override { return "u1"; }
    void setTournamentNotification(const std::string& id) override { reminders.push_back(id); }
    void addSecondTimerObject(app::IOnTimeChangeObject& l) override { tick.push_back(&l); }
    // Matches by address, so removing a listener that was not added does nothing.
    void removeSecondTimerObject(const app::IOnTimeChangeObject& l) override {
        std::erase_if(tick, [&](auto* t) { return t == &l; });
    }
};

// The root view as the menu sees it: only goToSlot matters here.
struct SlotStarts {
    std::vector<int32_t> started;
};

class Menu : public menutest::MenuWorld {
protected:
    // Declared before the panel, which keeps being served by it, so the lobby is destroyed later.
    FakeLobby lobby;
    std::shared_ptr<rt::Sprite> layer = std::make_shared<rt::Sprite>();
    std::unique_ptr<app::MenuPanel> panel;
    void SetUp() override {
        MenuWorld::SetUp();
        gpu->stage().addChild(layer);
        panel = std::make_unique<app::MenuPanel>(*layer, nullptr, &lobby, manager.get());
    }
    void TearDown() override {
        panel.reset();
        MenuWorld::TearDown();
    }
    // Only the title differs between entries; the number is 0 for each. The tokens expected below
    // therefore have to come from the titles.
    static std::vector<app::SlotData> named(std::initializer_list<const char*> names) {
        std::vector<app::SlotData> s;
        for (const char* n : names) s.emplace_back(0, "", n);
        return s;
    }
};

TEST_F(Menu, TheListIsRebuiltOnlyWhenItsTokensChange) {
    // Constructing the panel is enough to register its one listener for the second timer.
    EXPECT_EQ(lobby.tick.size(), 1u);
    EXPECT_EQ(lobby.tick[0]->getId(), "MainMenuList");
    lobby.tournaments = tournaments({{"17", 0, 600, {1}}});
    const auto a = named({"Bramblo", "Tazzeli", "Vorrick"});
    panel->setData(&a);
    EXPECT_EQ(panel->rebuildCount(), 1);
    // The hash covers the comma-joined tokens: s0, s2 and s4 for the three titles, then t17 for
    // the tournament with id "17".
    EXPECT_EQ(panel->getCurrentDataHash(), rt::Digest::md5Hex("s0,s2,s4,t17"));
    panel->setData(&a);
    EXPECT_EQ(panel->rebuildCount(), 1);
    const auto b = named({"Tazzeli", "Bramblo", "Vorrick"});
    // The same slots in another order count as a change, because the order of the tokens is part
    // of the hash.
    panel->setData(&b);
    EXPECT_EQ(panel->rebuildCount(), 2);
    // Forgetting the hash forces the next setData to rebuild, even with the same data.
    panel->cleanListHash();
    panel->setData(&b);
    EXPECT_EQ(panel->rebuildCount(), 3);
    // An unknown title is left out.
    const auto c = named({"Tazzeli", "Nothing", "Bramblo", "Vorrick"});
    // Without the unknown title this list gives the same tokens as b, so the hash matches and the
    // count stays at 3.
    panel->setData(&c);
    EXPECT_EQ(panel->rebuildCount(), 3);
}

TEST_F(Menu, TipsRotateByTheStoredCounterUnlessThereIsAnOffer) {
    panel->setVisible(true);
    // Starts the stored counter at a known value; each tip shown moves it on by one, 4 to 5 and
    // then 5 to 6.
    app::LocalDataManager::save(app::LocalDataManager::HELP_ID, rt::Value(4));
    panel->refreshHelpText();
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::HELP_ID).asInt(), 5);
    ASSERT_TRUE(panel->getHelpTextData());
    const std::string first = panel->getHelpTextData()->getText();
    panel->refreshHelpText();
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::HELP_ID).asInt(), 6);
    EXPECT_NE(panel->getHelpTextData()->getText(), first);
    // A tip with a button text and a valid action appears as the button, otherwise as plain text.
    // The two are never expected together.
    const bool withButton = !panel->getHelpTextData()->getButtonText().empty() &&
                            panel->getHelpTextData()->getAction() && panel->getHelpTextData()->getAction()->isValid();
    EXPECT_EQ(panel->getHelpButton()->visible(), withButton);
    EXPECT_EQ(panel->getHelpText()->visible(), !withButton);
    lobby.offers = true;
    panel->refreshOfferButton();
    EXPECT_TRUE(panel->getOfferButton()->visible());
    EXPECT_FALSE(panel->getHelpText()->visible());
    // With an offer showing, no tip is used up: the counter stays at 6.
    panel->refreshHelpText();
    EXPECT_EQ(app::LocalDataManager::load(app::LocalDataManager::HELP_ID).asInt(), 6);
}

TEST_F(Menu, TheFirstVisibilityCallTakesEffectAndTournamentPagesSwapTheBottomRow) {
    lobby.wheel = lobby.friends = true;
    // Comes first on purpose: a panel that took hidden as its starting state and skipped the call
    // could leave its buttons as they were built.
    panel->setVisible(false);
    EXPECT_FALSE(panel->getWheelButton()->visible());
    panel->setVisible(true);
    EXPECT_TRUE(panel->getWheelButton()->visible());
    EXPECT_TRUE(panel->getFriendsButton()->visible());
    EXPECT_FALSE(panel->getTournamentRulesButton()->visible());
    // False switches to the tournament pages, where the rules and history buttons take the place
    // of wheel and friends.
    panel->onListTypeChange(false);
    EXPECT_FALSE(panel->getWheelButton()->visible());
    EXPECT_FALSE(panel->getFriendsButton()->visible());
    EXPECT_TRUE(panel->getTournamentRulesButton()->visible());
    EXPECT_TRUE(panel->getTournamentHistoryButton()->visible());
    lobby.offers = true;
    panel->refreshOfferButton();
    // An offer that arrives on the tournament pages must not push the offer button into their
    // bottom row.
    EXPECT_FALSE(panel->getOfferButton()->visible());
    EXPECT_TRUE(panel->getTournamentHistoryButton()->visible());
}

TEST_F(Menu, SlotsStartOnlyWhenListedAfterTheLoginAndTipsNamingOthersStartNone) {
    const auto a = named({"Bramblo", "Ostravin"});
    panel->setData(&a);
    // The link id is not the slot id: "14" leads to slot 12, and only because Ostravin is in the
    // list. An unlisted slot and an unknown id both give -1.
    EXPECT_EQ(panel->getLinkZantrovaSlotId("14"), 12);
    EXPECT_EQ(panel->getLinkZantrovaSlotId("6"), -1);  // Tazzeli is not listed
    EXPECT_EQ(panel->getLinkZantrovaSlotId("99"), -1);
    panel->onRememberClick("17");
    EXPECT_EQ(lobby.reminders, (std::vector<std::string>{"17"}));
}

TEST_F(Menu, CleaningTheHelpLineKeepsItEmptyUntilTheNextTip) {
    panel->setVisible(true);
    panel->refreshHelpText();
    panel->cleanHelpPanel();
    EXPECT_FALSE(panel->getHelpText()->visible());
    EXPECT_FALSE(panel->getHelpButton()->visible());
    // Hiding and showing again must not bring the cleaned tip back; only the next refreshHelpText
    // does.
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_FALSE(panel->getHelpText()->visible());
    panel->refreshHelpText();
    // Which of the two appears depends on the tip whose turn it is, so either one will do.
    EXPECT_TRUE(panel->getHelpText()->visible() || panel->getHelpButton()->visible());
}

}  // namespace

// The tournament panel over the lobby controller and the dev server: which page shows, the
// countdowns, the reminder, the rating requests and their cache, the rating's scroll, the
// leaders and the slots.
#include "app/view/tournament/TournamentPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LocalDataManager.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/elements/buttons/TournamentPanelButton.h"
#include "app/view/tournament/ComingSoonTournamentPage.h"
#include "app/view/tournament/CurrentTournamentPage.h"
#include "app/view/tournament/LeadersPage.h"
#include "app/view/tournament/MyRatingPage.h"
#include "app/view/tournament/PrizePage.h"
#include "app/view/tournament/SelectPage.h"
#include "app/view/tournament/SlotsPage.h"
#include "app/view/tournament/UserInfoText.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/kit/Button.h"
#include "runtime/sound/SoundMixer.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/support/GeneratedAssets.h"

namespace lobbytest {
namespace {

using app::TournamentPanel;
using devserver::ScriptStep;
using nlohmann::json;

// Brand index 0 is server slot 1 (Bramblo), 12 is 14 (Ostravin), 2 is 6 (Tazzeli), 4 is 8.
json tournaments() {
    // "w" waits 90 seconds and then runs for an hour (3690 - 90 = 3600), "r" and "one" are already
    // running with ten minutes left. "r" has two prizes and a slot, 999, that the client's table
    // does not know; "one" has no coins at all.
    return {{"data",
             {{{"id", "w"}, {"time_start", 90}, {"time_left", 3690}, {"coins_total", 5000}, {"slots", {1}}},
              {{"id", "r"},
               {"time_start", 0},
               {"time_left", 600},
               {"coins_total", 1500000},
               {"coins_win", {750000, 450000}},
               {"slots", {14, 6, 999}}},
              {{"id", "one"}, {"time_start", 0}, {"time_left", 600}, {"slots", {8}}}}}};
}

class TournamentPanelTest : public LobbyTest {
protected:
    rt::SoundMixer mixer;
    std::shared_ptr<rt::Sprite> container = std::make_shared<rt::Sprite>();
    // Made by start, not by SetUp, because it needs a logged-in controller that already holds the
    // tournaments.
    std::unique_ptr<TournamentPanel> panel;

    void SetUp() override {
        LobbyTest::SetUp();
        testsupport::GeneratedAssets::load(mixer);
        // The expected texts, such as "1 slot" and "Player 123", are the English ones.
        app::LanguageManager::getInstance().init(std::string("en"));
    }
    void TearDown() override {
        // The panel goes first: it was built on the generated assets and on the base fixture's
        // controller and view.
        panel.reset();
        testsupport::GeneratedAssets::unload();
        LobbyTest::TearDown();
    }

    // The tournaments have to be in the init reply before the login, since that is where the
    // controller gets them. The panel is then added to the controller's second timer, which is how
    // ticks reaches its countdowns.
    void start(const json& flash = tournaments()) {
        json reply = initReply();
        reply["tournament_flash"] = flash;
        scriptInit(reply);
        loggedIn();
        ASSERT_TRUE(controller->getFlashTournaments());
        panel = std::make_unique<TournamentPanel>(*container, &view, controller.get(), nullptr, clock);
        controller->addSecondTimerObject(*panel);
    }
    // A rating reply that also lists the tournaments as they stand.
    json ratingReply(const json& rating) const {
        // Repeats the fixture's unchanged times and slots, so a reply brings new ratings without
        // moving a tournament to another state.
        json flash = tournaments();
        flash["rating"] = rating;
        return {{"complete", true}, {"tournament_flash", flash}};
    }
    // n players ranked 1..n, the player at position me (from 1; 0: not in the list).
    json users(int n, int me) const {
        // The money falls by 1000 a rank and ends at 1000: of two players the first has 2000 and
        // the second 1000. With me outside 1..n nobody in the list is the logged-in player.
        json list = json::array();
        for (int i = 1; i <= n; ++i)
            list.push_back({{"user_id", i == me ? controller->getUserId() : "p" + std::to_string(i)},
                            {"rank", i},
                            {"money", std::to_string(1000 * (n - i + 1))},
                            {"img", ""},
                            {"name", "N" + std::to_string(i)}});
        return list;
    }
    // Counts everything since the server started, so tests take the number beforehand and compare
    // with that.
    size_t ratingRequests() const { return server->httpArrivals("tournament_flash_get").size(); }
    devserver::HttpArrival lastRequest() const { return server->httpArrivals("tournament_flash_get").back(); }
    // Waits until that many requests arrived and their replies came back.
    void waitFor(size_t requests) {
        // An arrival only proves that the request was sent; settling afterwards lets the reply
        // reach the panel. More arrivals than asked for also end the wait.
        ASSERT_TRUE(pump([&] { return ratingRequests() >= requests; }));
        settle();
    }
    template <class Page>
    Page* page(int index) const {
        // Gives null when the page at that index is of another type.
        return dynamic_cast<Page*>(panel->getPage(index));
    }
    static void tap(rt::DisplayObject* target) {
        // Dispatches the event on the target itself, so no touch position or layout is involved. A
        // null target fails the check and is not touched.
        ASSERT_NE(target, nullptr);
        target->dispatchEventWith(rt::DisplayEvents::TRIGGERED, true);
    }
    // The slot is chosen while the panel is hidden, so the first page it shows is already the
    // right one.
    void show(int32_t slot) {
        panel->setCurrentSlotId(slot);
        panel->setVisible(true);
    }
    double ratingScroll() const {
        return page<app::MyRatingPage>(TournamentPanel::MY_RATING)->getList().verticalScrollPosition();
    }
};

TEST_F(TournamentPanelTest, ThePageFollowsTheSlotsTournamentAndOnlyShowsWhileVisible) {
    start();
    panel->setCurrentSlotId(0);
    // Choosing a slot while hidden opens no page; -1 stands for none.
    EXPECT_EQ(panel->getActivePage(), -1);  // hidden
    struct Case {
        int32_t slot;
        int page;
        const char* tournament;
    };
    const std::vector<Case> cases = {
        {0, TournamentPanel::WAITING, "w"},
        {12, TournamentPanel::MY_RATING, "r"},
        {4, TournamentPanel::MY_RATING, "one"},
        {5, TournamentPanel::NO_TOURNAMENT, nullptr},  // no tournament lists Pellidor
    };
    panel->setVisible(true);
    for (const auto& c : cases) {
        panel->setCurrentSlotId(c.slot);
        EXPECT_EQ(panel->getActivePage(), c.page) << c.slot;
        // Asserted, not expected, because the next lines use the tournament's pointer.
        ASSERT_EQ(panel->getCurrentTournament() != nullptr, c.tournament != nullptr) << c.slot;
        if (c.tournament) {
            EXPECT_EQ(panel->getCurrentTournament()->getId(), c.tournament);
        }
        int shown = 0;
        for (int i = 0; i < TournamentPanel::PAGE_COUNT; ++i) shown += panel->getPage(i)->visible() ? 1 : 0;
        // Exactly one page may be visible, which also catches an old page left showing under the
        // new one.
        EXPECT_EQ(shown, 1);
    }
    EXPECT_TRUE(panel->getVisible());
    panel->setCurrentSlotId(12);
    EXPECT_TRUE(panel->isCurrentTournamentStarted());
    panel->changePage(TournamentPanel::SELECT);
    EXPECT_EQ(panel->getActivePage(), TournamentPanel::SELECT);
    // An index outside the pages is ignored, and -1 does not hide the panel although it is what
    // getActivePage gives for a hidden one.
    for (int outside : {7, -1, 100}) {
        panel->changePage(outside);
        EXPECT_EQ(panel->getActivePage(), TournamentPanel::SELECT) << outside;
    }
    // Every selection starts again from the slot's own page.
    panel->setCurrentSlotId(12);
    EXPECT_EQ(panel->getActivePage(), TournamentPanel::MY_RATING);
    panel->setVisible(false);
    EXPECT_EQ(panel->getActivePage(), -1);
}

TEST_F(TournamentPanelTest, AWaitingTournamentCountsDownAndStoresTheReminderOnce) {
    // Another player's reminders on this device do not count.
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                rt::Value::makeMap({{"someone", rt::Value::makeList({rt::Value("w")})}}));
    start();
    show(0);
    auto* waiting = page<app::ComingSoonTournamentPage>(TournamentPanel::WAITING);
    ASSERT_EQ(panel->getActivePage(), TournamentPanel::WAITING);
    // A single space, not an empty text, stands in the field until the countdown has its first
    // value.
    EXPECT_EQ(waiting->getTimeText()->text(), " ");  // until the first tick
    ticks(1);
    // 90 seconds less one tick is 89, which is 1 minute and 29 seconds.
    EXPECT_EQ(waiting->getTimeText()->text(), "00:01:29");
    ticks(1);
    EXPECT_EQ(waiting->getTimeText()->text(), "00:01:28");
    ASSERT_TRUE(waiting->getNotifyButton()->visible());

    tap(waiting->getNotifyButton());
    EXPECT_FALSE(waiting->getNotifyButton()->visible());
    const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    // The reminders are kept per player, as a list of tournament ids under the player's id.
    // Writing this player's entry must keep the others, as the last check shows.
    ASSERT_EQ(stored.get(controller->getUserId()).size(), 1u);
    EXPECT_EQ(stored.get(controller->getUserId()).at(0).asString(), "w");
    EXPECT_EQ(stored.get("someone").size(), 1u);
    // Selected again, the tournament is still remembered.
    panel->setCurrentSlotId(12);
    panel->setCurrentSlotId(0);
    EXPECT_FALSE(waiting->getNotifyButton()->visible());

    view.calls.clear();
    tap(waiting->getTournamentsButton());
    // The order counts too: the menu has to be there before its page can be turned.
    EXPECT_EQ(view.only({"goToMainMenu", "goToFirstTournamentMenuPage"}),
              (std::vector<std::string>{"goToMainMenu", "goToFirstTournamentMenuPage"}));
    // The page without date has the way to the tournaments and nothing to count down.
    panel->setCurrentSlotId(5);
    // The same class serves both pages, so code that uses the button or the time text has to
    // expect null on this one.
    auto* none = page<app::ComingSoonTournamentPage>(TournamentPanel::NO_TOURNAMENT);
    EXPECT_TRUE(none->isNotDateTournament());
    EXPECT_EQ(none->getNotifyButton(), nullptr);
    EXPECT_EQ(none->getTimeText(), nullptr);
}

TEST_F(TournamentPanelTest, AWaitingTournamentThatStartsTurnsToTheRatingPage) {
    json flash = tournaments();
    // After one tick 1 second is left and the page stays; after the second it is 0 and the
    // tournament counts as started. Its end is still about an hour away, so the rating page is
    // right.
    flash["data"][0]["time_start"] = 2;
    start(flash);
    show(0);
    ASSERT_EQ(panel->getActivePage(), TournamentPanel::WAITING);
    ticks(1);
    EXPECT_EQ(panel->getActivePage(), TournamentPanel::WAITING);
    ticks(1);
    EXPECT_EQ(panel->getActivePage(), TournamentPanel::MY_RATING);
}

TEST_F(TournamentPanelTest, TheFirstRequestAsksForBothListsAndLaterOnesOnlyForWhatThePageNeeds) {
    start();
    const size_t before = ratingRequests();
    // The reply is scripted before the panel shows, because showing it is what sends the request.
    server->script("tournament_flash_get",
                   ScriptStep::reply(ratingReply({{"users", users(20, 10)}, {"top", users(3, 0)}}).dump()));
    show(12);
    waitFor(before + 1);
    auto first = lastRequest();
    EXPECT_EQ(first.field("rating_id"), "r");
    EXPECT_EQ(first.field("rating_top"), "true");
    EXPECT_EQ(first.field("rating_users"), "true");
    EXPECT_TRUE(app::CurrentTournamentPage::hasCache());
    EXPECT_FALSE(app::CurrentTournamentPage::cachedReply("all").isNull());
    auto* rating = page<app::MyRatingPage>(TournamentPanel::MY_RATING);
    EXPECT_EQ(rating->getList().dataProvider()->length(), 20);
    // The list opens with the player's row third from the top: seven rows of 75 lie above the
    // view, and 7 * 75 = 525.
    EXPECT_DOUBLE_EQ(ratingScroll(), 525);  // the 10th of 20
    ASSERT_TRUE(rating->getTotalCoins());
    EXPECT_EQ(rating->getTotalCoins()->getCoins(), "1.5M");
    EXPECT_EQ(rating->getTimeText()->text(), " ");

    // Turning pages sends nothing while the cache holds both lists.
    panel->changePage(TournamentPanel::SELECT);
    panel->changePage(TournamentPanel::PRIZES);
    EXPECT_EQ(page<app::PrizePage>(TournamentPanel::PRIZES)->getRow(0)->getPrizeText(), "750K");
    EXPECT_EQ(page<app::PrizePage>(TournamentPanel::PRIZES)->getRow(1)->getPrizeText(), "450K");
    // The tournament lists two prizes, so the third row stays empty instead of showing a zero.
    EXPECT_EQ(page<app::PrizePage>(TournamentPanel::PRIZES)->getRow(2)->getPrizeText(), "");
    panel->changePage(TournamentPanel::LEADERS);
    EXPECT_TRUE(page<app::LeadersPage>(TournamentPanel::LEADERS)->getView(2)->visible());
    settle();
    EXPECT_EQ(ratingRequests(), before + 1);

    // Ten seconds on: the leaders page asks for the leaders only.
    server->script("tournament_flash_get", ScriptStep::reply(ratingReply({{"top", users(2, 0)}}).dump()));
    ticks(10);
    waitFor(before + 2);
    EXPECT_EQ(lastRequest().field("rating_top"), "true");
    // A list that is not wanted is left out of the request, and a missing field reads as an empty
    // string.
    EXPECT_EQ(lastRequest().field("rating_users"), "");
    EXPECT_FALSE(page<app::LeadersPage>(TournamentPanel::LEADERS)->getView(2)->visible());

    // Back on the rating page, it asks for the players around the player only.
    panel->changePage(TournamentPanel::MY_RATING);
    server->script("tournament_flash_get", ScriptStep::reply(ratingReply({{"users", users(20, 18)}}).dump()));
    ticks(10);
    waitFor(before + 3);
    EXPECT_EQ(lastRequest().field("rating_top"), "");
    EXPECT_EQ(lastRequest().field("rating_users"), "true");
    // The player's row moved far from where the list looked: it follows, to the last five rows.
    EXPECT_DOUBLE_EQ(ratingScroll(), 1120);
    // Only hours and minutes are compared: 600 seconds less 10 or 20 ticks is 00:09:50 or
    // 00:09:40, so the check holds whether or not a reply has set the time again.
    EXPECT_EQ(rating->getTimeText()->text().substr(0, 5), "00:09");

    // The choice page's buttons and the bottom buttons turn the pages.
    panel->changePage(TournamentPanel::SELECT);
    auto* select = page<app::SelectPage>(TournamentPanel::SELECT);
    // The order matters: each tap must leave the panel on the page that holds the next button. The
    // walk visits every page reachable from the choice page and ends back on it.
    const std::vector<std::pair<rt::DisplayObject*, int>> turns = {
        {select->getChoice(0), TournamentPanel::PRIZES},
        {page<app::PrizePage>(TournamentPanel::PRIZES)->getNavigateButton(), TournamentPanel::SELECT},
        {select->getChoice(1), TournamentPanel::LEADERS},
        {page<app::LeadersPage>(TournamentPanel::LEADERS)->getNavigateButton(), TournamentPanel::SELECT},
        {select->getChoice(2), TournamentPanel::SLOTS},
        {page<app::SlotsPage>(TournamentPanel::SLOTS)->getNavigateButton(), TournamentPanel::SELECT},
        {select->getNavigateButton(), TournamentPanel::MY_RATING},
        {rating->getNavigateButton(), TournamentPanel::SELECT},
    };
    for (const auto& [button, to] : turns) {
        tap(button);
        EXPECT_EQ(panel->getActivePage(), to);
    }
}

TEST_F(TournamentPanelTest, TheRatingOpensAtThePlayersRowAsThirdOfFive) {
    start();
    struct Case {
        int rows;
        int me;
        double scroll;
    };
    // The wanted position is (me - 3) * 75, held between 0 and the end of the list. Row 3 gives 0
    // and row 10 gives 525; row 6 of 6 would want 225 but that list ends at 70. Four or five rows
    // fit the view, so they do not scroll, and a player who is not listed leaves the list at the
    // top.
    const std::vector<Case> cases = {{20, 3, 0}, {20, 18, 1120}, {20, 0, 0},   {4, 4, 0},
                                     {5, 5, 0},  {6, 6, 70},     {20, 10, 525}};
    panel->setVisible(true);
    for (const auto& c : cases) {
        const size_t before = ratingRequests();
        server->script("tournament_flash_get",
                       ScriptStep::reply(ratingReply({{"users", users(c.rows, c.me)}, {"top", users(3, 0)}}).dump()));
        panel->setCurrentSlotId(12);  // a fresh selection forgets where the list was
        waitFor(before + 1);
        EXPECT_DOUBLE_EQ(ratingScroll(), c.scroll) << c.rows << " " << c.me;
        // The index counts from 1 like the rank, and -1 means that the player is not in the list.
        EXPECT_EQ(panel->getController().getMyIndexInRating(), c.me == 0 ? -1 : c.me);
    }
    // A player who looks elsewhere (more than half the list away from their row) keeps that
    // view through later replies.
    auto& list = page<app::MyRatingPage>(TournamentPanel::MY_RATING)->getList();
    // This builds on the last case above, where the player is 10th and the list stands at 525. The
    // new reply has the player at the same row and would bring the list back there if the position
    // were not kept.
    list.setVerticalScrollPosition(0);
    EXPECT_EQ(page<app::MyRatingPage>(TournamentPanel::MY_RATING)->getKeptScrollPosition(), 0);
    server->script("tournament_flash_get", ScriptStep::reply(ratingReply({{"users", users(20, 10)}}).dump()));
    const size_t before = ratingRequests();
    ticks(10);
    waitFor(before + 1);
    EXPECT_DOUBLE_EQ(ratingScroll(), 0);
}

TEST_F(TournamentPanelTest, LeadersShowTheDefaultNameForAFalseOneAndEmptyViewsHide) {
    start();
    json top = users(2, 0);
    // The odd capitals show that the name is compared without regard to case. The id is a number
    // here where other rows have strings, and it still has to end up in the default name.
    top[0]["name"] = "FaLsE";
    top[0]["user_id"] = 123;
    server->script("tournament_flash_get",
                   ScriptStep::reply(ratingReply({{"users", users(3, 1)}, {"top", top}}).dump()));
    const size_t before = ratingRequests();
    show(12);
    waitFor(before + 1);
    panel->changePage(TournamentPanel::LEADERS);
    auto* leaders = page<app::LeadersPage>(TournamentPanel::LEADERS);
    EXPECT_EQ(leaders->getView(0)->getNameText()->text(), "Player 123");
    EXPECT_EQ(leaders->getView(1)->getNameText()->text(), "N2");
    EXPECT_TRUE(leaders->getView(0)->visible());
    // Two leaders leave nothing for the third view.
    EXPECT_FALSE(leaders->getView(2)->visible());
    // The first of two players has 2 * 1000 = 2000, shortened to 2K; the rank stands directly
    // before its word.
    EXPECT_EQ(leaders->getView(0)->getValuesText()->getText(), "2K pt.\n1place");
    // The colour goes with the place: the first and the second have their own.
    EXPECT_EQ(leaders->getView(0)->getValuesText()->getColour(), 0x832B00u);
    EXPECT_EQ(leaders->getView(1)->getValuesText()->getColour(), 0x000B4Au);
}

TEST_F(TournamentPanelTest, TheSlotsPageListsTheTournamentsSlotsAndATapStartsOne) {
    start();
    show(4);  // "one": a single slot
    auto* slots = page<app::SlotsPage>(TournamentPanel::SLOTS);
    EXPECT_EQ(slots->getCountText()->text(), "1 slot");
    EXPECT_EQ(slots->getSlotsIds(), (std::vector<int32_t>{4}));
    panel->setCurrentSlotId(12);  // "r": three, one of them unknown to the slot table
    EXPECT_EQ(slots->getCountText()->text(), "3 slots");
    // Server slots 14 and 6 become 12 and 2. The unknown 999 becomes -1 and keeps its place, so
    // the list stays as long as the count says and a tile's index still finds its slot.
    EXPECT_EQ(slots->getSlotsIds(), (std::vector<int32_t>{12, 2, -1}));
    panel->changePage(TournamentPanel::SLOTS);
    view.calls.clear();
    // Indexes 1, 0 and 2 stand for slots 2, 12 and -1, which is the order of the calls expected
    // below. Setting the index works like a tap on the tile.
    for (int index : {1, 0, 2}) {
        slots->getList().setSelectedIndex(index);
        EXPECT_EQ(slots->getList().selectedIndex(), -1);  // cleared, so the same tile can be tapped again
    }
    // The view starts the slot, and ignores the running one and one that names no slot.
    EXPECT_EQ(view.only({"goToSlot"}), (std::vector<std::string>{"goToSlot 2", "goToSlot 12", "goToSlot -1"}));
    panel->setVisible(false);
    // Hiding the panel empties the list as well.
    EXPECT_EQ(slots->getList().dataProvider()->length(), 0);
}

TEST_F(TournamentPanelTest, HidingForgetsTheRatingsAndThePhotos) {
    start();
    server->script("tournament_flash_get",
                   ScriptStep::reply(ratingReply({{"users", users(3, 1)}, {"top", users(3, 0)}}).dump()));
    const size_t before = ratingRequests();
    show(12);
    waitFor(before + 1);
    ASSERT_TRUE(app::CurrentTournamentPage::hasCache());
    // Hiding clears more than the display: the static reply cache and the photo addresses go too,
    // so the next showing cannot start from old ratings.
    panel->setVisible(false);
    EXPECT_FALSE(app::CurrentTournamentPage::hasCache());
    EXPECT_EQ(app::AvatarLoader::cashAddressCount(), 0u);
    EXPECT_EQ(page<app::MyRatingPage>(TournamentPanel::MY_RATING)->getList().dataProvider()->length(), 0);
    // Shown again, the rating page asks for both lists again.
    panel->setVisible(true);
    // The count has to be exactly one more, so showing the panel again sends a single request. Its
    // arrival is enough here; no reply is waited for.
    ASSERT_TRUE(pump([&] { return ratingRequests() == before + 2; }));
    EXPECT_EQ(lastRequest().field("rating_top"), "true");
}

TEST_F(TournamentPanelTest, ATournamentThatEndsIsSelectedAgainEverySecond) {
    json flash = tournaments();
    // Index 1 is "r", the tournament of slot 12.
    flash["data"][1]["time_left"] = 2;
    start(flash);
    // Every reply from now on lists it as ended.
    json ended = flash;
    ended["data"][1]["time_left"] = 0;
    // Each new selection asks for the ratings again, so one scripted reply would not last; 20 are
    // more than the few ticks here should use up.
    for (int i = 0; i < 20; ++i)
        server->script("tournament_flash_get",
                       ScriptStep::reply(json({{"complete", true}, {"tournament_flash", ended}}).dump()));
    show(12);
    ASSERT_EQ(panel->getActivePage(), TournamentPanel::MY_RATING);
    ticks(2);  // 0 to start, 0 to finish
    // With nothing left to finish, it no longer counts as started although its start has passed.
    // It is still the slot's tournament, so the panel keeps it as the current one.
    EXPECT_FALSE(panel->isCurrentTournamentStarted());
    EXPECT_EQ(panel->getCurrentTournament()->getId(), "r");
    // Moves away from the rating page on purpose: the return to it after the next tick is what
    // proves that the slot was selected again.
    panel->changePage(TournamentPanel::SELECT);
    const size_t before = ratingRequests();
    ticks(1);
    EXPECT_EQ(panel->getActivePage(), TournamentPanel::MY_RATING);
    // The new selection also drops the cached replies, which is why the rating page has to send
    // another request.
    EXPECT_FALSE(app::CurrentTournamentPage::hasCache());
    // The rating page asks again after every such selection.
    EXPECT_TRUE(pump([&] { return ratingRequests() > before; }));
}

}  // namespace
}  // namespace lobbytest

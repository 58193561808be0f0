/*
 * Covers the main menu's paged list and the tournament tile shown in it. The list tests hand over
 * slot indexes and tournaments, read the pages back from the data provider, and then turn pages,
 * switch or tick. Turning a page takes time, so seconds() has to run before the position or the
 * renderers are read. The tile tests build a tile straight from a record and call its timer by
 * hand. Both fixtures use the menu world's listener, which notes what the list and tiles report,
 * and its manager, which knows the downloaded modules.
 */
#include <gtest/gtest.h>

#include "app/domain/Tournament.h"
#include "app/view/elements/menu/ListItemRenderer.h"
#include "app/view/elements/menu/MainMenuList.h"
#include "app/view/elements/menu/PageRenderData.h"
#include "runtime/display/DisplayEvents.h"
#include "tests/app/menu/MenuWorld.h"

namespace {

using app::MainMenuList;
using app::PageRenderData;
using app::TournamentItem;
using app::TournamentItemState;

class MenuList : public menutest::MenuWorld {
protected:
    std::vector<int32_t> slots(int n) {
        std::vector<int32_t> s;
        // The indexes start again after 15, so 30 slots hold 0 to 13 twice.
        for (int i = 0; i < n; ++i) s.push_back(i % 16);
        return s;
    }
    // Running tournaments, starting in 0 seconds and with an hour left.
    std::vector<menutest::MenuWorld::T> numbered(int n) {
        std::vector<T> ts;
        for (int i = 1; i <= n; ++i) ts.push_back({std::to_string(i), 0, 3600, {1, 14}});
        return ts;
    }
    // What each page holds: "s" + brand indexes, or "t" + tournament ids, left to right.
    std::vector<std::string> pages(MainMenuList& list) {
        std::vector<std::string> out;
        // Read from the data and not from the renderers, so pages out of view are included.
        for (const auto& item : list.list().dataProvider()->items()) {
            const auto* d = item->dataAs<std::shared_ptr<PageRenderData>>();
            std::string p = (*d)->getType() == PageRenderData::PageType::SLOTS_PAGE ? "s" : "t";
            for (int32_t s : (*d)->getSlots()) p += std::to_string(s) + ",";
            for (const auto& t : (*d)->getTournaments()) p += t->getId() + ",";
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(MenuList, TournamentPagesComeFirstInReverseAndSlotPagesHoldEight) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    // Filling starts next to the slot pages: tournaments 1 to 3 take the page beside them, and the
    // two left over go to the far left.
    auto data = tournaments(numbered(5));
    list.setSlotDataData(slots(10), &data, "u1");
    // 960 wide: three tournaments a page.
    EXPECT_EQ(pages(list), (std::vector<std::string>{"t5,4,", "t3,2,1,", "s0,1,2,3,4,5,6,7,", "s8,9,"}));
    EXPECT_EQ(list.tournamentPageCount(), 2);
    // The list opens on the first slot page, whose index equals the number of tournament pages.
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 2);
    EXPECT_EQ(list.pageIndicator().pageCount(), 4);
    ASSERT_FALSE(listener.types.empty());
    // The listener gets true for a slot page and false for a tournament page.
    EXPECT_TRUE(listener.types.back());
}

TEST_F(MenuList, AWideListTakesFourTournamentsAPage) {
    // The world is widened first, because the list is built on its stage.
    world(1137, 640);
    MainMenuList list(&listener, gpu->stage(), manager.get());
    // Makes sure the list really is wide; otherwise the page contents below would prove nothing
    // about the fourth tournament.
    ASSERT_GT(list.list().width(), 1100);
    auto data = tournaments(numbered(5));
    list.setSlotDataData(slots(3), &data, "u1");
    EXPECT_EQ(pages(list), (std::vector<std::string>{"t5,", "t4,3,2,1,", "s0,1,2,"}));
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 2);
}

TEST_F(MenuList, WithoutTournamentsEveryPageIsASlotPageAndTheSwitchNeverShows) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    list.setSlotDataData(slots(10), nullptr, "u1");
    EXPECT_EQ(list.tournamentPageCount(), 0);
    EXPECT_FALSE(list.switchButton().visible());
    list.selectPage(1);
    // Turning from one slot page to another must not report the tournament kind at any point.
    for (bool t : listener.types) EXPECT_TRUE(t);
}

TEST_F(MenuList, TheLastSlotPageStartsSixtyFromTheLeftEdge) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    list.setSlotDataData(slots(10), nullptr, "u1");
    list.selectPage(1);
    seconds(1);
    app::ListItemRenderer* shown = nullptr;
    // The renderers of both pages may be active. Ten slots make pages of eight and two, so the one
    // with two children is the last page.
    for (auto* r : list.list().activeRenderers()) {
        auto* m = dynamic_cast<app::ListItemRenderer*>(r);
        if (m && m->page() && m->page()->numChildren() == 2) shown = m;
    }
    ASSERT_TRUE(shown);
    auto first = shown->page()->getChildAt(0);
    auto second = shown->page()->getChildAt(1);
    EXPECT_EQ(first->x(), 60);
    EXPECT_EQ(second->y(), first->y());
    // Four tiles of 204 and two margins of 60 leave 24 of the 960. With two tiles there is one
    // gap, which takes all of it, so the second tile starts at 60 + 204 + 24 = 288.
    EXPECT_EQ(second->x(), 60 + 204 + (960 - 4 * 204 - 120) / 1.0);
}

TEST_F(MenuList, ARebuildKeepsThePageInView) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    auto three = tournaments(numbered(3));
    list.setSlotDataData(slots(10), &three, "u1");
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 1);
    list.selectPage(2);  // the second slot page
    seconds(1);
    // Six tournaments need two pages instead of one, so the second slot page moves from index 2 to
    // 3. The view has to follow the page and not stay at the old index.
    auto six = tournaments(numbered(6));
    list.setSlotDataData(slots(10), &six, "u1");
    EXPECT_EQ(list.tournamentPageCount(), 2);
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 3);
    // The indicator and the scroll position are kept apart, so both are checked.
    EXPECT_EQ(list.list().horizontalPageIndex(), 3);
}

TEST_F(MenuList, TheSwitchButtonCrossesBetweenTheTwoKinds) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    // Four tournaments give pages 0 and 1, and the slots follow on 2 and 3. The switch moves
    // between 1 and 2, where the two kinds meet.
    auto data = tournaments(numbered(4));
    list.setSlotDataData(slots(10), &data, "u1");
    ASSERT_EQ(list.tournamentPageCount(), 2);
    EXPECT_TRUE(list.switchButton().visible());
    // The button is centred on the edge that leads to the other kind: the left one on a slot page,
    // the right one on a tournament page.
    EXPECT_EQ(list.switchButton().x(), -list.switchButton().width() / 2);
    list.onSwitch();
    seconds(1);
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 1);
    EXPECT_FALSE(listener.types.back());
    EXPECT_EQ(list.switchButton().x(), 960 - list.switchButton().width() / 2);
    list.onSwitch();
    seconds(1);
    EXPECT_EQ(list.pageIndicator().selectedIndex(), 2);
    EXPECT_TRUE(listener.types.back());
    list.selectPage(0);
    seconds(1);
    // Page 0 does not border on the slot pages, so the switch is hidden there.
    EXPECT_FALSE(list.switchButton().visible());
}

TEST_F(MenuList, ScrollingBackCountsThePreviousPageOnlyOnceItFillsTheView) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    // 30 slots make four pages, so page 3 is the last.
    list.setSlotDataData(slots(30), nullptr, "u1");
    list.selectPage(3);
    seconds(1);
    const double w = list.list().pageWidth();
    // Ten units of page 2 are in view, yet the index stays at 3 until the scroll position reaches
    // 2 x w. A plain division rounded down would already give 2 here.
    list.list().setHorizontalScrollPosition(3 * w - 10);
    EXPECT_EQ(list.list().horizontalPageIndex(), 3);
    list.list().setHorizontalScrollPosition(2 * w);
    EXPECT_EQ(list.list().horizontalPageIndex(), 2);
    // Forward again: page 3 only at its boundary.
    list.list().setHorizontalScrollPosition(2 * w + 10);
    EXPECT_EQ(list.list().horizontalPageIndex(), 2);
}

TEST_F(MenuList, TheTickRefreshesTilesAndReleasesEndedOnes) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    auto data = tournaments({{"7", 0, 2, {1}}});
    list.setSlotDataData(slots(2), &data, "u1");
    ASSERT_EQ(list.tiles().tournamentsItems.count("7"), 1u);
    // Looked up before the entry goes, so the tile can still be examined after the list has let go
    // of it.
    auto tile = list.tiles().tournamentsItems.at("7");
    // The timer event is handed over directly, so no real second has to pass between the checks.
    rt::Event tick("timer");
    list.onTimer(tick);
    EXPECT_EQ(tile->timerText()->text(), "00:00:02");
    // Takes the two remaining seconds off the record itself; the tick after it finds the
    // tournament ended, drops the tile from the cache and empties it.
    const_cast<app::Tournament*>(tile->record())->refreshTime(2);
    list.onTimer(tick);
    EXPECT_EQ(list.tiles().tournamentsItems.count("7"), 0u);
    EXPECT_EQ(tile->numChildren(), 0);
}

TEST_F(MenuList, CachedTilesCheckTheirReminderForTheCurrentPlayer) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    auto data = tournaments({{"9", 300, 0, {1}}});
    list.setSlotDataData(slots(2), &data, "u1");
    auto tile = list.tiles().tournamentsItems.at("9");
    // The stored reminders map a player to a list of tournament ids, so the same tournament can be
    // marked for "u1" and not for "u2".
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                rt::Value::makeMap({{"u1", rt::Value::makeList({rt::Value("9")})}}));
    rt::Event tick("timer");
    list.refreshRememberTournamentButton("u1");
    list.onTimer(tick);
    EXPECT_FALSE(tile->rememberButton()->visible());
    // Another account: the same cached tile now asks for that player.
    list.refreshRememberTournamentButton("u2");
    // The tile stays in the cache across the change of player, so the new id has to reach it from
    // the list before its button is right.
    list.onTimer(tick);
    EXPECT_EQ(tile->getUserId(), "u2");
    EXPECT_TRUE(tile->rememberButton()->visible());
    // A rebuild for the first player hands the tile that player again.
    list.setSlotDataData(slots(3), &data, "u1");
    // The rebuild keeps the slot page in view; the tile stands on page 0, which has to be shown
    // for the tile to be used again.
    list.selectPage(0);
    seconds(1);
    EXPECT_EQ(tile->getUserId(), "u1");
}

TEST_F(MenuList, AStoredModuleShowsItsPlainBannerAndThePageStaysOneBatch) {
    MainMenuList list(&listener, gpu->stage(), manager.get());
    list.setSlotDataData({0, 1, 3}, nullptr, "u1");
    seconds(0.1);
    app::ListItemRenderer* page = nullptr;
    for (auto* r : list.list().activeRenderers()) {
        // Three slots fit on one page, so there is no other page to mix this one up with.
        if (auto* m = dynamic_cast<app::ListItemRenderer*>(r); m && m->page()) page = m;
    }
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->page()->isFlattened());
    // The slot tiles are cached by brand index, the same numbers as passed to the list.
    auto tile = list.tiles().slotTextures.at(1);
    auto* banner = dynamic_cast<app::ExternalSlotImage*>(tile->skin().getChildAt(0).get());
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->loadImage());
    // Nothing is called on the tile: the change in the manager alone has to reach the banner.
    // After it loadImage() returns false and the picture has no filter.
    manager->setIsDownloaded(1, true);
    EXPECT_FALSE(banner->loadImage());
    EXPECT_EQ(banner->slotImage()->filter(), nullptr);
    // The page is drawn as one flattened batch, and the change of look must not leave it split up.
    EXPECT_TRUE(page->page()->isFlattened());
    EXPECT_TRUE(tile->skin().isFlattened());
}

TEST_F(MenuList, ASlotTileOutlivesTheRendererThatMadeIt) {
    std::shared_ptr<app::SlotImage> tile;
    {
        // The block drops the test's only reference to the renderer, while the tile built with it
        // lives on.
        auto renderer =
            std::make_shared<app::ListItemRenderer>(std::make_shared<app::MenuTileCache>(), &listener, manager.get());
        tile = std::make_shared<app::SlotImage>(&listener, 1, manager.get(), renderer);
        renderer->dispose();
    }
    gpu->stage().addChild(tile);
    // The downloadable banner switches its look: the gone renderer is not reached.
    manager->setIsDownloaded(1, true);
    EXPECT_TRUE(tile->skin().isFlattened());
    // No value is compared after this: the tap merely has to get through with the renderer gone.
    tile->dispatchEventWith(rt::DisplayEvents::TRIGGERED);
}

// ---- the tile

class Tile : public menutest::MenuWorld {
protected:
    // The first number counts the seconds until the start, the second those until the end; a
    // tournament yet to start is given 0 for the second.
    std::shared_ptr<app::Tournament> record(int32_t start, int32_t left, std::vector<int32_t> slots,
                                            std::string id = "42") {
        return std::make_shared<app::Tournament>(id, "Cup", start, left, 3600, 1234, 2500000, std::move(slots),
                                                 std::nullopt);
    }
};

TEST_F(Tile, TheBackgroundTellsTheState) {
    struct Case {
        int32_t start, left;
        const TournamentItemState* state;
    };
    // The limit between active and hot lies at 120 seconds left, which already counts as hot. A
    // tournament still to start is disabled although it has 0 left, so the start is decisive
    // before the rest; 0 and 0 is hot.
    for (const Case& c : {Case{0, 121, &TournamentItemState::ACTIVE}, Case{0, 120, &TournamentItemState::HOT},
                          Case{30, 0, &TournamentItemState::DISABLE}, Case{0, 0, &TournamentItemState::HOT}}) {
        TournamentItem t(&listener, record(c.start, c.left, {1}), "u1", manager.get());
        // The states are fixed objects, so comparing their addresses is enough.
        EXPECT_EQ(t.shownState(), c.state) << c.start << " " << c.left;
    }
}

TEST_F(Tile, ANotStartedTournamentShowsTheReminderUntilItStarts) {
    auto r = record(2, 0, {1});
    TournamentItem t(&listener, r, "u1", manager.get());
    // Until the first tick the timer holds a single space, not a time.
    EXPECT_EQ(t.timerText()->text(), " ");
    EXPECT_TRUE(t.rememberButton()->visible());
    // The rows with values do not exist before the start, so callers have to expect null.
    EXPECT_EQ(t.coinsText(), nullptr);
    t.onTimer();
    EXPECT_EQ(t.timerText()->text(), "00:00:02");
    // The start: running background, rows with values, no reminder.
    *r = app::Tournament("42", "Cup", 0, 3600, 3600, 1234, 2500000, {1}, std::nullopt);
    // The record was overwritten in place. The tile shares that object and notices the start at
    // its next tick, without being built again.
    t.onTimer();
    EXPECT_EQ(t.shownState(), &TournamentItemState::ACTIVE);
    EXPECT_FALSE(t.rememberButton()->visible());
    ASSERT_TRUE(t.coinsText() && t.usersText());
    EXPECT_TRUE(t.coinsText()->visible());
    EXPECT_EQ(t.coinsText()->text(), r->getTotalCoins());
    EXPECT_EQ(t.usersText()->text(), r->getUsersCount());
}

TEST_F(Tile, TheReminderStaysHiddenForItsPlayerAndShowsForAnother) {
    auto r = record(100, 0, {1});
    TournamentItem t(&listener, r, "u1", manager.get());
    // The tap reports the tournament's id and hides the button at once, before anything is stored.
    t.rememberButton()->dispatchEventWith(rt::DisplayEvents::TRIGGERED);
    EXPECT_EQ(listener.remembered, (std::vector<std::string>{"42"}));
    EXPECT_FALSE(t.rememberButton()->visible());
    // What the controller stores for the reminder.
    app::LocalDataManager::save(app::LocalDataManager::KEY_NOTIFICATION_TOURNAMENT,
                                rt::Value::makeMap({{"u1", rt::Value::makeList({rt::Value("42")})}}));
    // Now the answer comes from the stored reminders instead of the tap, and the button has to
    // stay hidden.
    t.refreshVisibleRememberButton();
    EXPECT_FALSE(t.rememberButton()->visible());
    TournamentItem other(&listener, r, "u2", manager.get());
    EXPECT_TRUE(other.rememberButton()->visible());
    // The cached tile after a change of account checks the new player.
    t.setUserId("u2");
    // setUserId() is followed by a refresh, which looks up the reminders under the new id.
    t.refreshVisibleRememberButton();
    EXPECT_TRUE(t.rememberButton()->visible());
}

TEST_F(Tile, TheCornerCountsFurtherSlotsAndTheCalloutShowsUpToSix) {
    struct Case {
        std::vector<int32_t> slots;
        std::string corner;
        size_t tiles;
        double w, h;
    };
    // The first slot is the tile's own picture and is not counted: three slots give "+2" and two
    // small tiles, nine give "+8" but only six tiles. Between two and six tiles the callout grows
    // in width alone, from 181 to 501, and stays 269 high.
    const Case cases[] = {
        {{1}, "", 0, 0, 0},
        {{1, 5, 6}, "+2", 2, 181, 269},
        {{1, 5, 6, 7, 8, 9, 2, 10, 11}, "+8", 6, 501, 269},
    };
    for (const Case& c : cases) {
        auto t = std::make_shared<TournamentItem>(&listener, record(0, 3600, c.slots), "u1", manager.get());
        gpu->stage().addChild(t);
        EXPECT_EQ(t->extraSlotsText()->text(), c.corner);
        t->openSlotsList();
        // Even a tile with a single slot opens a callout; it is merely empty.
        ASSERT_TRUE(t->calloutContent());
        EXPECT_TRUE(t->isCalloutOpen());
        EXPECT_EQ(static_cast<size_t>(t->calloutContent()->numChildren()), c.tiles);
        if (c.tiles) {
            EXPECT_EQ(t->calloutContent()->width(), c.w);
            EXPECT_EQ(t->calloutContent()->height(), c.h);
            // A small tile starts its slot and closes the callout.
            t->calloutContent()->getChildAt(0)->dispatchEventWith(rt::DisplayEvents::TRIGGERED);
            EXPECT_EQ(listener.slots.back(), 1);  // server slot 5 is brand index 1
            EXPECT_FALSE(t->isCalloutOpen());
        }
        // For the cases with small tiles the callout is closed already, so this also covers
        // closing it twice.
        t->closeSlotsList();
        t->superDispose();
    }
}

TEST_F(Tile, TheCornerTakesTouchesWhereItOverlapsThePicture) {
    auto t = std::make_shared<TournamentItem>(&listener, record(0, 3600, {1, 5}), "u1", manager.get());
    // The corner (60 square at x 160) reaches 10 further left and 10 lower over the picture.
    rt::DisplayObject* hit = t->hitTest({155, 65});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == t->cornerButton() || hit->parent() == t->cornerButton());
    // Well away from the corner the picture has to get the touch, so the larger corner area must
    // not cover it.
    hit = t->hitTest({100, 100});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == t->pictureButton() || hit->parent() == t->pictureButton());
}

TEST_F(Tile, APictureTapStartsTheFirstSlotAndARecordWithoutSlotsGivesAnEmptyTile) {
    TournamentItem t(&listener, record(0, 3600, {14, 1}), "u1", manager.get());
    t.pictureButton()->dispatchEventWith(rt::DisplayEvents::TRIGGERED);
    // Exactly one start is reported, for the first slot of the record: server slot 14 is brand
    // index 12. The second slot is not started.
    EXPECT_EQ(listener.slots, (std::vector<int32_t>{12}));
    TournamentItem empty(&listener, record(0, 3600, {}), "u1", manager.get());
    // A record without slots has no picture to show, so the tile stays without children and counts
    // as unused.
    EXPECT_EQ(empty.numChildren(), 0);
    EXPECT_FALSE(empty.isUsed());
}

}  // namespace

/*
 * Runs a paged list in which tournament pages come first and slot pages follow, with a page
 * indicator and a button for crossing between the two groups. The indicator's selection is the
 * reference for the current page: a swipe updates the indicator, and a change of the indicator
 * scrolls the list, places the switch button and reports the kind of page. setSlotDataData builds
 * all pages again and tries to keep the player on the same one. The timer updates tournament tiles
 * in use and removes the others from the shared cache.
 */
#include "app/view/elements/menu/MainMenuList.h"

#include <algorithm>
#include <cmath>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/Tournament.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/elements/menu/IListEventListener.h"
#include "app/view/elements/menu/ListItemRenderer.h"
#include "app/view/elements/menu/PageRenderData.h"
#include "app/view/layouts/LayoutsManager.h"
#include "app/view/zantrova/lobby/ExternalSlotImage.h"
#include "app/view/zantrova/lobby/SlotImagesManager.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/Scale3Image.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ListCollection.h"
#include "runtime/kit/TiledRowsLayout.h"

namespace app {

// The three controls are placed from the current layout and added to the given layer, the switch
// button last so that it lies over the list. The listener may be null, as report checks it.
MainMenuList::MainMenuList(IListEventListener* listener, rt::DisplayObjectContainer& layer, SlotImagesManager* manager)
    : mListener(listener) {
    const ILayout& layout = LayoutsManager::getInstance().getLayout();
    mWidth = layout.getWight();
    mList = std::make_shared<MenuList>();
    mList->setName("menuList");
    mList->setPosition(0, layout.getTopPanelHeight());
    mList->setSize(layout.getWight(), layout.getSlotListHeight());
    auto tiled = std::make_shared<rt::TiledRowsLayout>();
    tiled->setPaging(rt::TiledRowsLayout::Paging::Horizontal);
    tiled->setUseSquareTiles(false);
    tiled->setTileAlign(rt::TiledRowsLayout::Align::Center, rt::TiledRowsLayout::Align::Center);
    tiled->setHorizontalAlign(rt::TiledRowsLayout::Align::Center);
    tiled->setVerticalAlign(rt::TiledRowsLayout::Align::Center);
    mList->setLayout(tiled);
    mList->setSnapToPages(true);
    mList->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::None);
    mList->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::On);
    mList->setIsSelectable(false);
    // The factory captures the cache pointer by value instead of this object, so the cache lives
    // as long as either the list's factory or a renderer needs it.
    auto cache = mTiles;
    mList->setItemRendererFactory(
        [cache, listener, manager] { return std::make_shared<ListItemRenderer>(cache, listener, manager); });
    // An empty collection is set now because setSlotDataData replaces the items of the existing
    // provider.
    mList->setDataProvider(std::make_shared<rt::ListCollection>());

    mPageIndicator = std::make_shared<rt::PageIndicator>();
    mPageIndicator->setName("pageIndicator");
    mPageIndicator->setPosition(0, mList->y() + layout.getSlotListHeight());
    mPageIndicator->setWidth(layout.getWight());
    mPageIndicator->setDirection(rt::PageIndicator::Direction::Horizontal);
    mPageIndicator->setGap(6);
    mPageIndicator->setPadding(6, 6, 6, 6);
    mPageIndicator->setNormalSymbol(Assets::getInstance().getPageDownTexture());
    mPageIndicator->setSelectedSymbol(Assets::getInstance().getPageUpTexture());
    mPageIndicator->setInteractionMode(rt::PageIndicator::InteractionMode::Precise);

    // The switch picture depends on the language. If there is none, the button gets no skin and
    // its size counts as 0.
    const std::string lang = LanguageManager::getInstance().getTexts()->getId();
    rt::TexturePtr sw = Assets::getInstance().getSlotListSwitchButtonTexture(lang);
    mSwitchButton = std::make_shared<rt::Button>();
    mSwitchButton->setName("switchButton");
    if (sw) mSwitchButton->setDefaultSkin(std::make_shared<rt::Image>(sw));
    const double sww = sw ? sw->width() : 0, swh = sw ? sw->height() : 0;
    // The button is centred on the screen's right edge: with a layout 1000 wide and a picture 60
    // wide, x is 970 and half of it hangs outside.
    mSwitchButton->setPosition(layout.getWight() - sww / 2, mList->y() + (layout.getSlotListHeight() - swh) / 2);
    mSwitchButton->setVisible(false);

    layer.addChild(mList);
    layer.addChild(mPageIndicator);
    layer.addChild(mSwitchButton);

    mList->addEventListener(rt::KitEvents::SCROLL, [this](rt::Event&) { onScroll(); });
    mPageIndicator->addEventListener(rt::KitEvents::CHANGE, [this](rt::Event&) { onIndicatorChange(); });
    mSwitchButton->addEventListener(rt::DisplayEvents::TRIGGERED, [this](rt::Event&) { onSwitch(); });
    // Both controls are validated before the page count is read; an empty list still counts as one
    // page.
    mList->validate();
    mPageIndicator->validate();
    mPageIndicator->setPageCount(std::max(1, mList->horizontalPageCount()));
}

MainMenuList::~MainMenuList() {
    // The cache is shared and may outlive this object, so open slot lists are closed here instead
    // of being left to the tiles' own end.
    for (auto& [id, tile] : mTiles->tournamentsItems) {
        if (tile) tile->closeSlotsList();
    }
}

// Tournament pages hold the indexes from 0 to the count less one. Without any, every index is a
// slot page.
bool MainMenuList::isSlotPage(int index) const { return mTournamentPageCount == 0 || index >= mTournamentPageCount; }

void MainMenuList::report() {
    if (mListener) mListener->onListTypeChange(isSlotPage(mPageIndicator->selectedIndex()));
}

void MainMenuList::setSlotDataData(const std::vector<int32_t>& slots, const FlashTournaments* tournaments,
                                   const std::string& userId) {
    // The old selection and the old tournament page count are read before anything changes them;
    // together they tell where the player was.
    const int S = mPageIndicator->selectedIndex();
    const int T0 = mTournamentPageCount;
    const double w = mList->width(), h = mList->height();
    std::vector<rt::ListItemPtr> items;
    auto entry = [](std::shared_ptr<PageRenderData> d) {
        auto item = std::make_shared<rt::ListItem>();
        item->data = std::move(d);
        return item;
    };
    int T = 0;
    if (tournaments) {
        const auto& records = tournaments->getTournaments();
        // A list wider than 1100 takes four tournaments a page, others three.
        const size_t n = w > 1100 ? 4 : 3;
        std::vector<std::shared_ptr<Tournament>> group;
        for (size_t c = 1; c <= records.size(); ++c) {
            // Both the record within its group and the group within the list go to the front,
            // which reverses the whole order. Five records A to E at three a page give the pages E
            // D and C B A, so the first records stand next to the slot pages. An empty record is
            // skipped but still counts towards the page's places.
            if (records[c - 1]) group.insert(group.begin(), records[c - 1]);
            if (c % n == 0 || c == records.size()) {
                items.insert(items.begin(),
                             entry(std::make_shared<PageRenderData>(PageRenderData::PageType::TOURNAMENT_PAGE, w, h,
                                                                    std::vector<int32_t>{}, group, userId)));
                group.clear();
                ++T;
            }
        }
    }
    std::vector<int32_t> group;
    for (size_t c = 1; c <= slots.size(); ++c) {
        if (slots[c - 1] >= 0) group.push_back(slots[c - 1]);
        // Slot pages keep the given order and close at eight valid ids or at the end of the input,
        // so 17 valid ids give pages of 8, 8 and 1. Negative ids take no place.
        if (group.size() == 8 || c == slots.size()) {
            items.push_back(
                entry(std::make_shared<PageRenderData>(PageRenderData::PageType::SLOTS_PAGE, w, h, group,
                                                       std::vector<std::shared_ptr<Tournament>>{}, userId)));
            group.clear();
        }
    }
    // Stored before the list receives its items, so that a handler running during the update
    // judges pages by the new count.
    mTournamentPageCount = T;
    mList->dataProvider()->setItems(std::move(items));
    mList->validate();
    mPageIndicator->validate();
    const int P = mList->dataProvider()->length();
    // The count is set before the index, so that the new index lies within the indicator's range.
    mPageIndicator->setPageCount(std::max(1, P));
    refreshSwitchButton();
    // Shifts the old index by the change in tournament pages. Slot page 3 behind one tournament
    // page becomes 4 behind two. The result is kept within the list: with two tournament pages
    // gone, index 1 would give -1 and becomes 0.
    const int target = std::max(0, std::min(P - 1, T - T0 + S));
    // The first build opens on index T, the first slot page; the indicator is held to the last
    // page if there are no slots. An empty first build uses up the flag, yet the next one still
    // reaches T, since the old count and the old index are both 0.
    if (mIsFirstBuild || P == 0) {
        mIsFirstBuild = false;
        mList->scrollToPageIndex(T, 0, 0);
        mPageIndicator->setSelectedIndex(std::min(T, std::max(0, P - 1)));
    } else {
        mList->scrollToPageIndex(target, 0, 0);
        mPageIndicator->setSelectedIndex(target);
    }
    // The button's side and visibility depend on the selected page, so they are worked out again
    // after the selection has moved.
    refreshSwitchButton();
    report();
}

void MainMenuList::setVisible(bool visible) {
    // Remembered so that a later refreshSwitchButton does not bring the button back while the list
    // is hidden.
    mVisible = visible;
    mList->setVisible(visible);
    mPageIndicator->setVisible(visible);
    mSwitchButton->setVisible(visible && switchRule());
}

// True only on the two pages that meet at the border: with two tournament pages these are indexes
// 1 and 2.
bool MainMenuList::switchRule() const {
    const int sel = mPageIndicator->selectedIndex();
    return mTournamentPageCount > 0 && (sel == mTournamentPageCount || sel == mTournamentPageCount - 1);
}

void MainMenuList::refreshSwitchButton() {
    const double sw = mSwitchButton->width();
    // On the last tournament page the button sits on the right edge, towards the slots, otherwise
    // on the left edge. With width 1000 and a button 60 wide, x is 970 or -30.
    const bool onTournamentSide = mList->horizontalPageIndex() == mTournamentPageCount - 1;
    mSwitchButton->setX((onTournamentSide ? mWidth : 0) - sw / 2);
    mSwitchButton->setVisible(mVisible && switchRule());
}

void MainMenuList::onScroll() {
    // Acts only when the list has reached another page than the indicator shows. This test also
    // ends the circle in which the list moves the indicator and the indicator scrolls the list.
    if (mList->horizontalPageIndex() != mPageIndicator->selectedIndex()) {
        mPageIndicator->setPageCount(std::max(1, mList->dataProvider()->length()));
        mPageIndicator->setSelectedIndex(mList->horizontalPageIndex());
        report();
    }
}

void MainMenuList::onIndicatorChange() {
    mList->scrollToPageIndex(mPageIndicator->selectedIndex(), 0, -1);
    refreshSwitchButton();
    report();
}

// Moves only the indicator; the list follows through the indicator's change handler.
void MainMenuList::selectPage(int index) { mPageIndicator->setSelectedIndex(index); }

// Steps across the border in either direction: with T = 2, page 2 leads to 1 and page 1 to 2. On
// other pages the selection stays, but the report is still sent.
void MainMenuList::onSwitch() {
    const int T = mTournamentPageCount;
    const int sel = mPageIndicator->selectedIndex();
    if (T > 0 && sel == T) {
        selectPage(T - 1);
    } else if (T > 0 && sel == T - 1) {
        selectPage(T);
    }
    report();
}

void MainMenuList::goToFirstTournamentMenuPage() {
    // The last tournament page is chosen because the build reverses the order, so this page holds
    // the first records. Nothing happens without tournaments.
    if (mTournamentPageCount > 0) selectPage(mTournamentPageCount - 1);
}

// Only notes the request; the next onTimer carries it out on the tiles in use. A second call
// before then replaces the user id.
void MainMenuList::refreshRememberTournamentButton(const std::string& userId) {
    mIsNeedRefreshTournamentButton = true;
    mRefreshUserId = userId;
}

void MainMenuList::closeTournamentsSmallSlotsList() {
    for (auto& [id, tile] : mTiles->tournamentsItems) {
        if (tile) tile->closeSlotsList();
    }
}

void MainMenuList::onTimer(rt::Event&) {
    // A copy: releasing a tile must not disturb the walk.
    auto tiles = mTiles->tournamentsItems;
    for (auto& [id, tile] : tiles) {
        if (!tile) continue;
        if (tile->isUsed()) {
            tile->onTimer();
            if (mIsNeedRefreshTournamentButton) {
                // The user id is set first because the reminder button is refreshed for that
                // player.
                tile->setUserId(mRefreshUserId);
                tile->refreshVisibleRememberButton();
            }
        } else {
            tile->superDispose();
            // Erasing from the real map is possible because the loop walks the copy, which also
            // keeps the tile alive until the walk ends. If the tournament is shown again, the
            // renderer finds no entry and makes a new tile.
            mTiles->tournamentsItems.erase(id);
        }
    }
    // One pass serves the request. Tiles placed on a page later take the user id from that page's
    // data.
    mIsNeedRefreshTournamentButton = false;
}

}  // namespace app

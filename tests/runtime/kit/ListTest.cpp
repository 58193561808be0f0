/*
 * Checks lists that create renderers only for the entries in view, from plain rows to pages of
 * tiles. A test fills a ListCollection, hands it to the list and reads back item rectangles,
 * active renderers, selection and scroll position. RowRenderer turns the number in an entry into a
 * row height, which lets a test set the geometry through its data. ListFixture works with vertical
 * rows, while PagedFixture leaves the list to build(), so a subclass with another page rule can go
 * through the same setup. Time passes only through the fixture's touches and advance(), which is
 * what separates a flick from a finger at rest.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/display/DisplayEvents.h"
#include "runtime/kit/DefaultListItemRenderer.h"
#include "runtime/kit/List.h"
#include "runtime/kit/ScrollBar.h"
#include "runtime/kit/TiledRowsLayout.h"
#include "runtime/kit/VerticalLayout.h"
#include "tests/runtime/kit/KitTestSupport.h"

namespace {

using kittest::Counter;
using kittest::quad;

// Draws its entry as a quad as high as the entry's number says (30 when it has none).
class RowRenderer : public rt::ListItemRenderer {
public:
    // Counts the redraws, so a test can tell a fresh commit from a renderer left alone.
    int commits = 0;

protected:
    void commitData() override {
        ++commits;
        // A renderer is reused for other entries, so the quad of the previous one has to go first
        // or the two would pile up. This also leaves the row empty when there is no entry.
        removeChildren(0, -1, true);
        if (!data()) return;
        // Null when the entry holds no double, and the row then falls back to a height of 30.
        const double* h = data()->dataAs<double>();
        addChild(quad("row:" + data()->label, 50, h ? *h : 30));
    }
};

// Labels are the original positions, "0" to n - 1, so a test can recognise an entry after it has
// moved. A negative height leaves the data unset and gives rows of 30.
std::shared_ptr<rt::ListCollection> rows(int n, double height = -1) {
    auto c = std::make_shared<rt::ListCollection>();
    for (int i = 0; i < n; ++i) {
        auto item = std::make_shared<rt::ListItem>();
        item->label = std::to_string(i);
        if (height >= 0) item->data = height;
        c->addItem(item);
    }
    return c;
}

struct ListFixture : kittest::KitFixture {
    std::shared_ptr<rt::List> list = std::make_shared<rt::List>();
    std::shared_ptr<rt::VerticalLayout> layout = std::make_shared<rt::VerticalLayout>();
    int made = 0;

    void SetUp() override {
        KitFixture::SetUp();
        list->setSize(200, 300);
        list->setPosition(10, 20);
        list->setLayout(layout);
        list->setItemRendererFactory([this] {
            // Counts the renderers created, as opposed to those reused.
            ++made;
            return std::make_shared<RowRenderer>();
        });
        stage().addChild(list);
    }
    std::vector<std::string> shownLabels() const {
        std::vector<std::string> out;
        // Reads data() unchecked, so it relies on an active renderer having an entry.
        for (const rt::ListItemRenderer* r : list->activeRenderers()) out.push_back(r->data()->label);
        return out;
    }
};

TEST_F(ListFixture, OnlyTheRowsInViewHaveRenderersAndScrollingReusesThem) {
    list->setDataProvider(rows(100));
    EXPECT_DOUBLE_EQ(list->contentHeight(), 3000);
    // 300 of view divided by rows of 30.
    EXPECT_EQ(shownLabels().size(), 10u);
    EXPECT_EQ(shownLabels().front(), "0");
    const int afterFirstView = made;
    Counter scrolled(*list, rt::KitEvents::SCROLL);
    // The view now covers 1515 to 1815. Row 50 spans 1500 to 1530 and row 60 spans 1800 to 1830,
    // so both are cut and 11 rows are needed instead of 10.
    list->setVerticalScrollPosition(1515);
    EXPECT_EQ(scrolled.count, 1);
    EXPECT_EQ(shownLabels().front(), "50");
    EXPECT_EQ(shownLabels().back(), "60");
    EXPECT_LE(made, afterFirstView + 1);  // one more row is partly in view
    // Rows are where the layout put them, justified to the list's width.
    const rt::ListItemRenderer* r = list->activeRenderers().front();
    EXPECT_DOUBLE_EQ(r->y(), 1500);
    EXPECT_DOUBLE_EQ(r->width(), 200);
    // 3000 of content less 300 of view; the larger position set below is clamped to it.
    EXPECT_DOUBLE_EQ(list->maxVerticalScrollPosition(), 2700);
    list->setVerticalScrollPosition(99999);
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 2700);
}

TEST_F(ListFixture, RowsOfDifferentHeightsStackWithGapsAndPadding) {
    layout->setGap(5);
    layout->setPadding(10, 0, 20, 0);
    auto c = std::make_shared<rt::ListCollection>();
    for (double h : {40.0, 10.0, 60.0}) {
        auto item = std::make_shared<rt::ListItem>();
        item->data = h;
        c->addItem(item);
    }
    list->setDataProvider(c);
    EXPECT_DOUBLE_EQ(list->itemRect(0).y, 10);
    // 10 of padding, 40 of the first row and a gap of 5 make 55; another 10 + 5 gives 70 for the
    // third.
    EXPECT_DOUBLE_EQ(list->itemRect(1).y, 55);
    EXPECT_DOUBLE_EQ(list->itemRect(2).y, 70);
    EXPECT_DOUBLE_EQ(list->contentHeight(), 10 + 40 + 5 + 10 + 5 + 60 + 20);
}

TEST_F(ListFixture, TappingARowSelectsItAndSelectionFollowsItsEntry) {
    auto data = rows(20);
    list->setDataProvider(data);
    Counter changes(*list, rt::KitEvents::CHANGE);
    // The list starts at y = 20, so the tap is 65 into it, within the third row's 60 to 90.
    tap(30, 20 + 65);  // third row
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(list->itemToItemRenderer(data->getItemAt(2).get())->isSelected());
    // The same entry stays selected when rows come and go before it.
    data->addItemAt(std::make_shared<rt::ListItem>(), 0);
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_EQ(list->selectedItem()->label, "2");
    data->removeItemAt(0);
    EXPECT_EQ(list->selectedIndex(), 2);
    // The index went from 2 to 3 and back, but the selected entry stayed the same, so no CHANGE
    // was sent.
    EXPECT_EQ(changes.count, 1);
    // This removes the selected entry itself: the selection is cleared rather than passed to the
    // neighbour, and that is reported.
    data->removeItemAt(2);
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(changes.count, 2);
    list->setSelectedIndex(5);
    // Selecting the same index again is silent, so the pair adds one change.
    list->setSelectedIndex(5);
    EXPECT_EQ(changes.count, 3);
    list->setSelectedIndex(-1);
    EXPECT_EQ(changes.count, 4);
}

TEST_F(ListFixture, DraggingScrollsAndTheRowUnderTheFingerIsNotSelected) {
    list->setDataProvider(rows(50));
    Counter started(*list, rt::KitEvents::SCROLL_START);
    Counter completed(*list, rt::KitEvents::SCROLL_COMPLETE);
    down(50, 200);
    // The first short move belongs to the drag as well: the list ends up scrolled by the whole way
    // from 200 to 100, not by the 90 of the second move.
    move(50, 190);
    move(50, 100);
    EXPECT_TRUE(list->isDragging());
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 100);
    advance(500);  // the finger rests: no flick
    up(50, 100);
    // The touch began and ended over rows, yet having become a drag it must not select one.
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(started.count, 1);
    advance(1000);
    EXPECT_EQ(completed.count, 1);
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 100);
}

TEST_F(ListFixture, EntriesThatChangeInPlaceAreDrawnAgain) {
    auto data = rows(3);
    list->setDataProvider(data);
    auto* r = dynamic_cast<RowRenderer*>(list->itemToItemRenderer(data->getItemAt(1).get()));
    ASSERT_NE(r, nullptr);
    // The count before the update is kept because the number of commits during setup is not what
    // matters here.
    const int before = r->commits;
    data->getItemAt(1)->data = 80.0;
    // The entry's field was assigned directly, so this call is what tells the list. Row 1 grows
    // from 30 to 80, which moves row 2 to 30 + 80 = 110.
    data->updateItemAt(1);
    EXPECT_EQ(r->commits, before + 1);
    EXPECT_DOUBLE_EQ(list->itemRect(2).y, 110);
}

TEST_F(ListFixture, PlainRendererShowsTheEntrysAccessoryWithoutOwningIt) {
    // An empty factory replaces the fixture's RowRenderer with the list's plain renderer.
    list->setItemRendererFactory({});
    auto data = std::make_shared<rt::ListCollection>();
    auto item = std::make_shared<rt::ListItem>();
    auto accessory = quad("accessory", 120, 45);
    item->accessory = accessory;
    data->addItem(item);
    list->setDataProvider(data);
    ASSERT_EQ(accessory->parent(), list->itemToItemRenderer(item.get()));
    // The row takes its height from the accessory.
    EXPECT_DOUBLE_EQ(list->itemRect(0).height, 45);
    // The whole row is one tap target.
    tap(190, 40);
    EXPECT_EQ(list->selectedIndex(), 0);
    list->dispose();
    // The accessory belongs to the entry's owner, so disposing the list and its renderers must
    // leave it usable.
    EXPECT_FALSE(accessory->isDisposed());
}

TEST_F(ListFixture, FixedScrollBarTakesItsRoomAndMovesTheList) {
    list->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::Fixed);
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<rt::ScrollBar>();
        bar->setThumbSkin(quad("thumb", 10, 10));
        return bar;
    });
    list->setDataProvider(rows(40));  // 1200 high in a view of 300
    rt::ScrollBar* bar = list->verticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // The bar is as wide as its thumb skin, 10, and a fixed bar takes that from the list's 200.
    EXPECT_DOUBLE_EQ(list->viewWidth(), 190);
    EXPECT_DOUBLE_EQ(bar->x(), 190);
    EXPECT_TRUE(bar->visible());
    // The thumb has the same share of the track as the view has of the content: a quarter of 300,
    // or 75.
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 300 * 300.0 / 1200.0);
    list->setVerticalScrollPosition(450);
    // 450 is half of the 900 that can be scrolled, so the thumb is halfway along its free track of
    // 225, at 112.5.
    EXPECT_DOUBLE_EQ(bar->thumbPosition(), 0.5 * (300 - 75));
    // Dragging the thumb scrolls the list.
    down(10 + 195, 20 + 112 + 10);
    move(10 + 195, 20 + 112 + 10 + 45);
    up(10 + 195, 20 + 112 + 10 + 45);
    // 45 of the 225 free track is a fifth, which scrolls a fifth of 900: from 450 to 630.
    EXPECT_DOUBLE_EQ(list->verticalScrollPosition(), 450 + 45 / 225.0 * 900);
}

// Pages of the view's size in a row, one entry per page.
struct PagedFixture : kittest::KitFixture {
    std::shared_ptr<rt::List> list;
    int made = 0;

    // Takes the list as an argument so that a test can supply a subclass. It also adds the list to
    // the stage, so a second call needs the first list removed beforehand.
    void build(std::shared_ptr<rt::List> l, int pages) {
        list = std::move(l);
        list->setSize(400, 200);
        auto tiles = std::make_shared<rt::TiledRowsLayout>();
        tiles->setPaging(rt::TiledRowsLayout::Paging::Horizontal);
        list->setLayout(tiles);
        list->setSnapToPages(true);
        list->setHorizontalScrollPolicy(rt::Scroller::ScrollPolicy::On);
        list->setVerticalScrollPolicy(rt::Scroller::ScrollPolicy::Off);
        list->setScrollBarDisplayMode(rt::Scroller::ScrollBarDisplayMode::None);
        list->setItemRendererFactory([this] {
            ++made;
            return std::make_shared<RowRenderer>();
        });
        // RowRenderer draws only 50 x 30 here; the typical size, equal to the view, is what makes
        // each tile fill a page.
        list->setTypicalItemSize(400, 200);
        auto data = std::make_shared<rt::ListCollection>();
        for (int i = 0; i < pages; ++i) {
            auto item = std::make_shared<rt::ListItem>();
            item->label = std::to_string(i);
            data->addItem(item);
        }
        list->setDataProvider(data);
        stage().addChild(list);
    }
    std::vector<std::string> shownPages() const {
        std::vector<std::string> out;
        for (const rt::ListItemRenderer* r : list->activeRenderers()) out.push_back(r->data()->label);
        return out;
    }
};

TEST_F(PagedFixture, ScrollingToAPageAtOnceOrAnimatedWithThePageKnownAtTheStart) {
    build(std::make_shared<rt::List>(), 5);
    EXPECT_EQ(list->horizontalPageCount(), 5);
    EXPECT_EQ(shownPages(), (std::vector<std::string>{"0"}));
    Counter scrolled(*list, rt::KitEvents::SCROLL);
    // A duration of 0 jumps at once to 3 x 400 = 1200, with a single SCROLL.
    list->scrollToPageIndex(3, 0, 0);
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 1200);
    EXPECT_EQ(list->horizontalPageIndex(), 3);
    EXPECT_EQ(scrolled.count, 1);
    EXPECT_EQ(shownPages(), (std::vector<std::string>{"3"}));

    Counter completed(*list, rt::KitEvents::SCROLL_COMPLETE);
    list->scrollToPageIndex(1, 0, 0.5);
    // The index already names the target while the position is still at the start, so a page
    // indicator need not wait for the movement to end.
    EXPECT_EQ(list->horizontalPageIndex(), 1);
    EXPECT_TRUE(list->isAnimating());
    advance(250);
    const double midway = list->horizontalScrollPosition();
    EXPECT_GT(midway, 400);
    EXPECT_LT(midway, 1200);
    EXPECT_EQ(list->horizontalPageIndex(), 1);
    EXPECT_EQ(shownPages().size(), 2u);  // two pages share the view on the way
    // 250 + 300 ms passes the animation's 500, so it has finished.
    advance(300);
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 400);
    EXPECT_FALSE(list->isAnimating());
    EXPECT_EQ(completed.count, 1);
    EXPECT_EQ(shownPages(), (std::vector<std::string>{"1"}));
}

TEST_F(PagedFixture, ReleasedDragsSnapToTheNearestPageOrFollowAFlick) {
    build(std::make_shared<rt::List>(), 4);
    // A slow third of a page: back to page 0.
    down(300, 100);
    move(290, 100);
    advance(300);
    move(180, 100);
    advance(300);
    up(180, 100);
    advance(1000);
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 0);
    EXPECT_EQ(list->horizontalPageIndex(), 0);
    // A quick flick of the same distance: on to page 1.
    down(300, 100);
    move(290, 100);
    move(180, 100);
    up(180, 100);
    advance(1000);
    EXPECT_DOUBLE_EQ(list->horizontalScrollPosition(), 400);
    EXPECT_EQ(list->horizontalPageIndex(), 1);
    // Dragged past the middle and held: the nearest page is the next one.
    down(300, 100);
    move(290, 100);
    move(60, 100);
    advance(500);
    up(60, 100);
    advance(1000);
    EXPECT_EQ(list->horizontalPageIndex(), 2);
}

// Going back, a page counts only once it fills the view.
class BackwardsStickyList : public rt::List {
protected:
    // The result depends on the page already current, hPage_, which is both read and written here.
    // During an animation, or without snapping, the list's own rule applies, so the target page is
    // still known from the start.
    void refreshPageIndices() override {
        if (isAnimating() || !snapToPages()) return rt::List::refreshPageIndices();
        const double w = pageWidth();
        const double offset = horizontalScrollPosition();
        int page;
        if (offset >= maxHorizontalScrollPosition()) {
            page = horizontalPageCount() - 1;
        } else if (offset < hPage_ * w) {
            // Left of the current page, rounding up keeps that page until the one before it is
            // fully in view: from page 3, 801 / 400 gives 3, while 800 / 400 gives 2.
            page = static_cast<int>(std::ceil(offset / w));
        } else {
            page = static_cast<int>(std::floor(offset / w));
        }
        // With no pages the upper limit is -1; taking the maximum with 0 last keeps the index at
        // 0.
        hPage_ = std::max(0, std::min(page, horizontalPageCount() - 1));
    }
};

TEST_F(PagedFixture, APageRuleOfItsOwnDecidesTheCurrentPage) {
    build(std::make_shared<BackwardsStickyList>(), 5);
    list->scrollToPageIndex(3, 0, 0);
    list->setHorizontalScrollPosition(1100);
    EXPECT_EQ(list->horizontalPageIndex(), 3);
    list->setHorizontalScrollPosition(801);
    EXPECT_EQ(list->horizontalPageIndex(), 3);
    list->setHorizontalScrollPosition(800);
    EXPECT_EQ(list->horizontalPageIndex(), 2);
    // Forwards, the page changes as soon as its edge reaches the view's (the plain rule).
    auto plain = std::make_shared<rt::List>();
    // build() replaces the fixture's list, so the first one has to leave the stage while it can
    // still be reached through it.
    stage().removeChild(list.get());
    build(plain, 5);
    list->scrollToPageIndex(3, 0, 0);
    list->setHorizontalScrollPosition(1100);
    // The same offset gave page 3 above; the plain rule rounds 2.75 down to 2.
    EXPECT_EQ(list->horizontalPageIndex(), 2);
}

TEST_F(PagedFixture, TilesFillEachPageRowByRowCentredInIt) {
    list = std::make_shared<rt::List>();
    list->setSize(450, 250);
    auto tiles = std::make_shared<rt::TiledRowsLayout>();
    tiles->setPaging(rt::TiledRowsLayout::Paging::Horizontal);
    tiles->setGap(10, 10);
    list->setLayout(tiles);
    list->setSnapToPages(true);
    list->setItemRendererFactory([] { return std::make_shared<RowRenderer>(); });
    auto data = std::make_shared<rt::ListCollection>();
    for (int i = 0; i < 10; ++i) {
        auto item = std::make_shared<rt::ListItem>();
        // As high as the tile, so rows are offset within their tiles only across, not down.
        item->data = 100.0;
        data->addItem(item);
    }
    list->setTypicalItemSize(100, 100);
    list->setDataProvider(data);
    stage().addChild(list);
    // 4 columns (430 of 450) and 2 rows (210 of 250) a page: 8 tiles, then 2 on the second page.
    // The rows are 50 wide: each stands in the middle of its 100-wide tile.
    EXPECT_EQ(list->horizontalPageCount(), 2);
    // The first page's grid is 430 wide in 450, which leaves 10 at the left; a 50-wide row then
    // sits 25 into its tile.
    EXPECT_DOUBLE_EQ(list->itemRect(0).x, 10 + 25);
    EXPECT_DOUBLE_EQ(list->itemRect(0).y, 20);
    // Entry 5 is the second tile of the second row: one step of 100 + 10 from the grid's corner at
    // (10, 20), both across and down.
    EXPECT_DOUBLE_EQ(list->itemRect(5).x, 120 + 25);
    EXPECT_DOUBLE_EQ(list->itemRect(5).y, 130);
    // The last page's two tiles are centred: a grid 210 wide in 450 (not drawn yet, they count
    // with the typical size).
    EXPECT_DOUBLE_EQ(list->itemRect(8).x, 450 + 120);
    EXPECT_DOUBLE_EQ(list->itemRect(9).x, 450 + 230);
    // A single row of 100 centred in the height of 250.
    EXPECT_DOUBLE_EQ(list->itemRect(8).y, 75);
    // Tiles of a page out of view have no renderer.
    EXPECT_EQ(list->activeRenderers().size(), 8u);
}

}  // namespace

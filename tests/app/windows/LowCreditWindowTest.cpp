// The low-credit window on the generated resources: its three long buttons for the wheel and
// videos there are, the packs of the mini-shop order with the store's prices, the bare first
// showing, a pack without a store product, the sale countdown, the texts in both languages and
// what each button does.
#include "app/view/windows/LowCreditWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/ShopController.h"
#include "app/view/elements/buttons/CrossButton.h"
#include "runtime/display/TextField.h"
#include "tests/app/controller/ShopFakes.h"
#include "tests/app/windows/WindowsWorld.h"

namespace {

using app::LongButtonType;
using nlohmann::json;
using shoptest::PurchaseEvent;

// A store that notes how many analytics events were out when each purchase began.
class OrderedStore : public shoptest::FakeStore {
public:
    // Left unset, this makes every purchase record a count of zero, so a fixture that cares about
    // order has to assign it first.
    std::function<size_t()> eventsNow;
    std::vector<size_t> eventsAtPurchase;
    void purchaseProduct(const std::string& id) override {
        // The count is taken before the call is forwarded, so nothing the base store does during
        // the purchase can add to it. A 0 here means the purchase reached the store before any
        // event went out.
        eventsAtPurchase.push_back(eventsNow ? eventsNow() : 0);
        FakeStore::purchaseProduct(id);
    }
};

// Holds one shop controller over a fake host and a fake store, and follows the window opened last.
// Tests set the host's offers, the wheel and the store's products first and then call open(),
// which finds the window on top of the manager's stack.
class LowCreditWindowTest : public windowstest::WindowsTest {
protected:
    void SetUp() override {
        windowstest::WindowsTest::SetUp();
        // The lambda reads the analytics when a purchase happens, not when it is assigned, so it
        // sees the count of that moment.
        store.eventsNow = [this] { return analytics->eventActions().size(); };
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
        host.shop = shoptest::shopOf(shoptest::catalogue());
    }
    // The manager goes first because its windows were opened on the shop. The raw window pointer
    // is dropped with it, then the shop goes, and only then does the base fixture take down what
    // the shop was built from.
    void TearDown() override {
        manager.reset();
        window = nullptr;
        shop.reset();
        windowstest::WindowsTest::TearDown();
    }
    // The controller logged in, with the wheel of the dev server or without one.
    void withWheel(bool wheel) {
        // Logging in gives the controller a wheel; the check at the end relies on that when a
        // wheel is wanted. Calling this again in a loop therefore brings back a wheel that an
        // earlier case removed.
        loggedIn();
        if (!wheel) {
            scriptInit(initReply());
            controller->refreshInitData();
            // The refresh is answered through the loop, so the wheel is still there when
            // refreshInitData returns and the test has to pump until it goes. A failed ASSERT
            // leaves only this helper, not the test that called it.
            ASSERT_TRUE(pump([&] { return !controller->hasWheel(); }));
        }
        ASSERT_EQ(controller->hasWheel(), wheel);
    }
    void products(const std::vector<std::string>& ids) {
        std::vector<app::StoreProduct> list;
        // The price text is made from the id, for example "$c3" for c3, so a label shows which
        // product its price came from.
        for (const auto& id : ids) list.push_back({id, "$" + id, "1", "USD"});
        store.products = list;
        // The list is stored before the event is raised, because the event is what announces the
        // details to the shop.
        store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    }
    void open() {
        manager->createLowCreditWindow(*shop);
        settle();
        // The cast gives null when another kind of window is on top, which the next line reports
        // instead of letting the test read a wrong object.
        window = dynamic_cast<app::LowCreditWindow*>(manager->getTopWindow());
        ASSERT_NE(window, nullptr);
    }
    void close() {
        window->closeWindow();
        // The pointer is cleared before the frame runs, so nothing can reach the closed window
        // through it; open() sets it again.
        window = nullptr;
        frame();
    }
    app::LongButton& button(size_t i) const { return *window->getButtons()[i]; }
    std::vector<LongButtonType> types() const {
        std::vector<LongButtonType> out;
        for (const auto& b : window->getButtons()) out.push_back(b->getType());
        return out;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        // A hidden button reads as "-", which keeps it apart from a button that is visible but has
        // an empty label.
        for (const auto& b : window->getButtons()) out.push_back(b->visible() ? b->label() : "-");
        return out;
    }
    std::vector<std::string> buyIds() const {
        std::vector<std::string> out;
        for (const auto& b : window->getButtons()) out.push_back(b->getBuyId());
        return out;
    }
    // A finger on the button, through the stage.
    void tap(app::LongButton& b) {
        // The touch goes the way a real one would instead of calling a handler, so a disabled
        // button gets the chance to ignore it.
        ASSERT_TRUE(gpu->touches().tap(b));
        frame();
        frame();
    }
    std::vector<std::string> names(const std::vector<rt::DisplayObject*>& parts) const {
        std::vector<std::string> out;
        for (const auto* p : parts) out.push_back(p->name());
        return out;
    }

    shoptest::FakeHost host;
    OrderedStore store;
    std::unique_ptr<app::ShopController> shop;
    // Not owned: the manager keeps the window. Valid only between open() and the closing of the
    // window, whether by close(), the cross or the back key.
    app::LowCreditWindow* window = nullptr;
};

// Packs fill the places that the wheel and the videos leave free, up to two of them. With both
// extras there is one pack, with one extra or none there are two, and with none the third button
// has the type NONE and is hidden.
TEST_F(LowCreditWindowTest, ButtonsForTheWheelAndTheVideosThereAre) {
    struct Case {
        const char* name;
        bool wheel;
        bool videos;
        std::vector<LongButtonType> types;
        std::vector<std::string> labels;
        std::vector<std::string> buyIds;
    };
    const std::string wheelLabel = "Spin Wheel of Tolvane";
    const std::string offerLabel = "Get FREE 250 credits for watching video!";
    // The mini-shop order puts c3 (rank 1) before c1 (rank 3) and c2 (no rank).
    const std::vector<Case> cases = {
        {"wheel and videos",
         true,
         true,
         {LongButtonType::SHOP, LongButtonType::WHEEL, LongButtonType::OFFER},
         {"Buy 98000 credits for $c3", wheelLabel, offerLabel},
         {"c3", "", ""}},
        {"wheel, no videos",
         true,
         false,
         {LongButtonType::SHOP, LongButtonType::SHOP, LongButtonType::WHEEL},
         {"Buy 98000 credits for $c3", "Buy 5000 credits for $c1", wheelLabel},
         {"c3", "c1", ""}},
        {"videos, no wheel",
         false,
         true,
         {LongButtonType::SHOP, LongButtonType::SHOP, LongButtonType::OFFER},
         {"Buy 98000 credits for $c3", "Buy 5000 credits for $c1", offerLabel},
         {"c3", "c1", ""}},
        {"neither",
         false,
         false,
         {LongButtonType::SHOP, LongButtonType::SHOP, LongButtonType::NONE},
         {"Buy 98000 credits for $c3", "Buy 5000 credits for $c1", "-"},
         {"c3", "c1", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        withWheel(c.wheel);
        host.offers = c.videos;
        host.offerCoins = 250;
        // c2 has a product as well, yet no case shows it: it comes last in the order and at most
        // two packs find a place.
        products({"c1", "c2", "c3"});
        open();
        EXPECT_TRUE(window->isInitData());
        EXPECT_EQ(types(), c.types);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(buyIds(), c.buyIds);
        // Equal gaps above the first shown button, between them and below the last.
        const int shown = c.types[2] == LongButtonType::NONE ? 2 : 3;
        const double bottom = window->getWindowClip()->getChildByPath("content/background")->height();
        std::vector<double> gaps;
        double top = app::LowCreditWindow::TEXT_BOTTOM;
        for (int i = 0; i < shown; ++i) {
            gaps.push_back(button(static_cast<size_t>(i)).y() - top);
            // The next gap is measured from the lower edge of this button, so the heights of the
            // buttons stay out of the gaps.
            top = button(static_cast<size_t>(i)).y() + app::LongButton::HEIGHT;
        }
        gaps.push_back(bottom - top);
        for (double g : gaps) {
            // The positions come from a division, so the gaps are compared within a tiny tolerance
            // and not for exact equality.
            EXPECT_NEAR(g, gaps[0], 1e-9);
            // Equal gaps could still all be negative, with the buttons overlapping; this rules
            // that out.
            EXPECT_GT(g, 0);
        }
        // The text has to end exactly on the line from which the first gap was measured, or that
        // gap would not be the one the player sees.
        EXPECT_EQ(window->getText()->y() + window->getText()->height(), app::LowCreditWindow::TEXT_BOTTOM);
        close();
    }
}

// No product details exist when the window opens, so it shows just its background and its cross
// and asks the store once. The event that brings the details fills the same window, without
// reopening it.
TEST_F(LowCreditWindowTest, OpensBareUntilTheProductDetailsArrive) {
    host.offers = true;
    open();
    EXPECT_FALSE(window->isInitData());
    EXPECT_EQ(names(window->shownParts()), (std::vector<std::string>{"background", "cross"}));
    EXPECT_EQ(store.detailRequests.size(), 1u);
    // The show event goes out at the bare opening already and does not wait for the products.
    EXPECT_EQ(analytics->eventActions(), (std::vector<std::string>{"win_no_money"}));

    products({"c1", "c3"});
    frame();
    ASSERT_TRUE(window->isInitData());
    // Pictures first, then the texts.
    EXPECT_EQ(names(window->shownParts()),
              (std::vector<std::string>{"background", "cross", "button_0", "button_1", "button_2", "title", "text"}));
    EXPECT_EQ(labels()[0], "Buy 98000 credits for $c3");
}

TEST_F(LowCreditWindowTest, APackWithoutAStoreProductIsDisabledAndBuysNothing) {
    products({"c3"});  // c1, the second of the mini-shop order, has no product
    open();
    EXPECT_TRUE(button(0).isEnabled());
    EXPECT_FALSE(button(1).isEnabled());
    EXPECT_EQ(button(1).getBuyId(), "");
    EXPECT_EQ(button(1).label(), "");
    // The button keeps its place in the layout, so labels() would give an empty text for it and
    // not "-".
    EXPECT_TRUE(button(1).visible());
    tap(button(1));
    EXPECT_TRUE(store.purchases.empty());
    // The only event is the one from the opening: the tap on the disabled button reports no click
    // either.
    EXPECT_EQ(analytics->eventActions(), (std::vector<std::string>{"win_no_money"}));
}

TEST_F(LowCreditWindowTest, ARefreshNeverLeavesAButtonBuyingAnotherPackThanItShows) {
    products({"c1", "c3"});
    open();
    ASSERT_EQ(buyIds(), (std::vector<std::string>{"c3", "c1", ""}));

    // The catalogue changes: c1 leaves and c2 (without a store product) takes its place.
    json next = shoptest::catalogue();
    // The first entry of the coins is c1. With it gone, the order is c3 and then c2, and the store
    // has no product for c2.
    next["items"]["coins"].erase(0);
    host.shop = shoptest::shopOf(next);
    window->refreshData();
    // The second id has to become empty, not stay "c1". A kept id would let a tap buy a pack that
    // the button no longer shows.
    EXPECT_EQ(buyIds(), (std::vector<std::string>{"c3", "", ""}));
    EXPECT_FALSE(button(1).isEnabled());
    tap(button(1));
    EXPECT_TRUE(store.purchases.empty());

    // With no details at hand the refresh shows nothing, and no button buys, until they come.
    store.products.reset();
    shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    close();
    open();
    EXPECT_EQ(buyIds(), (std::vector<std::string>{"", "", ""}));
    // Now c2 has a product, so it takes the second place with its own id; the changed catalogue is
    // still in use.
    products({"c2", "c3"});
    frame();
    EXPECT_EQ(buyIds(), (std::vector<std::string>{"c3", "c2", ""}));
    // With the details at hand, a refresh that finds nothing new must leave the ids as they are.
    window->refreshData();
    EXPECT_EQ(buyIds(), (std::vector<std::string>{"c3", "c2", ""}));
}

// The second button changes its type from WHEEL to SHOP while the window stays open. It then needs
// the label and the buy id of c1, neither of which it had as a wheel button.
TEST_F(LowCreditWindowTest, ARefreshThatRemovesTheWheelGivesTheSecondPackItsLabel) {
    withWheel(true);
    host.offers = true;
    host.offerCoins = 100;
    products({"c1", "c3"});
    open();
    ASSERT_EQ(types(),
              (std::vector<LongButtonType>{LongButtonType::SHOP, LongButtonType::WHEEL, LongButtonType::OFFER}));
    scriptInit(initReply());
    controller->refreshInitData();
    ASSERT_TRUE(pump([&] { return !controller->hasWheel(); }));
    window->refreshData();
    EXPECT_EQ(types(),
              (std::vector<LongButtonType>{LongButtonType::SHOP, LongButtonType::SHOP, LongButtonType::OFFER}));
    EXPECT_EQ(labels()[1], "Buy 5000 credits for $c1");
    EXPECT_EQ(buyIds()[1], "c1");
}

TEST_F(LowCreditWindowTest, ATapOnAPackBuysItThenSendsItsAnalytics) {
    struct Case {
        const char* name;
        const char* saleType;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"an ordinary pack", "", {"buy_btn_click_in_shop_in_no_money_win"}},
        {"a pack on sale", "tier", {"buy_btn_click_in_shop_in_no_money_win", "buy_sale_btn_click_in_no_money_win"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json catalogue = shoptest::catalogue();
        // Entry 2 of the coins is c3, the pack on the first button. An empty sale type leaves the
        // catalogue as it was.
        if (*c.saleType) catalogue["items"]["coins"][2]["sale_type"] = c.saleType;
        host.shop = shoptest::shopOf(catalogue);
        // Each case gets a fresh controller, so the started purchase checked at the end can only
        // come from this case's tap.
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
        products({"c1", "c3"});
        open();
        EXPECT_EQ(button(0).isSale(), *c.saleType != '\0');
        // Opening the window has already sent an event. Clearing the list here makes the count at
        // the purchase start from zero, so it speaks of click events alone.
        analytics->sent.clear();
        store.purchases.clear();
        store.eventsAtPurchase.clear();
        tap(button(0));
        EXPECT_EQ(store.purchases, (std::vector<std::string>{"c3"}));
        EXPECT_EQ(store.eventsAtPurchase, (std::vector<size_t>{0}));  // bought before any click event
        EXPECT_EQ(analytics->eventActions(), c.events);
        EXPECT_TRUE(shop->isStartPurchase());
        close();
    }
}

TEST_F(LowCreditWindowTest, TheVideoAndWheelButtonsAndTheCross) {
    withWheel(true);
    host.offers = true;
    products({"c1", "c3"});
    open();
    // With a wheel and videos the buttons are pack, wheel and video, so index 2 is the video and
    // index 1 the wheel. The video tap leaves the window open, since the next tap still uses it.
    tap(button(2));
    EXPECT_EQ(host.miniShopVideos, 1);
    tap(button(1));
    // The wheel window opens above this one without closing it, so closing the wheel brings the
    // same window object back on top.
    EXPECT_EQ(classNames(), (std::vector<std::string>{"LowCreditWindow", "WheelWindow"}));
    manager->getTopWindow()->closeWindow();
    frame();
    ASSERT_EQ(manager->getTopWindow(), window);
    tap(*window->getButtons()[0]);
    EXPECT_EQ(store.purchases.size(), 1u);
    shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    close();
    open();
    auto cross = std::dynamic_pointer_cast<app::CrossButton>(window->getWindowClip()->getChildByPath("content/cross"));
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(gpu->touches().tap(*cross));
    frame();
    // The cross has closed the window, so the pointer must not be used again until open() replaces
    // it.
    EXPECT_TRUE(classNames().empty());
    // The back key closes it too.
    open();
    manager->doBackButtonRules();
    frame();
    EXPECT_TRUE(classNames().empty());
}

TEST_F(LowCreditWindowTest, TheSaleCountsDownWhileItRuns) {
    json withSale = shoptest::catalogue();
    // 3661 seconds are one hour, one minute and one second, which the text shows as 01:01:01.
    withSale["sale"] = {{"sale_left", 3661}};
    host.shop = shoptest::shopOf(withSale);
    products({"c1", "c3"});
    open();
    ASSERT_TRUE(window->isSale());
    ASSERT_NE(window->getSaleText(), nullptr);
    EXPECT_EQ(window->getSaleText()->text(), "Sale!\n01:01:01");
    EXPECT_EQ(names(window->shownParts())[1], "saleClock");  // in the band, over the background
    // The time left is set by hand and the timer handler called directly, so no real second has to
    // pass. 3600 seconds must read 01:00:00, with the zeros kept.
    host.shop->saleTimeLeft = 3600;
    rt::Event tick("timer");
    window->onTimer(tick);
    EXPECT_EQ(window->getSaleText()->text(), "Sale!\n01:00:00");
    close();

    host.shop = shoptest::shopOf(shoptest::catalogue());
    open();
    EXPECT_FALSE(window->isSale());
    // Without a sale the text object is not created at all, so callers have to expect null here.
    EXPECT_EQ(window->getSaleText(), nullptr);
}

TEST_F(LowCreditWindowTest, TextsInBothLanguages) {
    struct Case {
        const char* language;
        int32_t coins;
        std::string title;
        std::string text;
        std::vector<std::string> labels;
    };
    // The amounts pick different plural forms. English has "1 credit" against "150 credits";
    // Russian has one form for 1 and another for 22, which follows its last digit.
    const std::vector<Case> cases = {
        {"en",
         1,
         "Add credits!",
         "You are short of credits to continue playing at the current bet.",
         {"Buy 98000 credits for $c3", "Spin Wheel of Tolvane", "Get FREE 1 credit for watching video!"}},
        {"en",
         150,
         "Add credits!",
         "You are short of credits to continue playing at the current bet.",
         {"Buy 98000 credits for $c3", "Spin Wheel of Tolvane", "Get FREE 150 credits for watching video!"}},
        {"ru",
         1,
         "Пополните кредиты!",
         "Вам не хватает кредитов, чтобы продолжить игру с текущей ставкой.",
         {"Купить 98000 монет за $c3", "Крутить Колесо Толване", "Получите 1 кредит за просмотр видео!"}},
        {"ru",
         22,
         "Пополните кредиты!",
         "Вам не хватает кредитов, чтобы продолжить игру с текущей ставкой.",
         {"Купить 98000 монет за $c3", "Крутить Колесо Толване", "Получите 22 кредита за просмотр видео!"}},
    };
    withWheel(true);
    host.offers = true;
    products({"c1", "c3"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.coins));
        // The language is set before the window opens, and each case opens a new window, so no
        // text is left over from the language before.
        useLanguage(c.language);
        host.offerCoins = c.coins;
        open();
        EXPECT_EQ(window->getTitle()->text(), c.title);
        EXPECT_EQ(window->getText()->text(), c.text);
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(window->getId(), "LowCreditWindow" + window->getCreateId());
        close();
    }
    // The table ends in Russian, so English is put back before the test finishes.
    useLanguage("en");
}

}  // namespace

// The wheel controller against a recording lobby controller and window, with the real shop
// controller over a recording store: the stop rule, the display order of the values, the
// history's counts, the spin's price, the free and paid spin roads and the spin replies.
#include "app/controller/WheelController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IWheelGameController.h"
#include "app/controller/IWheelWindow.h"
#include "app/controller/ShopController.h"
#include "app/domain/WheelData.h"
#include "app/purchase/PurchaseEvent.h"
#include "tests/app/controller/LobbyWorld.h"
#include "tests/app/controller/ShopFakes.h"
#include "tests/app/controller/WheelFakes.h"

namespace {

using app::WheelController;
using nlohmann::json;
using wheeltest::FakeWheelGame;
using wheeltest::wheelJson;

// Records the calls made on the wheel window in order, with flags as digits: "stop 11" means both
// first and purchase were true. It does not override onBuyConfirm, so a confirmation adds no entry
// of its own.
class FakeWheelWindow : public app::IWheelWindow {
public:
    std::vector<std::string> calls;
    Kind getPurchaseOriginKind() const override { return Kind::WHEEL; }
    std::weak_ptr<bool> getPurchaseOriginLife() const override { return mLife; }
    void closePurchaseOrigin() override { calls.push_back("close"); }
    void stopWheelAndRefreshData(bool first, bool purchase) override {
        calls.push_back(std::string("stop ") + (first ? "1" : "0") + (purchase ? "1" : "0"));
    }
    void startAfterBuyProcess() override { calls.push_back("start"); }
    void refreshDataFunction(bool animated) override { calls.push_back(animated ? "refresh 1" : "refresh 0"); }
    void onWheelError() override { calls.push_back("error"); }

private:
    // Holders get a weak pointer to this, which expires when the window is destroyed.
    std::shared_ptr<bool> mLife = std::make_shared<bool>(true);
};

// Joins a real shop controller to fakes on all other sides: a purchase travels from the wheel
// controller through the shop to the store, and product events travel back the same way to the
// window.
class WheelControllerTest : public servertest::ServerTest {
protected:
    void SetUp() override {
        servertest::ServerTest::SetUp();
        host.shop = shoptest::shopOf(shoptest::catalogue());
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    }
    void TearDown() override {
        // The wheel controller holds a plain pointer to the shop, so it must go first.
        controller.reset();
        shop.reset();
        servertest::ServerTest::TearDown();
    }
    // Plays the store's answer. The list is set before the event is raised so that listeners
    // reading it find the new products. The price text is the id with a dollar sign, so "$w1" in
    // an expectation tells which product was priced.
    void products(const std::vector<std::string>& ids) {
        std::vector<app::StoreProduct> list;
        for (const auto& id : ids) list.push_back({id, "$" + id, "1", "USD"});
        store.products = list;
        store.raise(app::PurchaseEvent::PRODUCT_DETAILS_LOADED);
    }
    void make(bool withShop = true) {
        // Assignment builds the new controller before destroying the old one. Tests that need the
        // old one gone first reset it themselves.
        controller = std::make_unique<WheelController>(game, withShop ? shop.get() : nullptr, window);
    }
    // A spin through the controller, recording what the window's two steps received.
    void spin() {
        // The first step gets the server's sector index as soon as a usable spin reply arrives,
        // the second gets the fresh record that follows, so the two lists show how far a spin has
        // come.
        controller->getWheelResult([this](int32_t k) { results.push_back(k); },
                                   [this](const app::WheelData& w) { records.push_back(w.getWheelId()); });
    }

    lobbytest::RecordingView view;
    shoptest::FakeHost host;
    shoptest::FakeStore store;
    std::unique_ptr<app::ShopController> shop;
    FakeWheelGame game;
    FakeWheelWindow window;
    std::unique_ptr<WheelController> controller;
    std::vector<int32_t> results;
    std::vector<int32_t> records;
};

// The stop sector is (server index + last stop + 1) modulo the number of sectors. Index 3 after
// stop 8 gives 12 modulo 10, which is 2.
TEST(WheelStopRule, ServerIndexAndLastStopGiveTheStopSector) {
    struct Case {
        int32_t serverIndex, lastStop, sectors, sector;
    };
    // The first nine cases include sums that wrap past the last sector. The others put the index
    // or the last stop out of range, or have no sectors, where a modulo would divide by zero; they
    // give -1.
    const std::vector<Case> cases = {
        {0, 0, 10, 1},
        {9, 9, 10, 9},
        {3, 8, 10, 2},
        {0, 9, 10, 0},
        {5, 4, 10, 0},
        {8, 0, 10, 9},
        {9, 0, 10, 0},
        {4, 5, 10, 0},
        {2, 3, 10, 6},
        // Outside the sectors: no stop sector at all.
        {-1, 0, 10, -1},
        {10, 0, 10, -1},
        {99, 3, 10, -1},
        {3, 10, 10, -1},
        {3, -1, 10, -1},
        {0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelController::convertServerIndexToCurrentIndex(c.serverIndex, c.lastStop, c.sectors), c.sector)
            << c.serverIndex << " after " << c.lastStop;
    }
}

// The values are rotated so that they agree with the stop rule: sector i shows the value at (i -
// last stop - 1) modulo 10. For last stop 3, sector 0 shows the value at index 6, which is 70.
TEST_F(WheelControllerTest, ValuesInDisplayOrderForTheLastStop) {
    game.hold(wheelJson({0, 0, 0}, true));
    make();
    struct Case {
        int32_t lastStop;
        std::vector<int32_t> values;
    };
    const std::vector<Case> cases = {
        {0, {100, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {3, {70, 80, 90, 100, 10, 20, 30, 40, 50, 60}},
        {9, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(controller->getWheelValues(c.lastStop), c.values) << c.lastStop;
    // At rest the pointer's sector shows the last value; after a stop by the rule, the value won.
    const auto& w = game.wheel->getWheelValues();
    // Ties the two functions together for all 100 pairs of last stop and server index. With last
    // stop 3 and index 2 the wheel stops at sector 6, where the rotated list shows 30, the value
    // at index 2. Changing one formula without the other would make the wheel stop on a wrong
    // amount.
    for (int32_t s = 0; s < 10; ++s) {
        EXPECT_EQ(controller->getWheelValues(s)[static_cast<size_t>(s)], 100) << s;
        for (int32_t k = 0; k < 10; ++k) {
            const int32_t stop = WheelController::convertServerIndexToCurrentIndex(k, s, 10);
            EXPECT_EQ(controller->getWheelValues(s)[static_cast<size_t>(stop)], w[static_cast<size_t>(k)])
                << "won " << k << " after " << s;
        }
    }
}

TEST_F(WheelControllerTest, NoValuesWithoutARecordOrTenValues) {
    make();
    EXPECT_TRUE(controller->getWheelValues(0).empty());
    // A record exists here but is one value short, and the result is empty rather than a partly
    // filled wheel.
    json nine = wheelJson({0}, true);
    nine["wheel_data"] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    game.hold(nine);
    EXPECT_TRUE(controller->getWheelValues(0).empty());
}

TEST_F(WheelControllerTest, HistoryGivesTriesTotalAndWins) {
    make();
    // No record is held yet, so the counts fall back to 0 and the flags to false.
    EXPECT_EQ(controller->getRestTryCount(), 0);
    EXPECT_EQ(controller->getTotalWin(), 0);
    EXPECT_EQ(controller->getLastWin(), 0);
    EXPECT_FALSE(controller->isFreeSpin());
    EXPECT_FALSE(controller->isFirstSpin());
    struct Case {
        std::vector<int> history;
        int32_t tries, total, lastHistoryWin;
    };
    // Entries not above zero count as tries left, the total adds up all entries, and the last win
    // is the latest positive one. In {400, -1, 0} that makes 2 tries, a total of 399 and a last
    // win of 400.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 3, 0, 0},
        {{500, 0, 0}, 2, 500, 500},
        {{200, 300, 0}, 1, 500, 300},
        {{200, 300, 700}, 0, 1200, 700},
        {{}, 0, 0, 0},
        {{400, -1, 0}, 2, 399, 400},
    };
    // The controller is made once and the record changes under it, so the getters must read the
    // current record each time. No spin has been answered, which is why getLastWin equals the
    // history's win.
    for (const auto& c : cases) {
        game.hold(wheelJson(c.history, false));
        EXPECT_EQ(controller->getRestTryCount(), c.tries);
        EXPECT_EQ(controller->getTotalWin(), c.total);
        EXPECT_EQ(controller->getLastHistoryWin(), c.lastHistoryWin);
        EXPECT_EQ(controller->getLastWin(), c.lastHistoryWin);
    }
    game.hold(wheelJson({0, 0, 0}, true, 1));
    EXPECT_TRUE(controller->isFirstSpin());
    EXPECT_TRUE(controller->isFreeSpin());
}

// A product equal to the pay id wins wherever it stands and whatever its name. Failing that, the
// last product with "wheel" in its id is taken. A free spin chooses none, even with a matching
// product.
TEST_F(WheelControllerTest, PriceOfAPaidSpinChoosesItsProduct) {
    struct Case {
        const char* name;
        bool free;
        std::optional<std::string> payId;
        std::vector<std::string> products;
        std::string price;
        std::optional<std::string> chosen;
    };
    const std::vector<Case> cases = {
        {"the last wheel product when none is the pay id",
         false,
         "nope",
         {"a.wheel", "coins", "b.wheel"},
         "$b.wheel",
         "b.wheel"},
        {"the pay id's product first", false, "a.wheel", {"a.wheel", "coins", "b.wheel"}, "$a.wheel", "a.wheel"},
        {"a pay id without wheel in its name", false, "spin", {"coins", "spin", "x.wheel"}, "$spin", "spin"},
        {"no wheel product", false, "nope", {"coins", "more"}, "", std::nullopt},
        {"no pay id", false, std::nullopt, {"x.wheel"}, "$x.wheel", "x.wheel"},
        {"a free spin has no price", true, "a.wheel", {"a.wheel"}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.hold(wheelJson({0, 0, 0}, c.free, 2, c.payId));
        // Clears the previous case's list, so the first price check really runs before any store
        // answer.
        store.products = std::nullopt;
        make();
        EXPECT_EQ(controller->getSpinPrice(), "") << "before the store answered";
        products(c.products);
        EXPECT_EQ(controller->getSpinPrice(), c.price);
        EXPECT_EQ(controller->getCurrentSpinPaymentName(), c.chosen);
        // The shop keeps the products it has received and would pass them to the next controller
        // at once. It is therefore rebuilt for each case, after the controller that points to it
        // is gone.
        controller.reset();
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    }
}

// The window is refreshed once products are known, whether they arrive after the controller was
// made or were already waiting in the shop.
TEST_F(WheelControllerTest, ProductsAtHandOrLaterRefreshTheWindow) {
    make();
    EXPECT_TRUE(window.calls.empty()) << "no products yet";
    EXPECT_FALSE(controller->hasProducts());
    store.products = std::nullopt;
    store.raise(app::PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_TRUE(window.calls.empty()) << "an absent list is ignored";
    controller.reset();
    make();
    products({"w1"});
    EXPECT_EQ(window.calls, std::vector<std::string>{"refresh 0"});
    EXPECT_TRUE(controller->hasProducts());
    // A new controller takes the shop's products at once.
    window.calls.clear();
    // No event is raised from here on, so the refresh can come only from products the shop has
    // kept.
    controller.reset();
    make();
    EXPECT_EQ(window.calls, std::vector<std::string>{"refresh 0"});
    EXPECT_TRUE(controller->hasProducts());
}

TEST_F(WheelControllerTest, AFreeSpinAsksTheServerAndHandsOnItsResultAndFreshRecord) {
    game.hold(wheelJson({0, 0, 0}, true));
    make();
    spin();
    ASSERT_EQ(game.spins.size(), 1u);
    EXPECT_TRUE(store.purchases.empty());
    // A usable reply sets off three things: the index goes to the first step, the lobby's record
    // is cleared, and a new record is requested. The second step waits for that request.
    game.answerSpin(
        {{"complete", true}, {"wheel", {{"wheel_data", json::array()}, {"wheel_id", 7}, {"coins_win", 700}}}});
    EXPECT_EQ(results, std::vector<int32_t>{7});
    EXPECT_EQ(game.clears, 1);
    // With the record cleared, this amount comes from the reply's coins_win.
    EXPECT_EQ(controller->getLastWin(), 700);
    EXPECT_EQ(game.gets, 1) << "the fresh record comes from the server";
    EXPECT_TRUE(records.empty());
    game.answerGet(wheelJson({700, 0, 0}, false, 3));
    EXPECT_EQ(records, std::vector<int32_t>{3});
    // Each step is used once.
    game.answerSpin({{"wheel", {{"wheel_data", json::array()}, {"wheel_id", 2}, {"coins_win", 50}}}});
    game.answerGet(wheelJson({700, 50, 0}, false, 4));
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(records.size(), 1u);
    // The last win holds whatever the history says until refresh.
    game.hold(wheelJson({100, 0, 0}, false));
    EXPECT_EQ(controller->getLastWin(), 50);
    controller->refresh();
    EXPECT_EQ(controller->getLastWin(), 100);
    EXPECT_TRUE(window.calls.empty());
}

// Two outcomes are told apart. A reply without usable wheel data stops the wheel with both flags
// set, while wheel data with a missing or impossible index is reported as a wheel error.
TEST_F(WheelControllerTest, SpinRepliesItCannotUseStopTheWheel) {
    struct Case {
        const char* name;
        json reply;
        const char* call;
    };
    // With ten sectors the valid indexes are 0 to 9, so 10 and -1 test both edges. An empty
    // wheel_data array is enough to count as present; it is the index that fails.
    const std::vector<Case> cases = {
        {"no reply", nullptr, "stop 11"},
        {"a boolean", true, "stop 11"},
        {"no wheel", {{"complete", true}}, "stop 11"},
        {"a boolean wheel", {{"wheel", true}}, "stop 11"},
        {"no wheel data", {{"wheel", {{"wheel_id", 3}, {"coins_win", 10}}}}, "stop 11"},
        // The wheel has no such sector: it stops, reloads and tells the player.
        {"index 10", {{"wheel", {{"wheel_data", json::array()}, {"wheel_id", 10}, {"coins_win", 10}}}}, "error"},
        {"index -1", {{"wheel", {{"wheel_data", json::array()}, {"wheel_id", -1}, {"coins_win", 10}}}}, "error"},
        {"index 12345", {{"wheel", {{"wheel_data", json::array()}, {"wheel_id", 12345}}}}, "error"},
        {"no index", {{"wheel", {{"wheel_data", json::array()}, {"coins_win", 10}}}}, "error"},
        {"an index that is no number", {{"wheel", {{"wheel_data", json::array()}, {"wheel_id", "x"}}}}, "error"},
    };
    game.hold(wheelJson({0, 0, 0}, true));
    make();
    // One controller takes all the replies in turn, so a refused reply must leave it able to spin
    // again. The coins in a refused reply must not show up as a win.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        spin();
        game.answerSpin(c.reply);
        EXPECT_EQ(window.calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(game.clears, 0);
        EXPECT_EQ(game.gets, 0);
        EXPECT_EQ(controller->getLastWin(), 0);
    }
}

// A paid spin takes two steps: getWheelResult sends the purchase to the store, and
// startAfterBuyProcess later sends the spin to the server. Sending both at once would give the
// spin before it was paid.
TEST_F(WheelControllerTest, APaidSpinIsBoughtFirstAndSpinsOnConfirmation) {
    game.hold(wheelJson({500, 0, 0}, false));
    make();
    spin();
    EXPECT_TRUE(store.purchases.empty()) << "no price chosen yet: nothing is sent";
    EXPECT_TRUE(game.spins.empty());
    products({"c1", "w1"});
    // Asking for the price also chooses the product, and the spin below buys that product.
    EXPECT_EQ(controller->getSpinPrice(), "$w1");
    spin();
    EXPECT_EQ(store.purchases, std::vector<std::string>{"w1"});
    EXPECT_TRUE(game.spins.empty());
    EXPECT_TRUE(shop->isViewBuyProcess()) << "the purchase belongs to the wheel window";
    // Plays the shop's confirmation by hand. The callbacks given to the spin before the purchase
    // must still be held at this point.
    controller->startAfterBuyProcess();
    ASSERT_EQ(game.spins.size(), 1u);
    game.answerSpin({{"wheel", {{"wheel_data", json::array()}, {"wheel_id", 0}, {"coins_win", 10}}}});
    // There is one result although spin was called twice: the attempt made before products were
    // known leaves no second callback behind.
    EXPECT_EQ(results, std::vector<int32_t>{0});
}

// Covers both gaps: first neither record nor shop, then a paid record without a shop to buy from.
// Neither may reach the server or the store.
TEST_F(WheelControllerTest, WithoutARecordOrShopNothingIsSent) {
    make(false);
    spin();
    EXPECT_TRUE(game.spins.empty());
    bool called = false;
    // The callback sets the flag only for an absent list, so this checks both that it runs at once
    // and what it receives.
    controller->getItemsInfo([&](const std::optional<std::vector<app::StoreProduct>>& p) { called = !p; });
    EXPECT_TRUE(called) << "without a shop the callback hears nothing at once";
    game.hold(wheelJson({0, 0}, false));
    spin();
    EXPECT_TRUE(game.spins.empty());
    EXPECT_TRUE(store.purchases.empty());
}

// The second argument forces a server request. Without it, a record the lobby holds is handed over
// during the call, and the server is asked only when there is none.
TEST_F(WheelControllerTest, RecordsFromTheLobbyOrTheServer) {
    make();
    int got = 0;
    controller->getWheelData([&](const app::WheelData&) { ++got; }, false);
    EXPECT_EQ(game.gets, 1) << "no record: asked of the server";
    game.answerGet(wheelJson({0}, true));
    EXPECT_EQ(got, 1);
    // The answer above left its record with the lobby, so this call needs no request and the count
    // stays at 1.
    controller->getWheelData([&](const app::WheelData&) { ++got; }, false);
    EXPECT_EQ(got, 2) << "the lobby's record at once";
    EXPECT_EQ(game.gets, 1);
    controller->getWheelData([&](const app::WheelData&) { ++got; }, true);
    EXPECT_EQ(game.gets, 2);
    // A controller gone before the answer hears nothing.
    controller.reset();
    // The forced request is still open when the controller goes. Its late answer must be dropped,
    // because the callback belongs to an owner that no longer exists.
    game.answerGet(wheelJson({0}, true));
    EXPECT_EQ(got, 2);
}

}  // namespace

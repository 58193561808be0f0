// The coin shop window on the generated resources: its rows for catalogues of several sizes,
// packs without store products, the bonus header and the sale countdown, the bare first
// showing, the layering of pictures and texts, and a purchase from a buy button.
#include "app/view/windows/ShopWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/ShopController.h"
#include "app/view/elements/buttons/BuyButton.h"
#include "app/view/windows/ShopItemView.h"
#include "runtime/display/TextField.h"
#include "tests/app/controller/ShopFakes.h"
#include "tests/app/windows/WindowsWorld.h"

namespace {

using nlohmann::json;
using shoptest::PurchaseEvent;

// A catalogue of n coin packs (ids p0, p1, ...) and one wheel spin.
json packs(int n, const std::vector<std::string>& saleKinds = {}) {
    json coins = json::array();
    for (int i = 0; i < n; ++i) {
        json item = {{"id", "p" + std::to_string(i)},
                     {"item_id", std::to_string(i)},
                     {"name", "Pack " + std::to_string(i)},
                     {"price", 0.99 + i},
                     {"type", "coins"},
                     {"coins_count", 1000 * (i + 1)},
                     {"bonus", 10 * i},
                     {"coins_total", 1000 * (i + 1) + 100 * i * (i + 1)}};
        if (static_cast<size_t>(i) < saleKinds.size() && !saleKinds[static_cast<size_t>(i)].empty())
            item["sale_type"] = saleKinds[static_cast<size_t>(i)];
        coins.push_back(item);
    }
    return {{"items", {{"coins", coins}, {"wheel", {{{"id", "w"}, {"price", 1.99}}}}}}};
}

class ShopWindowTest : public windowstest::WindowsTest {
protected:
    void SetUp() override {
        windowstest::WindowsTest::SetUp();
        shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    }
    void TearDown() override {
        manager.reset();
        window = nullptr;
        shop.reset();
        windowstest::WindowsTest::TearDown();
    }
    void catalogue(const json& c, int saleLeft = 0) {
        json withSale = c;
        if (saleLeft > 0) withSale["sale"] = {{"sale_left", saleLeft}};
        host.shop = shoptest::shopOf(withSale);
    }
    // Store products for these ids, as a details answer gives them.
    void products(const std::vector<std::string>& ids) {
        std::vector<app::StoreProduct> list;
        for (const auto& id : ids) list.push_back({id, "$" + id, "1", "USD"});
        store.products = list;
        store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    }
    // Through the windows manager, as the lobby opens it.
    void open() {
        manager->createShopWindow(*shop);
        settle();
        window = dynamic_cast<app::ShopWindow*>(manager->getTopWindow());
        ASSERT_NE(window, nullptr);
    }
    bool isOpen() const {
        const auto names = classNames();
        return std::find(names.begin(), names.end(), "ShopWindow") != names.end();
    }
    void close() {
        window->closeWindow();
        window = nullptr;
        frame();
    }
    std::vector<std::string> rowIds() const {
        std::vector<std::string> out;
        for (const auto& r : window->getRows()) out.push_back(r ? r->getBuyButton()->getBuyId() : "-");
        return out;
    }
    std::vector<std::string> actions() const { return analytics->eventActions(); }

    shoptest::FakeHost host;
    shoptest::FakeStore store;
    std::unique_ptr<app::ShopController> shop;
    app::ShopWindow* window = nullptr;
};

TEST_F(ShopWindowTest, RowsForTheCatalogue) {
    struct Case {
        const char* name;
        int packs;
        std::vector<std::string> products;
        bool offers;
        std::vector<std::string> rows;
        double shift;
    };
    const std::vector<Case> cases = {
        {"six packs with products", 6, {"p0", "p1", "p2", "p3", "p4", "p5"}, false, {"p0", "p1", "p2", "p3"}, 45},
        {"two packs and offers", 2, {"p0", "p1"}, true, {"p0", "p1", "-", "-"}, 116},
        {"two packs without offers", 2, {"p0", "p1"}, false, {"p0", "p1", "-", "-"}, 116 + 45},
        {"the second pack has no product", 4, {"p0", "p2", "p3"}, true, {"p0", "-", "p2", "p3"}, 0},
        {"no products at all", 3, {}, true, {"-", "-", "-", "-"}, 58},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        catalogue(packs(c.packs));
        host.offers = c.offers;
        host.offerCoins = 500;
        products(c.products);
        open();
        EXPECT_TRUE(window->isFilled());
        EXPECT_FALSE(window->isBackgroundCreated());
        EXPECT_EQ(rowIds(), c.rows);
        EXPECT_DOUBLE_EQ(window->getShift(), c.shift);
        EXPECT_EQ(window->getOfferButton() != nullptr, c.offers);
        if (c.offers) {
            EXPECT_EQ(window->getOfferButton()->label(), "Get FREE 500 credits for watching video!");
        }
        for (const auto& row : window->getRows()) {
            if (!row) continue;
            const std::string id = row->getBuyButton()->getBuyId();
            EXPECT_EQ(row->getBuyButton()->label(), "$" + id);  // the store's price
            const int i = row->getIndex();
            EXPECT_EQ(row->getCoinsText()->text(), std::to_string(1000 * (i + 1)));
            EXPECT_EQ(row->getBonusText()->text(), "+" + std::to_string(10 * i) + "%");
            EXPECT_EQ(row->getTotalText()->text(), "= " + std::to_string(1000 * (i + 1) + 100 * i * (i + 1)));
            EXPECT_DOUBLE_EQ(row->getCoinsText()->y(), app::ShopWindow::ROWS_TOP + c.shift + i * 116.0);
        }
        close();
    }
}

TEST_F(ShopWindowTest, SaleHeaderBadgesAndCountdown) {
    struct Case {
        const char* name;
        std::vector<std::string> sales;
        int saleLeft;
        bool header;
        bool saleText;
    };
    const std::vector<Case> cases = {
        {"no sale", {}, 0, true, false},
        {"first pack on a bonus sale", {"bonus", "", "tier"}, 3600, false, true},
        {"a later pack on a bonus sale", {"", "bonus"}, 3600, true, true},
        {"a price sale", {"tier"}, 90000, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->sent.clear();
        catalogue(packs(3, c.sales), c.saleLeft);
        products({"p0", "p1", "p2"});
        open();
        EXPECT_EQ(window->getHeader() != nullptr, c.header);
        EXPECT_EQ(window->getSaleText() != nullptr, c.saleText);
        EXPECT_EQ(window->isSale(), c.saleLeft > 0);
        std::vector<std::string> opened = {"open_shop"};
        if (c.saleLeft > 0) opened.push_back("open_sale_shop");
        EXPECT_EQ(actions(), opened);
        for (size_t i = 0; i < 3; ++i) {
            const auto& row = window->getRows()[i];
            const std::string kind = i < c.sales.size() ? c.sales[i] : "";
            EXPECT_EQ(row->getSaleBadge() != nullptr, !kind.empty()) << i;
            EXPECT_EQ(row->getBuyButton()->isSale(), !kind.empty()) << i;
            if (kind == "bonus") {
                EXPECT_GT(row->getSaleBadge()->x(), row->getBonusTab()->x());
            } else if (kind == "tier") {
                EXPECT_GT(row->getSaleBadge()->x(), row->getBuyButton()->x());
            }
        }
        if (c.saleText) {
            EXPECT_EQ(window->getSaleText()->text(), "Sale!\n" + app::ShopController::timeToString(c.saleLeft));
            host.shop->saleTimeLeft = c.saleLeft - 61;
            rt::Event tick("timer");
            window->onTimer(tick);
            EXPECT_EQ(window->getSaleText()->text(), "Sale!\n" + app::ShopController::timeToString(c.saleLeft - 61));
        } else {
            // A sale that starts while the window is open shows no countdown in it.
            host.shop->saleTimeLeft = 500;
            rt::Event tick("timer");
            window->onTimer(tick);
            EXPECT_EQ(window->getSaleText(), nullptr);
        }
        close();
    }
}

TEST_F(ShopWindowTest, BareUntilTheDetailsArriveThenFilledInPlace) {
    catalogue(packs(4));
    open();
    EXPECT_TRUE(window->isBackgroundCreated());
    EXPECT_FALSE(window->isFilled());
    EXPECT_EQ(window->getWindowClip()->numChildren(), 2);  // background and cross
    ASSERT_EQ(store.detailRequests.size(), 1u);
    const double y = window->getWindowClip()->y();
    EXPECT_DOUBLE_EQ(y, window->getCenterY());
    store.products = std::vector<app::StoreProduct>{{"p0", "$1"}, {"p1", "$2"}, {"p2", "$3"}, {"p3", "$4"}};
    store.raise(PurchaseEvent::PRODUCT_DETAILS_LOADED);
    EXPECT_TRUE(window->isFilled());
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"p0", "p1", "p2", "p3"}));
    frame();
    EXPECT_DOUBLE_EQ(window->getWindowClip()->y(), y);  // no second slide-in
    EXPECT_GT(window->getWindowClip()->numChildren(), 2);
    EXPECT_EQ(window->getWindowClip()->getChildAt(0)->name(), "background");

    // A catalogue that never gets details keeps the window bare, and it can still be closed.
    close();
    json noWheel = packs(2);
    noWheel["items"]["wheel"] = json::array();
    catalogue(noWheel);
    shop = std::make_unique<app::ShopController>(host, view, &store, nullptr, clock);
    open();
    EXPECT_FALSE(window->isFilled());
    tapPart("cross");
    EXPECT_FALSE(isOpen());
}

TEST_F(ShopWindowTest, PicturesUnderTextsAndTextsGroupedByFont) {
    catalogue(packs(4, {"tier", "bonus"}), 100);
    host.offers = true;
    products({"p0", "p1", "p2", "p3"});
    open();
    bool seenText = false;
    std::string lastFont;
    for (const auto& child : window->getWindowClip()->children()) {
        const auto* text = dynamic_cast<const rt::TextField*>(child.get());
        if (text == nullptr) {
            EXPECT_FALSE(seenText) << child->name() << " is a picture above a text";
            continue;
        }
        seenText = true;
        std::string font = text->fontName();
        std::transform(font.begin(), font.end(), font.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        EXPECT_LE(lastFont, font) << child->name();
        lastFont = font;
    }
    EXPECT_TRUE(seenText);
}

TEST_F(ShopWindowTest, BuyingFromAButtonStartsThePurchaseAndAConfirmationClosesTheWindow) {
    catalogue(packs(2, {"", "tier"}), 100);
    host.offers = true;
    products({"p0", "p1"});
    open();
    analytics->sent.clear();
    tapPart("buy_1");
    EXPECT_EQ(actions(), (std::vector<std::string>{"buy_btn_click_in_shop", "buy_sale_btn_click_in_shop"}));
    EXPECT_EQ(store.purchases, (std::vector<std::string>{"p1"}));
    EXPECT_TRUE(view.has("showSynchronizationWindow PURCHASE"));

    // A cancel leaves it open; the next purchase is confirmed and closes it.
    store.raise(PurchaseEvent::PURCHASE_CANCELLED);
    EXPECT_TRUE(isOpen());
    tapPart("buy_0");
    EXPECT_EQ(store.purchases.back(), "p0");
    store.raise(PurchaseEvent::PURCHASE_SUCCEEDED, shoptest::receiptOf("p0", "A"));
    ASSERT_EQ(host.sent.size(), 1u);
    host.reply(0, R"({"complete":true,"user":{}})");
    EXPECT_EQ(host.successes, 1);
    EXPECT_FALSE(isOpen());
    ASSERT_NE(shop->getLastShopItem(), nullptr);
    EXPECT_EQ(shop->getLastShopItem()->getCoinsTotal(), 1000u);

    // The offer button asks for the shop's video.
    products({"p0", "p1"});
    open();
    tapPart("offer");
    EXPECT_EQ(host.offerVideos, 1);
    tapPart("cross");
    EXPECT_FALSE(isOpen());
}

}  // namespace

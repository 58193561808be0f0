// A coin pack bought through the running client against the dev server and its billing
// sandbox: the top panel's shop button and the pack's buy button tapped through the automation
// channel, the credit raised once by the pack's coins over the app socket, the queue empty, and
// the same receipt sent again crediting nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/controller/ShopController.h"
#include "app/view/elements/buttons/BuyButton.h"
#include "app/view/windows/ShopItemView.h"
#include "app/view/windows/ShopWindow.h"
#include "runtime/services/BillingService.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

// Takes a shop purchase to two ends, completed and cancelled. withSandbox puts in a billing
// service that talks to the dev server, and its options must be given when the client starts;
// shopWindow then finds the open shop among the client's windows. Each test notes the credit
// before buying, then compares it with what the client shows afterwards and checks how many
// payments reached the server.
class ShopPurchaseClientTest : public LobbyClientTest {
protected:
    app::Velmorin::Options withSandbox() {
        app::Velmorin::Options o = options();
        o.billing = std::make_shared<rt::DesktopBillingService>(&loop, server->billingBaseUrl(), servertest::kVendor);
        return o;
    }
    app::ShopWindow* shopWindow() {
        for (app::AbstractWindow* w : windows().windows())
            if (auto* s = dynamic_cast<app::ShopWindow*>(w)) return s;
        return nullptr;
    }
};

TEST_F(ShopPurchaseClientTest, APackBoughtInTheShopWindowRaisesTheCreditOnce) {
    startClientWith(withSandbox());
    ASSERT_TRUE(loggedIn());
    closeAllWindows();
    // Dereferenced here, so the credit must already be known, hence the login first; later lines
    // compare the optional itself, where an unset credit equals no number.
    const int64_t before = *view().credit();
    const std::string userId = controller().getUserId();

    const auto shopButton = pathOf("shopButton");
    ASSERT_TRUE(shopButton.has_value());
    ASSERT_EQ(tap(*shopButton)["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        app::ShopWindow* w = shopWindow();
        // Being open is not enough: the rows are read below, so the wait also covers the window
        // being filled.
        return w != nullptr && w->isFilled();
    }));
    frames(40);  // slid in
    app::ShopWindow* w = shopWindow();
    ASSERT_EQ(w->getRows().size(), 4u);
    for (const auto& row : w->getRows()) ASSERT_NE(row, nullptr);
    EXPECT_EQ(w->getRows()[1]->getBuyButton()->label(), "$4.99");

    // Rows count from 0: buy_1 belongs to the row whose label was just checked as $4.99.
    const json bought = tap("MainPanelView/WindowsManager/ShopWindow/buy_1");
    ASSERT_EQ(bought["ok"], true) << bought.dump();
    ASSERT_TRUE(pump([&] {
        frames(1);
        return view().credit() == before + 36000 && !isOpen("ShopWindow");
    }));
    EXPECT_TRUE(isOpen("InfoWindow"));
    EXPECT_TRUE(app::ShopController::queueOf(userId).empty());
    EXPECT_EQ(server->user(userId)->credit, before + 36000);
    // Asserted rather than expected, because the next line takes element 0.
    ASSERT_EQ(server->count("payment"), 1u);
    const auto arrival = server->httpArrivals("payment")[0];
    EXPECT_FALSE(arrival.has("retry"));

    // The same receipt once more: confirmed, not credited again.
    const json receipts = json::parse(arrival.field("receipts"));
    std::optional<rt::Value> replay;
    // The failure callback does nothing, so a failed request leaves replay empty and shows up as
    // the pump below not succeeding.
    controller().sendPurchase(
        receipts[0].get<std::string>(), [&](const rt::Value& reply) { replay = reply; }, [] {}, true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        return replay.has_value();
    }));
    EXPECT_TRUE(replay->get("complete").asBool());
    EXPECT_TRUE(replay->get("user").isMap());
    // Extra frames give a late credit change time to arrive; without them a second crediting could
    // be missed.
    frames(30);
    EXPECT_EQ(view().credit(), before + 36000);
    EXPECT_EQ(server->user(userId)->credit, before + 36000);
}

TEST_F(ShopPurchaseClientTest, ACancelledPurchaseLeavesTheShopOpenAndTheCreditAsItWas) {
    startClientWith(withSandbox());
    ASSERT_TRUE(loggedIn());
    closeAllWindows();
    const int64_t before = *view().credit();
    // Scripted before the buy tap, so that the purchase meets the cancel.
    server->billing().script({devserver::BillingSandbox::Outcome::Cancel, ""});
    ASSERT_EQ(tap(*pathOf("shopButton"))["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        return shopWindow() != nullptr && shopWindow()->isFilled();
    }));
    frames(40);
    ASSERT_EQ(tap("MainPanelView/WindowsManager/ShopWindow/buy_0")["ok"], true);
    ASSERT_TRUE(pump([&] {
        frames(1);
        // Both must be over before the checks: the purchase flag down and the synchronization
        // window gone.
        return !controller().getShopController()->isStartPurchase() && !isOpen("SynchronizationWindow");
    }));
    EXPECT_TRUE(isOpen("ShopWindow"));
    EXPECT_FALSE(isOpen("InfoWindow"));
    EXPECT_EQ(server->count("payment"), 0u);
    EXPECT_EQ(view().credit(), before);
}

}  // namespace
}  // namespace lobbyclient

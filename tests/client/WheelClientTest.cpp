// The wheel of bonuses through the running client against the dev server: the menu's wheel
// button and the window's start button tapped through the automation channel; a free spin that
// slows onto the sector the server drew and raises the credit by its prize once, then a paid
// spin bought through the billing sandbox that does the same.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "app/controller/WheelController.h"
#include "app/view/windows/WheelClip.h"
#include "app/view/windows/WheelWindow.h"
#include "runtime/services/BillingService.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using nlohmann::json;

class WheelClientTest : public LobbyClientTest {
protected:
    void SetUp() override {
        LobbyClientTest::SetUp();
        app::WheelWindow::currentStopWheelIndex = 0;
    }
    app::Velmorin::Options withSandbox() {
        app::Velmorin::Options o = options();
        o.billing = std::make_shared<rt::DesktopBillingService>(&loop, server->billingBaseUrl(), servertest::kVendor);
        return o;
    }
    app::WheelWindow* wheelWindow() {
        for (app::AbstractWindow* w : windows().windows())
            if (auto* s = dynamic_cast<app::WheelWindow*>(w)) return s;
        return nullptr;
    }
    void openFromTheMenu() {
        const auto button = pathOf("wheelButton");
        ASSERT_TRUE(button.has_value());
        ASSERT_EQ(tap(*button)["ok"], true);
        frames(45);
        ASSERT_NE(wheelWindow(), nullptr);
    }
    // Taps start, waits for the spin's reply and the wheel's stop; true when it stopped.
    bool spinOnce(size_t spinsBefore) {
        const json tapped = tap("MainPanelView/WindowsManager/WheelWindow/start");
        EXPECT_EQ(tapped["ok"], true) << tapped.dump();
        if (!pump([&] {
                frames(1);
                return server->count("wheel_data_spin") == spinsBefore + 1;
            }))
            return false;
        for (int i = 0; i < 60 * 20; ++i) {
            frames(1);
            app::WheelWindow* w = wheelWindow();
            if (w && w->getWheel().getStateRotation() == app::StateRotation::DONE && !w->isBuying()) return true;
        }
        return false;
    }
};

TEST_F(WheelClientTest, AFreeThenAPaidSpinEndAtTheServersSectorsAndCreditTheirPrizesOnce) {
    startClientWith(withSandbox());
    ASSERT_TRUE(loggedIn());
    closeAllWindows();
    const std::string userId = controller().getUserId();
    openFromTheMenu();
    EXPECT_EQ(command({{"cmd", "tree"}})["ok"], true);

    struct Step {
        const char* name;
        bool paid;
    };
    int32_t lastStop = 0;
    for (const Step& step : {Step{"free", false}, Step{"paid", true}}) {
        SCOPED_TRACE(step.name);
        const int64_t before = *view().credit();
        const size_t spins = server->count("wheel_data_spin");
        const size_t payments = server->count("payment");
        ASSERT_TRUE(spinOnce(spins));
        const auto user = server->user(userId);
        ASSERT_TRUE(user.has_value());
        ASSERT_FALSE(user->wheelLog.empty());
        const auto& drawn = user->wheelLog.back();
        EXPECT_EQ(drawn.paid, step.paid);
        EXPECT_EQ(server->count("payment"), payments + (step.paid ? 1 : 0)) << "a paid spin is bought first";
        const int32_t sector = app::WheelController::convertServerIndexToCurrentIndex(drawn.sector, lastStop, 10);
        app::WheelWindow* w = wheelWindow();
        ASSERT_NE(w, nullptr);
        // The won sector rests at the pointer, its label showing the prize.
        EXPECT_NEAR(
            std::remainder(w->getWheel().rotation() - app::WheelClip::index2rotation(sector), 2 * std::numbers::pi), 0,
            1e-12);
        EXPECT_EQ(w->getWheel().getValueViews()[static_cast<size_t>(sector)]->shownValue(),
                  std::to_string(drawn.coins).substr(0, 5));
        EXPECT_EQ(app::WheelWindow::currentStopWheelIndex, sector);
        ASSERT_TRUE(pump([&] {
            frames(1);
            return view().credit() == before + drawn.coins;
        }));
        frames(120);
        EXPECT_EQ(view().credit(), before + drawn.coins) << "credited once";
        EXPECT_EQ(user->credit, before + drawn.coins);
        const auto winText =
            std::dynamic_pointer_cast<rt::TextField>(w->getWindowClip()->getChildByPath("winPanel/value"));
        ASSERT_NE(winText, nullptr);
        EXPECT_EQ(winText->text(), std::to_string(drawn.coins));
        lastStop = sector;
        // The prizes' announcement runs to its end before the next spin.
        for (int i = 0; i < 60 * 15 && !w->isDataRefreshed(); ++i) frames(1);
        ASSERT_TRUE(w->isDataRefreshed());
    }
    EXPECT_FALSE(isOpen("InfoWindow")) << "no error and no purchase message on the way";
}

}  // namespace
}  // namespace lobbyclient

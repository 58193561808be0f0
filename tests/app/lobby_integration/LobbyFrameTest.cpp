// The root view's frame on the running client: the slot clip under windows, keep-awake.
#include <gtest/gtest.h>

#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "tests/app/lobby_integration/LobbyClientWorld.h"

namespace lobbyclient {
namespace {

using Idle = rt::Application::IdleMode;

// Drives the running client through pulse.tick() and watches two results of the root view's frame:
// whether the slot is visible and which idle mode the application reports. Both tests log in,
// close the start windows, put game 12 on the host and wait in machineRuns() before looking. After
// a window opens or the list returns, one more tick comes before the check, as the frame carries
// the change over.
class LobbyFrameTest : public LobbyClientTest {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) pulse.tick();
    }
    void closeWindows() {
        // The cap of 20 back presses ends the loop even if a window stays open.
        for (int i = 0; i < 20 && windows().isViewWindows(); ++i) windows().doBackButtonRules();
        frames(1);
    }
    bool machineRuns() {
        return pump([&] {
            pulse.tick();
            const nlohmann::json s = state();
            // The slot entry can be null, so that test must come before the credit is read; a
            // credit of 0 counts as not running yet.
            return !s["slot"].is_null() && s["slot"]["credit"].get<int64_t>() > 0;
        });
    }
};

TEST_F(LobbyFrameTest, TheSlotShowsOnlyWhileNoWindowIsOpen) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeWindows();
    EXPECT_FALSE(host()->visible());  // the list
    host()->setGameWithId(12);
    ASSERT_TRUE(machineRuns());
    EXPECT_TRUE(host()->visible());
    windows().createInfoWindow(app::InfoWindowType::MAIL_FAIL, view());
    ASSERT_TRUE(windows().isViewWindows());
    frames(1);
    EXPECT_FALSE(host()->visible());
    closeWindows();
    EXPECT_TRUE(host()->visible());
    view().goToMainMenu();
    frames(1);
    EXPECT_FALSE(host()->visible());
}

TEST_F(LobbyFrameTest, AutoplayKeepsTheDeviceAwakeUntilTheListOrTheBackground) {
    startClient();
    ASSERT_TRUE(loggedIn());
    closeWindows();
    host()->setGameWithId(12);
    ASSERT_TRUE(machineRuns());
    EXPECT_EQ(application.systemIdleMode(), Idle::Normal);
    ASSERT_NE(host()->getButtons(), nullptr);
    host()->getButtons()->enable(app::QuibloButtons::AUTOPLAY);
    host()->setAutoPlay(true);
    ASSERT_TRUE(host()->isAutoPlay());
    frames(1);
    EXPECT_EQ(application.systemIdleMode(), Idle::KeepAwake);
    // Back to the list: normal again, whatever the machine was doing.
    view().goToMainMenu();
    frames(1);
    EXPECT_EQ(application.systemIdleMode(), Idle::Normal);
    // Awake in a slot, then to the background: normal at once.
    host()->setGameWithId(12);
    ASSERT_TRUE(machineRuns());
    host()->getButtons()->enable(app::QuibloButtons::AUTOPLAY);
    host()->setAutoPlay(true);
    frames(1);
    ASSERT_EQ(application.systemIdleMode(), Idle::KeepAwake);
    // No frame is ticked between this call and the checks, so the idle mode and autoplay have to
    // change inside deactivate() itself.
    application.deactivate();
    EXPECT_EQ(application.systemIdleMode(), Idle::Normal);
    EXPECT_FALSE(host()->isAutoPlay());
}

}  // namespace
}  // namespace lobbyclient

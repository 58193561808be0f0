#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/GameController.h"
#include "app/view/MainPanelView.h"
#include "app/view/Preloader.h"
#include "app/view/Velmorin.h"
#include "app/view/windows/AbstractWindow.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "client/LobbyAutomation.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/core/Application.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/Stage.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"
#include "tests/app/server/ServerTestHarness.h"
#include "tests/support/RecordingAnalyticsService.h"
#include "tests/support/RecordingBillingService.h"
#include "tests/support/RecordingClipboard.h"

namespace lobbyclient {

std::filesystem::path artDir();

// The client as tolvane builds it, the loading object first and through it the application
// object, against the dev server on loopback, with the automation commands. Frames come only
// from pulse.tick().
class LobbyClientTest : public servertest::ServerTest {
protected:
    rt::Application application{loop};
    rt::FramePulse pulse{loop};
    rt::Stage stage{pulse};
    bool quitAsked = false;
    std::shared_ptr<testsupport::RecordingAnalyticsService> analytics =
        std::make_shared<testsupport::RecordingAnalyticsService>();

    // Settings a test adds to those of settings(), before startClient().
    std::vector<std::pair<std::string, std::string>> extraSettings;
    std::unique_ptr<app::Preloader> loadingObject;
    // Made by the loading object at the first frame; owned by it.
    app::Velmorin* client = nullptr;
    std::unique_ptr<client::LobbyAutomation> automation;
    std::unique_ptr<rt::AutomationChannel> channel;

    void TearDown() override;

    // A purchase key for these tests only.
    static constexpr const char* kPurchaseKey = "TestPurchaseKey0123456789abcdefg";

    rt::Settings settings() const;
    // Where "snapshot" writes in these tests.
    std::filesystem::path snapshotDir() const;
    // A snapshot under that name; an earlier run's picture of the name is replaced.
    nlohmann::json snapshotAs(const std::string& name);

    rt::DeviceInfo device() const;

    // The art, the device and recording services of these tests.
    app::Velmorin::Options options() const;

    app::Velmorin::Backend headless();
    void startClient();
    void startClientWith(app::Velmorin::Options o);
    void startClientWith(app::Velmorin::Options o, app::Velmorin::Backend backend);
    // The automation commands on the client made.
    void attachAutomation();

    void shutDown();

    app::MainPanelView& view();
    app::GameController& controller();
    app::WindowsManager& windows();
    // Shown windows of that class.
    size_t count(const std::string& className);
    bool isOpen(const std::string& className);
    app::AndroidZantrovaApi* host();
    // The GPU context is lost (false) or made again (true).
    void setContextValid(bool valid);

    nlohmann::json command(const nlohmann::json& request);
    nlohmann::json state();
    nlohmann::json tap(const std::string& path);
    // The path of the first node of that name in the GPU layer, names joined by "/".
    std::optional<std::string> pathOf(const std::string& name);
    // n frames of the clock (the pulse, the tweens and the scrolls move with it).
    void frames(int n);
    // The back key's way for every window that takes it, 100 ms apart.
    void closeAllWindows();
    // The shown windows by class name, bottom up.
    std::vector<std::string> openWindows();
    // The path of the first shown node of that name in the GPU tree.
    static std::string find(const nlohmann::json& node, const std::string& name, const std::string& at);
    bool loggedIn();
};

}  // namespace lobbyclient

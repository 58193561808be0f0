#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/controller/GameController.h"
#include "app/controller/MinimalWindowsManager.h"
#include "app/slots/frame/GameShell.h"
#include "app/slots/machines/ot/ot.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/SlotArt.h"
#include "client/HeadlessLobbyView.h"
#include "client/LobbyAutomation.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/Application.h"
#include "runtime/core/FramePulse.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"
#include "runtime/sound/SoundMixer.h"
#include "tests/app/server/ServerTestHarness.h"

namespace lobbyclient {

inline std::filesystem::path artDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) return std::filesystem::path(src) / "assets/art";
    return TOLVANE_ART_DIR;
}

// The headless client's lobby as tolvane builds it, against the dev server on loopback: the
// view, the controller, the slot host with the built-in machines on the controller's math
// socket, the windows manager and the automation commands.
class LobbyClientTest : public servertest::ServerTest {
protected:
    rt::Application application{loop};
    rt::FramePulse pulse{loop};
    rt::SoundMixer mixer;
    rt::ClipLibrary library{&mixer};
    bool contextValid = true;
    bool quitAsked = false;

    std::unique_ptr<client::HeadlessLobbyView> view;
    std::unique_ptr<app::GameController> controller;
    std::unique_ptr<app::AndroidZantrovaApi> host;
    std::unique_ptr<app::MinimalWindowsManager> windows;
    std::unique_ptr<client::LobbyAutomation> automation;
    std::unique_ptr<rt::AutomationChannel> channel;

    void SetUp() override {
        servertest::ServerTest::SetUp();
        std::vector<std::string> artErrors;
        ASSERT_TRUE(app::SlotArt::load(library, artDir(), &artErrors)) << (artErrors.empty() ? "" : artErrors.front());
    }
    void TearDown() override {
        shutDown();
        servertest::ServerTest::TearDown();
    }

    static rt::DeviceInfo device() {
        rt::Settings settings;
        settings.set("device.device_id", servertest::kVendor);
        rt::DeviceInfo::Sources sources = rt::DeviceInfo::Sources::system();
        sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
        return rt::DeviceInfo::read(settings, sources);
    }

    // The client's start, in its order.
    void startClient() {
        view = std::make_unique<client::HeadlessLobbyView>(loop);
        app::GameController::Services s;
        s.loop = &loop;
        s.device = device();
        s.isValid3DContext = [this] { return contextValid; };
        s.serverAddress = server->restBaseUrl();
        s.application = &application;
        controller = std::make_unique<app::GameController>(*view, std::move(s));
        view->setController(controller.get());
        host = std::make_unique<app::AndroidZantrovaApi>(app::SlotContext{loop, pulse, library, &mixer, &application, nullptr},
                                                         [] {}, &controller->getMathSocket(), view.get());
        host->registerGame(app::QuibloInterface::Ostravin, &app::ot::make);
        host->addedToStage();
        view->setSlotHost(host.get());
        windows = std::make_unique<app::MinimalWindowsManager>(*view, *controller, &loop, [this] { return contextValid; });
        view->setWindowsManager(windows.get());
        view->followApplication(application, [this] { return contextValid; });
        automation = std::make_unique<client::LobbyAutomation>(client::LobbyAutomation::Parts{
            *controller, *view, *windows, application, host.get(),
            [this]() -> const app::GameShell* { return host ? dynamic_cast<const app::GameShell*>(host->game()) : nullptr; },
            [this] { quitAsked = true; }});
        channel = std::make_unique<rt::AutomationChannel>(loop);
        automation->registerCommands(*channel);
    }

    // The client's end, in its order.
    void shutDown() {
        channel.reset();
        automation.reset();
        if (view) {
            view->setWindowsManager(nullptr);
            view->setSlotHost(nullptr);
        }
        windows.reset();
        host.reset();
        if (controller) controller->stop();
        controller.reset();
        view.reset();
    }

    nlohmann::json command(const nlohmann::json& request) {
        return nlohmann::json::parse(channel->handleLine(request.dump()));
    }
    nlohmann::json state() { return command({{"cmd", "state"}}); }
    bool loggedIn() { return pump([&] { return controller->isInitUser() && view->credit().has_value(); }); }
};

}  // namespace lobbyclient

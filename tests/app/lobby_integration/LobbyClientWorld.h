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

inline std::filesystem::path artDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) return std::filesystem::path(src) / "assets/art";
    return TOLVANE_ART_DIR;
}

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

    void TearDown() override {
        shutDown();
        servertest::ServerTest::TearDown();
    }

    // A purchase key for these tests only.
    static constexpr const char* kPurchaseKey = "TestPurchaseKey0123456789abcdefg";

    rt::Settings settings() const {
        rt::Settings s;
        s.set("server.rest_base_url", server->restBaseUrl());
        s.set("server.payment_base_url", server->paymentBaseUrl());
        s.set("server.vendor_secret", servertest::kSecret);
        s.set("billing.sandbox_url", server->billingBaseUrl());
        s.set("billing.purchase_key", kPurchaseKey);
        s.set("game_services.sandbox_url", server->gameServicesBaseUrl());
        s.set("storage_dir", storage.string());
        s.set("device.device_id", servertest::kVendor);
        // Pictures a person wants to look at go where they asked.
        if (const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR")) s.set("automation.snapshot_dir", dir);
        for (const auto& [key, value] : extraSettings) s.set(key, value);
        return s;
    }
    // Where "snapshot" writes in these tests.
    std::filesystem::path snapshotDir() const { return client::LobbyAutomation::snapshotDirectory(settings()); }
    // A snapshot under that name; an earlier run's picture of the name is replaced.
    nlohmann::json snapshotAs(const std::string& name) {
        std::error_code ec;
        std::filesystem::remove(snapshotDir() / name, ec);
        return command({{"cmd", "snapshot"}, {"path", name}});
    }

    rt::DeviceInfo device() const {
        rt::DeviceInfo::Sources sources = rt::DeviceInfo::Sources::system();
        sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
        return rt::DeviceInfo::read(settings(), sources);
    }

    // The art, the device and recording services of these tests.
    app::Velmorin::Options options() const {
        app::Velmorin::Options o;
        o.artDir = artDir();
        o.device = device();
        o.analytics = analytics;
        o.billing = std::make_shared<testsupport::RecordingBillingService>();
        o.clipboard = std::make_shared<testsupport::RecordingClipboard>();
        return o;
    }

    app::Velmorin::Backend headless() { return {loop, application, pulse, stage, nullptr, 0}; }
    void startClient() { startClientWith(options(), headless()); }
    void startClientWith(app::Velmorin::Options o) { startClientWith(std::move(o), headless()); }
    void startClientWith(app::Velmorin::Options o, app::Velmorin::Backend backend) {
        loadingObject = std::make_unique<app::Preloader>(backend, settings(), std::move(o));
        // The first frame finds the content loaded and makes the application object.
        pulse.tick();
        client = loadingObject->application();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->hasSlotArt());
        attachAutomation();
    }
    // The automation commands on the client made.
    void attachAutomation() {
        automation = std::make_unique<client::LobbyAutomation>(
            *client, [this] { quitAsked = true; }, snapshotDir());
        channel = std::make_unique<rt::AutomationChannel>(loop);
        automation->registerCommands(*channel);
    }

    void shutDown() {
        channel.reset();
        automation.reset();
        client = nullptr;
        loadingObject.reset();
    }

    app::MainPanelView& view() { return client->rootView(); }
    app::GameController& controller() { return view().controller(); }
    app::WindowsManager& windows() { return *view().windowsManager(); }
    // Shown windows of that class.
    size_t count(const std::string& className) {
        size_t n = 0;
        for (const app::AbstractWindow* w : windows().windows()) n += className == w->getClassName() ? 1u : 0u;
        return n;
    }
    bool isOpen(const std::string& className) { return count(className) > 0; }
    app::AndroidZantrovaApi* host() { return view().androidSlotHost(); }
    // The GPU context is lost (false) or made again (true).
    void setContextValid(bool valid) {
        if (valid) client->gpu().context().create();
        else client->gpu().context().lose();
    }

    nlohmann::json command(const nlohmann::json& request) {
        return nlohmann::json::parse(channel->handleLine(request.dump()));
    }
    nlohmann::json state() { return command({{"cmd", "state"}}); }
    nlohmann::json tap(const std::string& path) { return command({{"cmd", "tap"}, {"path", path}}); }
    // The path of the first node of that name in the GPU layer, names joined by "/".
    std::optional<std::string> pathOf(const std::string& name) {
        const nlohmann::json tree = command({{"cmd", "tree"}, {"layer", "gpu"}})["tree"];
        std::optional<std::string> found;
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                                  const std::string& path) {
            if (found) return;
            if (node["name"] == name) {
                found = path;
                return;
            }
            if (!node.contains("children")) return;
            for (size_t i = 0; i < node["children"].size(); ++i) {
                const nlohmann::json& c = node["children"][i];
                const std::string own = c["name"].is_string() && !c["name"].get<std::string>().empty()
                                            ? c["name"].get<std::string>()
                                            : "#" + std::to_string(i);
                walk(c, path + "/" + own);
            }
        };
        for (size_t i = 0; i < tree["children"].size() && !found; ++i) {
            const nlohmann::json& c = tree["children"][i];
            walk(c, c["name"].get<std::string>());
        }
        return found;
    }
    // n frames of the clock (the pulse, the tweens and the scrolls move with it).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(1000.0 / 60.0);
            pulse.tick();
        }
    }
    // The back key's way for every window that takes it, 100 ms apart.
    void closeAllWindows() {
        for (int i = 0; i < 30 && windows().isViewWindows(); ++i) {
            windows().doBackButtonRules();
            loop.advance(100);
        }
        ASSERT_FALSE(windows().isViewWindows());
    }
    // The shown windows by class name, bottom up.
    std::vector<std::string> openWindows() {
        std::vector<std::string> out;
        for (const app::AbstractWindow* w : windows().windows()) out.emplace_back(w->getClassName());
        return out;
    }
    // The path of the first shown node of that name in the GPU tree.
    static std::string find(const nlohmann::json& node, const std::string& name, const std::string& at) {
        const std::string here = at.empty() ? node.value("name", "#") : at;
        if (node.value("name", "") == name && node.value("visible", false)) return here;
        if (!node.value("visible", true)) return {};
        const nlohmann::json& children = node.contains("children") ? node["children"] : nlohmann::json::array();
        for (size_t i = 0; i < children.size(); ++i) {
            const std::string childName = children[i].value("name", "");
            const std::string step = childName.empty() ? "#" + std::to_string(i) : childName;
            const std::string found = find(children[i], name, here + "/" + step);
            if (!found.empty()) return found;
        }
        return {};
    }
    bool loggedIn() {
        return pump([&] { return controller().isInitUser() && view().credit().has_value(); });
    }
};

}  // namespace lobbyclient

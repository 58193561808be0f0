#pragma once
#include <filesystem>
#include <functional>

#include "client/DisplayAutomation.h"
#include "runtime/automation/AutomationChannel.h"
#include "runtime/value/Value.h"

namespace app {
class Velmorin;
}  // namespace app

namespace rt {
class Application;
class Settings;
}  // namespace rt

namespace client {

// The client's commands on the automation channel: the lobby state, the application's
// background and foreground, a machine started by id, a clean stop, and the display lists'
// commands (DisplayAutomation). The client registers them as it starts, before the loading object
// has made the application object: until attach(), "state" tells the loading state, "quit",
// "activate" and "deactivate" act on the platform as they would later, and every command that
// needs the application object is refused with the reason.
class LobbyAutomation {
public:
    LobbyAutomation(rt::Application& platform, std::function<void()> quit, std::filesystem::path snapshotDir)
        : mPlatform(platform), mQuit(std::move(quit)), mDisplay(std::move(snapshotDir)) {}
    LobbyAutomation(app::Velmorin& application, std::function<void()> quit, std::filesystem::path snapshotDir);

    void attach(app::Velmorin& application);

    // Where "snapshot" writes: the setting "automation.snapshot_dir", else "snapshots" in the
    // storage directory.
    static std::filesystem::path snapshotDirectory(const rt::Settings& settings);

    void registerCommands(rt::AutomationChannel& channel);
    // The answer of "state" (without "ok").
    rt::Value state() const;

private:
    rt::Value lobby() const;
    // The answer of "state" while the application object is not made yet.
    rt::Value loadingState() const;

    rt::Application& mPlatform;
    app::Velmorin* mApplication = nullptr;
    std::function<void()> mQuit;
    DisplayAutomation mDisplay;
};

}  // namespace client

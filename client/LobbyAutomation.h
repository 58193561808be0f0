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
class Settings;
}  // namespace rt

namespace client {

// The client's commands on the automation channel: the lobby state, the application's
// background and foreground, a machine started by id, a clean stop, and the display lists'
// commands (DisplayAutomation).
class LobbyAutomation {
public:
    LobbyAutomation(app::Velmorin& application, std::function<void()> quit, std::filesystem::path snapshotDir)
        : mApplication(application), mQuit(std::move(quit)), mDisplay(application, std::move(snapshotDir)) {}

    // Where "snapshot" writes: the setting "automation.snapshot_dir", else "snapshots" in the
    // storage directory.
    static std::filesystem::path snapshotDirectory(const rt::Settings& settings);

    void registerCommands(rt::AutomationChannel& channel);
    // The answer of "state" (without "ok").
    rt::Value state() const;

private:
    rt::Value lobby() const;

    app::Velmorin& mApplication;
    std::function<void()> mQuit;
    DisplayAutomation mDisplay;
};

}  // namespace client

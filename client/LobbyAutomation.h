#pragma once
#include <functional>
#include <nlohmann/json.hpp>

#include "client/DisplayAutomation.h"
#include "runtime/automation/AutomationChannel.h"

namespace app {
class Velmorin;
}  // namespace app

namespace client {

// The client's commands on the automation channel: the lobby state, the application's
// background and foreground, a machine started by id, a clean stop, and the display lists'
// commands (DisplayAutomation).
class LobbyAutomation {
public:
    LobbyAutomation(app::Velmorin& application, std::function<void()> quit)
        : mApplication(application), mQuit(std::move(quit)), mDisplay(application) {}

    void registerCommands(rt::AutomationChannel& channel);
    // The answer of "state" (without "ok").
    nlohmann::json state() const;

private:
    nlohmann::json lobby() const;

    app::Velmorin& mApplication;
    std::function<void()> mQuit;
    DisplayAutomation mDisplay;
};

}  // namespace client

#pragma once
#include <functional>
#include <nlohmann/json.hpp>

#include "runtime/automation/AutomationChannel.h"

namespace rt {
class Application;
}

namespace app {
class GameController;
class GameShell;
class IZantrovaApi;
class MinimalWindowsManager;
}  // namespace app

namespace client {

class HeadlessLobbyView;

// The client's commands on the automation channel: the lobby state, the application's
// background and foreground, a machine started by id, and a clean stop.
class LobbyAutomation {
public:
    struct Parts {
        app::GameController& controller;
        HeadlessLobbyView& view;
        app::MinimalWindowsManager& windows;
        rt::Application& application;
        app::IZantrovaApi* host = nullptr;                        // none: no machine can start
        std::function<const app::GameShell*()> runningShell;      // the running built-in machine, or null
        std::function<void()> quit;
    };

    explicit LobbyAutomation(Parts parts) : mParts(std::move(parts)) {}

    void registerCommands(rt::AutomationChannel& channel);
    // The answer of "state" (without "ok").
    nlohmann::json state() const;

private:
    nlohmann::json lobby() const;

    Parts mParts;
};

}  // namespace client

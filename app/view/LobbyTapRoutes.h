#pragma once
#include <span>
#include <string_view>

namespace rt {
class DisplayObject;
}  // namespace rt

namespace app {

class AndroidZantrovaApi;
class GameController;
class GooglePlayGameServices;
class IDataChangedView;
class MenuPanel;
class TopPanel;
class WindowsManager;

// What a tap on one of the lobby's panel buttons may reach.
struct LobbyTapScope {
    GameController& controller;
    // Null until the root view is on the stage.
    WindowsManager* windows = nullptr;
    const TopPanel* top = nullptr;
    const MenuPanel* menu = nullptr;
    // Null without slot art.
    AndroidZantrovaApi* host = nullptr;
    IDataChangedView& view;
    GooglePlayGameServices* gameServices = nullptr;
};

// One row of the lobby's tap routing: which button, what its tap does, what analytics hears.
struct LobbyTapRoute {
    // The button's panel and display name, "top/shopButton".
    std::string_view path;
    // The button from its panel; null while that panel does not exist.
    const rt::DisplayObject* (*button)(const TopPanel* top, const MenuPanel* menu);
    // The tap's work; false when the row's condition does not hold, and then nothing is sent.
    bool (*act)(const LobbyTapScope& scope);
    // The "click" action sent once it acted; empty: none (or the work names its own).
    std::string_view analytics;
    // The action sent instead while a machine is shown; a row with one sends only with a slot host.
    std::string_view analyticsInSlot = {};
    // More work after the analytics, or none.
    void (*then)(const LobbyTapScope& scope) = nullptr;
};

// Every routed button of the top panel and the menu panel.
std::span<const LobbyTapRoute> lobbyTapRoutes();
// The row whose button is the target, or null.
const LobbyTapRoute* findLobbyTapRoute(const rt::DisplayObject& target, const TopPanel* top, const MenuPanel* menu);
// Does the row's work and sends its analytics.
void runLobbyTapRoute(const LobbyTapRoute& route, const LobbyTapScope& scope);

}  // namespace app

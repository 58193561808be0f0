/*
 * Turns a tap on a top panel or menu panel button into its work through a constant table.
 * findLobbyTapRoute compares the tapped object with the button that each row's getter returns at
 * that moment; runLobbyTapRoute then runs the row's act, sends its analytics and calls its
 * follow-up. The work functions keep no state of their own: what they need arrives in the scope,
 * whose pointers may be null. A false from act ends the route before analytics and follow-up.
 */
#include "app/view/LobbyTapRoutes.h"

#include <array>
#include <string>

#include "app/GoogleAnalytics.h"
#include "app/controller/GameController.h"
#include "app/localisation/LinkAction.h"
#include "app/log/Log.h"
#include "app/view/MenuPanel.h"
#include "app/view/TopPanel.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SocialChoiceWindowType.h"
#include "app/view/windows/native/rating/GooglePlayGameServices.h"
#include "app/view/zantrova/AndroidZantrovaApi.h"

namespace app {

namespace {

using GA = GoogleAnalytics;
using Scope = LobbyTapScope;

void click(std::string_view action) { GA::sendEvent("click", std::string(action)); }

// The getter is a template argument, so each use becomes a plain function that fits the row's
// function pointer and the constexpr table. Both helpers take both panels in order to share one
// signature.
template <auto Getter>
const rt::DisplayObject* ofTop(const TopPanel* top, const MenuPanel*) {
    // A missing panel gives null, which cannot equal the address of a tapped object, so the row is
    // passed over.
    return top ? (top->*Getter)() : nullptr;
}
template <auto Getter>
const rt::DisplayObject* ofMenu(const TopPanel*, const MenuPanel* menu) {
    return menu ? (menu->*Getter)() : nullptr;
}

bool leaveMachine(const Scope& s) {
    if (!s.host) return false;
    // Leaves the machine without writing "current_game" (the back key writes it).
    s.host->setGameWithId(IZantrovaApi::CHOOSE);
    s.controller.refreshInitData();
    return true;
}

bool openSettings(const Scope& s) {
    if (s.windows) s.controller.createSettingWindow(*s.windows);
    return true;
}

// Returns true even when there is no windows manager, so the row's login click is still sent.
bool openSocialChoice(const Scope& s) {
    if (s.windows) s.windows->createSocialChoiceWindow(SocialChoiceWindowType::DEFAULT);
    return true;
}

bool openShop(const Scope& s) {
    if (s.windows) s.controller.createShopWindow(*s.windows);
    return true;
}

// Runs after the shop row's own analytics, so a tap during a sale sends two actions. It does not
// depend on the slot host, unlike the row's first action. With saleTimeLeft at 0 nothing is added.
void nameSale(const Scope& s) {
    if (s.controller.getShopData() && s.controller.getShopData()->saleTimeLeft > 0) click(GA::CLICK_SALE_SHOP);
}

bool askBonus(const Scope& s) {
    s.controller.getBonus();
    return true;
}

bool askLogOut(const Scope& s) {
    if (s.windows) s.windows->createInfoWindow(InfoWindowType::SOCIAL_EXIT_TYPE, s.view);
    return true;
}

bool openGameServices(const Scope& s) {
    // The leaderboard is chosen by the host's current game id, so without a host the tap does
    // nothing and sends nothing.
    if (!s.host) return false;
    if (s.windows)
        s.windows->createGameCenterWindow(
            s.gameServices,
            s.gameServices ? s.gameServices->getGameLeaderBoardName(s.host->getCurrentGameId()) : std::nullopt);
    return true;
}

bool showOfferVideo(const Scope& s) {
    s.controller.showMenuOfferVideo();
    return true;
}

// The tip's own action, named by what it does.
bool runHelpTip(const Scope& s) {
    if (!s.menu || !s.menu->getHelpTextData()) return false;
    const HelpText& tip = *s.menu->getHelpTextData();
    s.controller.onClickHelpText(tip, s.windows, s.menu->getLinkZantrovaSlotId(tip.getValue()));
    // A tip without an action has still been handed to the controller above; it just has no click
    // to name.
    if (!tip.getAction()) return true;
    const std::string id = tip.getAction()->getId();
    // The row's own analytics is empty, so this chain is the one place where a tip's click is
    // named. An id that matches none of these sends nothing.
    if (id == LinkAction::FOLLOW_LINK) click(GA::CLICK_FOLLOW_US_BTN_FROM_TEXT_MENU);
    else if (id == LinkAction::SHOP) click(GA::CLICK_SHOP_BTN_FROM_TEXT_MENU);
    else if (id == LinkAction::SLOT) click(GA::menuTextRunSlotName(tip.getId()));
    else if (id == LinkAction::GAME_CENTER) click(GA::CLICK_GAME_CENTER_BTN_MENU_TEXT);
    else if (id == LinkAction::APP_STORE) click(GA::CLICK_RATE_US_BTN_FROM_TEXT_MENU);
    else if (id == LinkAction::SOCIAL_CONNECT) click(GA::CLICK_LOGIN_BTN_MENU_TEXT_BTN);
    return true;
}

bool openWheel(const Scope& s) {
    // False here also holds back the row's wheel click.
    if (!s.controller.hasWheel()) return false;
    if (s.windows) s.controller.createWheelWindow(*s.windows, s.view);
    return true;
}

// The friends' bonus for a player who can invite, else the login that makes one.
bool openFriends(const Scope& s) {
    const auto& auth = s.controller.getUserAuth();
    // A missing login and a login that cannot invite both lead to the social choice below.
    if (auth && auth->hasInviteFriendsFunctional()) {
        if (s.windows) s.controller.createFriendBonusWindow(*s.windows);
    } else if (s.windows) {
        s.windows->createSocialChoiceWindow(SocialChoiceWindowType::BONUS_AUTHORIZATION);
    }
    return true;
}

bool openTournamentRules(const Scope& s) {
    if (s.windows) s.windows->createTournamentRulesWindows();
    return true;
}

bool openTournamentHistory(const Scope& s) {
    if (s.windows) s.windows->createTournamentHistoryWindows();
    return true;
}

bool openConsole(const Scope& s) {
    if (s.controller.isServerDeveloper()) Log::getInstance().showConsole();
    return true;
}

// Rows are tried from top to bottom and the first match wins. An empty analytics field means the
// row sends nothing itself. The array has static storage, so row pointers and the span handed out
// below stay valid for the whole run.
constexpr std::array kRoutes{
    LobbyTapRoute{"top/backButton", ofTop<&TopPanel::getBackMenuButton>, leaveMachine, {}},
    LobbyTapRoute{"top/settingButton", ofTop<&TopPanel::getSettingButton>, openSettings, {}},
    LobbyTapRoute{"top/socialButton", ofTop<&TopPanel::getSocialConnectionButton>, openSocialChoice, GA::MENU_LOGIN},
    LobbyTapRoute{"top/shopButton", ofTop<&TopPanel::getShopButton>, openShop, GA::CLICK_SHOP_FROM_MENU,
                  GA::CLICK_SHOP_FROM_SLOT, nameSale},
    LobbyTapRoute{"top/bonusButton", ofTop<&TopPanel::getBonusButton>, askBonus, {}},
    LobbyTapRoute{"top/faceButton", ofTop<&TopPanel::getFaceButton>, askLogOut, GA::MENU_LOGOUT},
    LobbyTapRoute{"top/gameCenterButton", ofTop<&TopPanel::getGameCenterButton>, openGameServices,
                  GA::CLICK_GAME_CENTER_FROM_MENU, GA::CLIK_GAME_CENTER_FROM_SLOT},
    LobbyTapRoute{"top/consoleButton", ofTop<&TopPanel::getConsoleButton>, openConsole, {}},
    LobbyTapRoute{"menu/offerButton", ofMenu<&MenuPanel::getOfferButton>, showOfferVideo, {}},
    LobbyTapRoute{"menu/helpButton", ofMenu<&MenuPanel::getHelpButton>, runHelpTip, {}},
    LobbyTapRoute{"menu/wheelButton", ofMenu<&MenuPanel::getWheelButton>, openWheel, GA::CLICK_MENU_WHEEL_BTN},
    LobbyTapRoute{"menu/friendsButton", ofMenu<&MenuPanel::getFriendsButton>, openFriends,
                  GA::CLICK_MENU_FRIEND_BONUS_BTN},
    LobbyTapRoute{"menu/tournamentRulesButton", ofMenu<&MenuPanel::getTournamentRulesButton>, openTournamentRules, {}},
    LobbyTapRoute{
        "menu/tournamentHistoryButton", ofMenu<&MenuPanel::getTournamentHistoryButton>, openTournamentHistory, {}},
};

}  // namespace

std::span<const LobbyTapRoute> lobbyTapRoutes() { return kRoutes; }

// Matches by address: the target has to be the button object itself, not a child inside it.
const LobbyTapRoute* findLobbyTapRoute(const rt::DisplayObject& target, const TopPanel* top, const MenuPanel* menu) {
    for (const LobbyTapRoute& route : kRoutes)
        if (route.button(top, menu) == &target) return &route;
    return nullptr;
}

void runLobbyTapRoute(const LobbyTapRoute& route, const LobbyTapScope& scope) {
    // Where the tap happened, before its work opens anything.
    const bool inSlot = scope.host && scope.host->visible();
    if (!route.act(scope)) return;
    if (!route.analyticsInSlot.empty()) {
        // A row with an in-slot action sends one of its two: the shop button reports
        // CLICK_SHOP_FROM_SLOT over a visible machine and CLICK_SHOP_FROM_MENU over the list.
        // Without a host it sends neither.
        if (scope.host) click(inSlot ? route.analyticsInSlot : route.analytics);
    } else if (!route.analytics.empty()) {
        click(route.analytics);
    }
    if (route.then) route.then(scope);
}

}  // namespace app

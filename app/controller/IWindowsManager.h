#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/localisation/ILinkActionWindows.h"

namespace app {

class AbstractWindow;
class FinishTournamentWindowData;
class FriendsBonus;
class GameCoinsInfoWindowType;
class IDataChangedView;
class ISetGameListeners;
class IRatingManager;
class InfoWindowType;
class LocalNotificationController;
class NetworkController;
class News;
class SettingWindow;
class ShopController;
class SocialChoiceWindowType;
class SocialController;
class SynchronizationWindowType;

// What the lobby asks of the windows manager (WindowsManager): it creates, stacks and closes the lobby's
// windows, refuses a window while an error window is open (each operation says which), and
// registers the windows that count seconds on the lobby's one-second tick.
// createShopWindow and createSocialChoiceWindow come from ILinkActionWindows.
class IWindowsManager : public ILinkActionWindows {
public:
    ~IWindowsManager() override = default;

    virtual void createSynchronizationWindow(const SynchronizationWindowType& kind) = 0;
    virtual void closeSynchronizationWindow() = 0;
    virtual void createDuplicateWindow() = 0;
    virtual void createGameCoinsInfoWindow(const GameCoinsInfoWindowType& kind) = 0;
    // true: the server-error window; false: the no-internet window.
    virtual void createErrorWindow(bool isServerError) = 0;
    virtual void createInfoWindow(const InfoWindowType& kind, IDataChangedView& view) = 0;
    virtual void createNewsWindows(const std::vector<News>& news, ShopController* shop) = 0;
    virtual void createSettingWindow(NetworkController& network, LocalNotificationController& notifications) = 0;
    virtual void createLowCreditWindow(ShopController& shop) = 0;
    virtual void createWheelWindow(ShopController& shop, IDataChangedView& view) = 0;
    // The lobby's own record (none: the window shows no bonus); the window refreshes it.
    virtual void createFriendBonusWindow(SocialController& social, NetworkController& network, FriendsBonus* bonus) = 0;
    virtual void reopensBuyWindows(ShopController& shop) = 0;
    virtual void closeNotInternetWindows() = 0;
    // An error or a duplicate-login window is open.
    virtual bool isViewErrorWindows() const = 0;
    virtual bool isViewWindows() const = 0;
    virtual SettingWindow* getCurrentSettingWindow() const = 0;
    virtual void removeBackground() = 0;
    virtual void doBackButtonRules() = 0;
    virtual AbstractWindow* refreshTouchableWindows() = 0;
    virtual AbstractWindow* getTopWindow() const = 0;
    virtual void createWebViewWindow(const std::string& url, std::function<void()> onClose) = 0;
    virtual void closeWebView() = 0;
    virtual void closeSocialChoiceWindow() = 0;
    virtual void closeFriendsBonusWindow() = 0;
    virtual void closeWheelWindow() = 0;
    virtual void refreshWheelWindow(bool isBuying) = 0;
    virtual void refreshLimitCoinsWindow() = 0;
    virtual void refreshAvatarsWindow(bool hasAvatars) = 0;
    virtual void createTournamentRulesWindows() = 0;
    virtual void createTournamentHistoryWindows() = 0;
    // Whether the window opened (or waits behind a web view); refused behind an error window.
    virtual bool createFinishTournamentWindow(const FinishTournamentWindowData& data) = 0;
    virtual bool createTournamentStartWindows(int32_t slotId) = 0;
    virtual void createInviteFriendsWindow(SocialController& social) = 0;
    virtual void createAvatarChoiceWindows() = 0;
    // Either may be absent: the window's buttons then only close it.
    virtual void createGameCenterWindow(IRatingManager* ratingManager,
                                        const std::optional<std::string>& leaderBoardId) = 0;
    // The slot-download window, or null when it is refused.
    virtual AbstractWindow* createSlotLoadWindow(ISetGameListeners& listener, int32_t slotId) = 0;
};

}  // namespace app

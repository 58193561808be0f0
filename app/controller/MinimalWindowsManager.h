#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/IOnTimeChangeObject.h"
#include "app/view/windows/WindowsManager.h"
#include "runtime/core/EventLoop.h"

namespace app {

class GameController;

// The lobby's windows manager until the windows exist: it keeps the stack of the windows asked
// for (by class name and kind, in order of opening) under the manager's own rules (which
// window is refused while which is open, the 5 s wait of a server-error window behind a busy
// window, the one-second registrations) and the few things a window does that the lobby
// relies on: the busy window gives up after 30 ticks with the no-internet error window, and
// an error window closes the app socket when it opens. Nothing is drawn, so there is no window
// object to hand out and no button to press; the back key closes the newest window that
// would close on it.
class MinimalWindowsManager : public WindowsManager {
public:
    static constexpr double SERVER_ERROR_DELAY_MS = 5000;
    static constexpr int SYNCHRONIZATION_TICKS = 30;

    struct Window {
        std::string className;  // "SynchronizationWindow", "ErrorWindow", "InfoWindow", ...
        std::string kind;       // the kind's name where the window has one
    };

    // The view gets the first-window calls; the controller keeps the one-second registrations;
    // isValidContext tells whether a busy window may open (none: always).
    MinimalWindowsManager(IDataChangedView& view, GameController& controller, rt::EventLoop* loop,
                          std::function<bool()> isValidContext = {});
    ~MinimalWindowsManager() override;

    // The open windows from the bottom up.
    std::vector<Window> windows() const;
    bool isOpen(const std::string& className) const;
    size_t count(const std::string& className) const;

    void createSynchronizationWindow(const SynchronizationWindowType& kind) override;
    void closeSynchronizationWindow() override;
    void createDuplicateWindow() override;
    void createGameCoinsInfoWindow(const GameCoinsInfoWindowType& kind) override;
    void createErrorWindow(bool isServerError) override;
    void createInfoWindow(const InfoWindowType& kind, IDataChangedView& view) override;
    void createNewsWindows(const std::vector<News>& news, ShopController* shop) override;
    void createSettingWindow(NetworkController& network, LocalNotificationController& notifications) override;
    void createShopWindow(ShopController& shop) override;
    void createLowCreditWindow(ShopController& shop) override;
    void createWheelWindow(ShopController& shop, IDataChangedView& view) override;
    void createFriendBonusWindow(SocialController& social, NetworkController& network,
                                 const FriendsBonus& bonus) override;
    void reopensBuyWindows(ShopController& shop) override;
    void closeNotInternetWindows() override;
    bool isViewErrorWindows() const override;
    bool isViewWindows() const override { return !mWindows.empty(); }
    SettingWindow* getCurrentSettingWindow() const override { return nullptr; }
    void removeBackground() override {}
    void doBackButtonRules() override;
    AbstractWindow* refreshTouchableWindows() override { return nullptr; }
    AbstractWindow* getTopWindow() const override { return nullptr; }
    void createSocialChoiceWindow(const SocialChoiceWindowType& type) override;
    void createWebViewWindow(const std::string& url, std::function<void()> onClose) override;
    void closeWebView() override {}
    void closeSocialChoiceWindow() override { close("SocialChoiceWindow"); }
    void closeFriendsBonusWindow() override { close("FriendBonusWindow"); }
    void closeWheelWindow() override { close("WheelWindow"); }
    void refreshWheelWindow(bool) override {}
    void refreshLimitCoinsWindow() override {}
    void refreshAvatarsWindow(bool hasAvatars) override;
    void createTournamentRulesWindows() override;
    void createTournamentHistoryWindows() override;
    void createFinishTournamentWindow(const FinishTournamentWindowData& data) override;
    void createTournamentStartWindows(int32_t slotId) override;
    void createGameCenterWindow(IRatingManager& ratingManager, const std::string& leaderBoardId) override;
    AbstractWindow* createSlotLoadWindow(ISetGameListeners& listener, int32_t slotId) override;

private:
    class Entry;

    // Opens unless refused by the caller's rule; onTick: registered on the one-second tick.
    void open(const std::string& className, const std::string& kind = {}, bool onTick = false);
    // Closes the newest window of that class.
    void close(const std::string& className);
    void closeAt(size_t index);
    void onSynchronizationTick(Entry& entry);
    void openErrorWindow(bool isServerError);

    IDataChangedView& mView;
    GameController& mController;
    rt::EventLoop* mLoop;
    std::function<bool()> mIsValidContext;
    std::vector<std::unique_ptr<Entry>> mWindows;
    rt::TimerId mServerErrorTimer = 0;
    uint64_t mSequence = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace app

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IWindowsManager.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Image.h"
#include "runtime/display/Quad.h"

namespace rt {
class DisplayStage;
struct GameServicesScreen;
class DrawList;
class HttpClient;
class WebView;
}  // namespace rt

namespace app {

class GameController;
class IMailManager;
class IZantrovaApi;
class WindowsArray;

// What the windows manager needs of the application object and the platform.
struct WindowsManagerEnvironment {
    std::function<bool()> isValid3DContext;       // none: always valid
    std::function<void(bool)> setLoadingVisible;  // the start-up splash, while it exists
    std::function<bool()> isLoadingOnScreen;      // the splash exists and is shown
    rt::HttpClient* http = nullptr;               // pictures of news windows (none: not loaded)
    std::shared_ptr<IMailManager> mailManager;    // the settings window's support mail
    std::string defaultSiteUrl;                   // the build's web root, ending with "/"
    // Hands an address to the system (the browser, or back to this application for its own
    // schemes); none: nothing is opened.
    std::function<bool(const std::string& url)> openUrl;
    // The web-view window's web view; none: the window shows its address only.
    std::function<std::unique_ptr<rt::WebView>()> makeWebView;
    std::string okAppId;            // the OK return scheme is "ok" and this id
    rt::EventLoop* loop = nullptr;  // the windows' timers (none: no delays)
    // Draws the running machine (the classic layer's slot display) in stage units, for the
    // picture behind the windows; none: the picture shows the GPU layer alone.
    std::function<void(rt::DrawList&)> drawSlot;
};

// The lobby's one manager of modal windows: it decides whether a requested window may open,
// builds it, keeps the shown windows in a stack (oldest first), lets only the newest take
// touches and the back key, shows a frozen picture of the lobby under a dark overlay behind
// them, holds new windows back while a web-view window is open, and gives the lobby back when
// the last window closes. A refused request does nothing and reports nothing.
//
// The windows layer is named "WindowsManager" (so automation paths read
// "WindowsManager/InfoWindow/..."); after every refresh it holds, from the bottom, the
// background picture, the older windows, the overlay and the newest window.
//
// Closed windows are freed on the loop's next turn, never inside the dispatch that closed them.
class WindowsManager : public IWindowsManager {
public:
    static constexpr double SERVER_ERROR_DELAY_MS = 5000;
    static constexpr double OVERLAY_ALPHA = 0.7;
    static constexpr const char* LAYER_NAME = "WindowsManager";

    using Environment = WindowsManagerEnvironment;

    WindowsManager(IZantrovaApi* zantrovaApi, std::shared_ptr<rt::DisplayObjectContainer> windowsLayer,
                   std::shared_ptr<rt::DisplayObjectContainer> mainLayer, IDataChangedView& dataChangeView,
                   GameController& gameController, Environment environment = {});
    ~WindowsManager() override;
    WindowsManager(const WindowsManager&) = delete;
    WindowsManager& operator=(const WindowsManager&) = delete;

    // ---- stack
    AbstractWindow* refreshTouchableWindows() override;
    AbstractWindow* getTopWindow() const override;
    void doBackButtonRules() override;
    bool isViewWindows() const override;
    int getCountWindows() const;
    void removeBackground() override;
    bool isViewErrorWindows() const override;
    SettingWindow* getCurrentSettingWindow() const override;
    void closeNotInternetWindows() override;
    void closeWebView() override;

    // The shown windows from the bottom up, and the held ones in order of arrival.
    std::vector<AbstractWindow*> windows() const;
    std::vector<AbstractWindow*> heldWindows() const;
    // The first window of a kind (stack first, then held), or null.
    template <class T>
    T* getWindowByType() const {
        for (AbstractWindow* w : windows())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        for (AbstractWindow* w : heldWindows())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }
    template <class T>
    bool searchWindow() const {
        return getWindowByType<T>() != nullptr;
    }

    const std::shared_ptr<rt::DisplayObjectContainer>& getWindowsSprite() const { return mWindowsSprite; }
    const std::shared_ptr<rt::Image>& getBackgroundImage() const { return mImageView; }
    const std::shared_ptr<rt::Quad>& getModalOverlay() const { return mModalOverlay; }
    GameController& getGameController() const { return mGameController; }
    IDataChangedView& getDataChangeView() const { return mDataChangeView; }
    const Environment& environment() const { return mEnvironment; }
    // Ends with the manager (answers that outlive their window check it).
    std::weak_ptr<bool> lifeToken() const { return mLife.token(); }

    // ---- create operations
    void createSynchronizationWindow(const SynchronizationWindowType& kind) override;
    void createDuplicateWindow() override;
    void createShopWindow(ShopController& shop) override;
    void createLowCreditWindow(ShopController& shop) override;
    void createGameCoinsInfoWindow(const GameCoinsInfoWindowType& kind) override;
    void createErrorWindow(bool isServerError) override;
    void createInfoWindow(const InfoWindowType& kind, IDataChangedView& view) override;
    void createSettingWindow(NetworkController& network, LocalNotificationController& notifications) override;
    void createNewsWindows(const std::vector<News>& news, ShopController* shop) override;
    void createSocialChoiceWindow(const SocialChoiceWindowType& type) override;
    void createWebViewWindow(const std::string& url, std::function<void()> onClose) override;
    void createWheelWindow(ShopController& shop, IDataChangedView& view) override;
    void createFriendBonusWindow(SocialController& social, NetworkController& network, FriendsBonus* bonus) override;
    void createInviteFriendsWindow(SocialController& social) override;
    void createTournamentRulesWindows() override;
    bool createFinishTournamentWindow(const FinishTournamentWindowData& data) override;
    void createTournamentHistoryWindows() override;
    bool createTournamentStartWindows(int32_t slotId) override;
    void createAvatarChoiceWindows() override;
    AbstractWindow* createSlotLoadWindow(ISetGameListeners& listener, int32_t slotId) override;
    // The game services' own screen (a leaderboard or the achievements), drawn in the window.
    void createLeaderBoardWindow(const rt::GameServicesScreen& screen, const std::string& boardName);
    void createGameCenterWindow(IRatingManager* ratingManager,
                                const std::optional<std::string>& leaderBoardId) override;

    // ---- open windows of one kind
    void closeSynchronizationWindow() override;
    void closeSocialChoiceWindow() override;
    void closeFriendsBonusWindow() override;
    void closeWheelWindow() override;
    void refreshWheelWindow(bool isBuying) override;
    void refreshLimitCoinsWindow() override;
    void refreshAvatarsWindow(bool hasAvatars) override;
    void reopensBuyWindows(ShopController& shop) override;

private:
    friend class WindowsArray;

    // The window's parts get the layer and this close notification.
    std::function<void(AbstractWindow&)> closeFunction();
    void closeCb(AbstractWindow& window);
    void createScreenWindows();
    bool isErrorShownOrHeld() const;
    // Registers on the tick when asked, adds, and frees a window that did not get in.
    AbstractWindow* open(std::shared_ptr<AbstractWindow> window, bool onTick);
    void buildErrorWindow(bool isServerError);
    void setLoadingVisible(bool flag);
    bool isLoadingOnScreen() const;
    void release(std::shared_ptr<AbstractWindow> window);

    IZantrovaApi* mZantrovaApi;
    std::shared_ptr<rt::DisplayObjectContainer> mWindowsSprite;
    rt::DisplayStage* mStage = nullptr;
    std::shared_ptr<rt::Image> mImageView;
    std::shared_ptr<rt::DisplayObjectContainer> mMainSprite;
    std::unique_ptr<WindowsArray> mWindowsArray;
    std::shared_ptr<rt::Quad> mModalOverlay;
    IDataChangedView& mDataChangeView;
    GameController& mGameController;
    Environment mEnvironment;
    rt::EventLoop* mLoop;
    std::vector<rt::Timer> mErrorTimers;
    rt::Life mLife;
};

}  // namespace app

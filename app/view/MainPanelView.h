#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/GameController.h"
#include "app/controller/IDataChangedView.h"
#include "app/view/IOnRuntimeApp.h"
#include "app/view/LobbyAssembly.h"
#include "runtime/core/Application.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Sprite.h"
#include "runtime/net/HttpClient.h"

namespace app {

class AndroidZantrovaApi;
class GooglePlayGameServices;
class RateManager;
class GameButtonsPanel;
class IZantrovaApi;
class MenuPanel;
class SetGameListener;
class SlotImagesManager;
class TournamentPanel;
class SlotState;
class TopPanel;
class WindowsManager;
class Velmorin;

// The lobby's root view, the GPU display list's root: the main and windows layers, the lobby
// view operations, the activation rules and the frame rules. The lobby's parts (controller,
// slot host, windows manager, panels) are built by its LobbyAssembly, which also takes them
// down in order. It is the application object's runtime listener: it stops the lobby in the
// background and starts it again in the foreground, keeps the running slot under
// "current_game" and reopens it with the first client id after an activation. The panels'
// buttons are routed by the rows of LobbyTapRoutes; the window requests are forwarded to the
// windows manager.
class MainPanelView : public rt::Sprite, public IDataChangedView, public IOnRuntimeApp {
public:
    // The slot clip's y in design units: below the top panel.
    static constexpr double SLOT_Y = 100;
    // Seconds the app socket may be missing after login before the error window opens.
    static constexpr int64_t SOCKET_LOST_SECONDS = 5;
    // The lobby's background: a radial gradient on a small texture, stretched.
    static constexpr int BACKGROUND_TEXTURE_SIZE = 16;
    static constexpr uint32_t BACKGROUND_INNER_COLOR = 0x00A3E7;
    static constexpr uint32_t BACKGROUND_OUTER_COLOR = 0x005095;

    // What one frame decides from what it sees. The keep-awake decision is taken again only
    // when autoplay or the slot state changed since it was last taken while the slot showed.
    struct FrameInputs {
        bool windowOpen = false;  // false while there is no windows manager
        int32_t slotId = -1;
        bool autoPlay = false;
        const SlotState* slotState = nullptr;
        bool hasTournaments = false;
        // What the last decision took over.
        bool lastAutoPlay = false;
        const SlotState* lastSlotState = nullptr;
    };
    struct FrameDecision {
        bool slotShown = false;
        bool columnVisible = false;
        bool menuVisible = false;
        bool tournamentVisible = false;
        // Autoplay and slot state are taken over.
        bool takeOver = false;
        // The idle mode wanted; none: whatever the device has.
        std::optional<rt::Application::IdleMode> idleMode;
    };
    static FrameDecision decideFrame(const FrameInputs& in);
    // The app-socket watchdog, once per frame: true when the error window is to open. stamp
    // is the time (whole seconds) the socket was last seen, 0 when disarmed.
    static bool socketWatchdog(bool loggedIn, bool socketConnected, int64_t nowSeconds, int64_t& stamp);

    MainPanelView(Velmorin& application, GameController::Services services);
    ~MainPanelView() override;

    const char* kind() const override { return "MainPanelView"; }

    GameController& controller() { return *mLobby.controller(); }
    const GameController& controller() const { return *mLobby.controller(); }
    // The slot host; null when the slot art did not load.
    IZantrovaApi* slotHost() const;
    AndroidZantrovaApi* androidSlotHost() const { return mLobby.host(); }
    // Null until the view is on the GPU stage.
    WindowsManager* windowsManager() const { return mLobby.windows(); }
    GooglePlayGameServices* gameServices() const { return mGameServices.get(); }
    // The device's back key: consumed (true) while windows are shown, which then hear it.
    bool onBackKey();
    // A key press on the stage: the back key goes to the top window, else takes a running
    // machine back to the slot list; otherwise the platform's own handling stays.
    void onKeyDown(rt::Event& e);
    rt::Sprite& mainSprite() { return *mMainSprite; }
    rt::Sprite& windowsSprite() { return *mWindowsSprite; }
    // The lobby's panels; null until the view is on the GPU stage.
    TopPanel* topPanel() const { return mLobby.top(); }
    MenuPanel* menuPanel() const { return mLobby.menu(); }
    GameButtonsPanel* gameButtonsPanel() const { return mLobby.gameButtons(); }
    SlotImagesManager* slotImagesManager() const { return mLobby.slotImages(); }
    TournamentPanel* tournamentPanel() const { return mLobby.tournament(); }

    // What the controller last told the view.
    std::optional<uint32_t> credit() const { return mCredit; }
    std::optional<int32_t> clientId() const { return mClientId; }
    std::optional<int32_t> bonusTime() const { return mBonusTime; }
    size_t slotCount() const { return mSlotCount; }
    bool isLoadRemoved() const { return isRemoverLoad; }
    bool isSaleLabelVisible() const { return mSaleLabel; }
    // Whether a start listener is kept (one at most).
    bool hasStartListener() const { return mSetGameListener != nullptr; }

    // ---- IOnRuntimeApp
    void onActivate() override;
    void onDeactivate() override;

    // ---- IDataChangedView
    void onSlotDownloadStateChange(int id, bool downloaded) override;
    void goToSlot(int32_t hostSlotId) override;
    void showGeneralGameCenter() override;
    void rateApp(bool force, bool rateNow) override;
    void changeMoney(const AddCoinsData* data) override;
    void setClientId(int32_t terminalId, const std::string& userId) override;
    void duplicateOpen() override;
    void showErrorWindow(bool isServerError) override;
    void setBonusTime(int32_t seconds) override;
    void authorized(const UserAuth& auth) override;
    void error(const Errors& kind) override;
    void showSynchronizationWindow(const SynchronizationWindowType& kind) override;
    void closeSynchronizationWindow() override;
    void goToMainMenu() override;
    void showGameInfoWindow(const GameCoinsInfoWindowType& kind) override;
    void showBonusAnimation(const std::string& text) override;
    void changeSocialUser(const UserAuth* auth) override;
    void changeSaleLabelVisible(bool visible) override;
    void showInfoWindow(const InfoWindowType& kind) override;
    void setAutoPlay(bool on) override;
    void onWinSpin(const WinSpin& win) override;
    void setSlotsArray(const std::vector<SlotData>& slots) override;
    void createNewsWindows(const std::vector<News>& news, ShopController* shop) override;
    void refreshOfferInfo() override;
    int32_t getSlotId() const override;
    void setZantrovaMute(bool mute) override;
    void setSlotsVisible(bool listVisible) override;
    bool isViewErrorWindow() const override;
    void openWebView(const std::string& url, std::function<void()> onClose) override;
    void closeWebView() override;
    void closeSocialChoiceWindow() override;
    void refreshWheelWindow(bool isBuying) override;
    void closeWheelWindow() override;
    void createFriendBonusWindow() override;
    void closeFriendsBonusWindow() override;
    AbstractWindow* getTopWindow() const override;
    void showStartWindow(StartWindowsArray& windows) override;
    void refreshLimitCoinsWindow() override;
    void preparingToScreen() override;
    void goToFirstTournamentMenuPage() override;
    void showTournamentWindows(FlashTournaments& tournaments) override;
    void setVisible(bool visible) override;
    void setUserAvatar(const std::string& url) override;
    void refreshAvatarsWindow() override;
    bool isActiveGame(int32_t slotId, const std::string& version) override;
    void incrementalAchievement(const Achievement* achievement, int32_t count) override;
    void setSetAchievementHistory(const Achievement* achievement, int32_t steps) override;
    bool isViewActiveTournamentPanel() const override;

private:
    void onAddedToStage();
    void createBackground();
    // The top panel's and an open settings window's pictures of the player.
    void showAvatar();
    void onLowCredit();
    // The panels' listeners and first values, once the assembly made them.
    void createPanels();
    // Every frame: the slot clip, the menu, the column, keep-awake, the newest window's touches
    // and the app-socket watchdog.
    void onFrame();
    void attachFrame();
    void onLobbyTap(rt::Event& event);
    void onChangeSlot(int32_t id);
    // The loading screen goes at the first of these while no window is open; the follow-up
    // requests run every time.
    void removeLoad();
    void onLoginRating(const std::optional<std::string>& playerId);

    Velmorin& mApplication;
    // Outlive the lobby, whose controller reports to them until it is gone.
    std::unique_ptr<GooglePlayGameServices> mGameServices;
    std::unique_ptr<RateManager> mRateManager;
    std::shared_ptr<rt::Sprite> mMainSprite;
    std::shared_ptr<rt::Sprite> mWindowsSprite;
    // The listener of the start whose load is under way, or of the last one that had a load;
    // a later load's start makes the host forget it. Outlives the host, which may report to it.
    std::unique_ptr<SetGameListener> mSetGameListener;
    LobbyAssembly mLobby;
    // Removed before the lobby goes.
    rt::Subscription mAddedListener;
    rt::Subscription mKeyListener;
    rt::Subscription mLowCreditListener;
    rt::Subscription mFrameListener;
    rt::Subscription mTapListener;
    rt::Subscription mChangeSlotListener;
    int32_t mShownSlot = -1;
    bool mIsAutoPlay = false;
    const SlotState* mSlotState = nullptr;
    // Whole seconds when the app socket was last seen (or login not complete); 0: disarmed.
    int64_t mLastNotLoginTime = 0;

    bool isActivate = false;
    bool isRemoverLoad = false;
    bool mIsCreatingBg = false;
    std::optional<uint32_t> mCredit;
    std::optional<int32_t> mClientId;
    std::optional<int32_t> mBonusTime;
    size_t mSlotCount = 0;
    bool mSaleLabel = false;
};

}  // namespace app

#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/IDataChangedView.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"

namespace rt {
class Application;
}

namespace app {
class GameController;
class IZantrovaApi;
class MinimalWindowsManager;
}  // namespace app

namespace client {

// The lobby's view for the headless client until the lobby's root view exists: it keeps what
// the controller tells it (credit, client id, user, bonus countdown, slot list), traces it,
// passes the window requests to the windows manager and the slot requests to the slot host,
// and carries out the few steps the login depends on (storing a new login record and
// restarting the controller, handing the client id to the slot host, the loading-screen
// removal's follow-up requests). Nothing is drawn.
class HeadlessLobbyView : public app::IDataChangedView {
public:
    explicit HeadlessLobbyView(rt::EventLoop& loop);
    ~HeadlessLobbyView() override;

    // Set once each, in the order the lobby is built; every operation copes with what is missing.
    void setController(app::GameController* controller) { mController = controller; }
    void setWindowsManager(app::MinimalWindowsManager* windows) { mWindows = windows; }
    void setSlotHost(app::IZantrovaApi* host) { mHost = host; }

    // The application went to the background, came back with a valid GPU context.
    void onDeactivate();
    void onActivate();
    // Follows the application's background and foreground: a deactivation at once, an
    // activation as soon as the GPU context is valid, retrying every 500 ms.
    void followApplication(rt::Application& application, std::function<bool()> contextValid);

    // ---- what it was told
    const std::vector<std::string>& calls() const { return mCalls; }
    size_t countCalls(const std::string& name) const;
    std::optional<uint32_t> credit() const { return mCredit; }
    std::optional<int32_t> clientId() const { return mClientId; }
    std::optional<int32_t> bonusTime() const { return mBonusTime; }
    size_t slotCount() const { return mSlotCount; }
    bool isLoadRemoved() const { return mIsRemoverLoad; }
    bool isSaleLabelVisible() const { return mSaleLabel; }

    // ---- IDataChangedView
    void onSlotDownloadStateChange(int id, bool downloaded) override;
    void goToSlot(int32_t hostSlotId) override;
    void showGeneralGameCenter() override;
    void rateApp(bool force, bool rateNow) override;
    void changeMoney(const app::AddCoinsData* data) override;
    void setClientId(int32_t terminalId, const std::string& userId) override;
    void duplicateOpen() override;
    void showErrorWindow(bool isServerError) override;
    void setBonusTime(int32_t seconds) override;
    void authorized(const app::UserAuth& auth) override;
    void error(const app::Errors& kind) override;
    void showSynchronizationWindow(const app::SynchronizationWindowType& kind) override;
    void closeSynchronizationWindow() override;
    void goToMainMenu() override;
    void showGameInfoWindow(const app::GameCoinsInfoWindowType& kind) override;
    void showBonusAnimation(const std::string& text) override;
    void changeSocialUser(const app::UserAuth* auth) override;
    void changeSaleLabelVisible(bool visible) override;
    void showInfoWindow(const app::InfoWindowType& kind) override;
    void setAutoPlay(bool on) override;
    void onWinSpin(const app::WinSpin& win) override;
    void setSlotsArray(const std::vector<app::SlotData>& slots) override;
    void createNewsWindows(const std::vector<app::News>& news, app::ShopController* shop) override;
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
    app::AbstractWindow* getTopWindow() const override;
    void showStartWindow(app::StartWindowsArray& windows) override;
    void refreshLimitCoinsWindow() override;
    void preparingToScreen() override;
    void goToFirstTournamentMenuPage() override;
    void showTournamentWindows(app::FlashTournaments& tournaments) override;
    void setVisible(bool visible) override;
    void setUserAvatar(const std::string& url) override;
    void refreshAvatarsWindow() override;
    bool isActiveGame(int32_t slotId, const std::string& version) override;
    void incrementalAchievement(const app::Achievement* achievement, int32_t count) override;
    void setSetAchievementHistory(const app::Achievement* achievement, int32_t steps) override;
    bool isViewActiveTournamentPanel() const override { return false; }

private:
    void record(const std::string& call, bool trace = true);
    // The loading screen goes at the first of these while no window is open; the follow-up
    // requests run every time.
    void removeLoad();

    void activateWhenValid();

    rt::EventLoop& mLoop;
    rt::Application* mApplication = nullptr;
    std::function<bool()> mContextValid;
    std::vector<rt::ListenerId> mApplicationListeners;
    rt::TimerId mActivateRetry = 0;
    app::GameController* mController = nullptr;
    app::MinimalWindowsManager* mWindows = nullptr;
    app::IZantrovaApi* mHost = nullptr;
    std::vector<std::string> mCalls;
    std::optional<uint32_t> mCredit;
    std::optional<int32_t> mClientId;
    std::optional<int32_t> mBonusTime;
    size_t mSlotCount = 0;
    bool mIsRemoverLoad = false;
    bool mIsActivate = false;
    bool mSaleLabel = false;
    bool mVisible = false;
    int64_t mBonusTraces = 0;
};

}  // namespace client

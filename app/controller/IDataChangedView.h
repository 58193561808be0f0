#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/localisation/ILinkActionView.h"
#include "app/view/zantrova/ISlotDownloadStateChange.h"

namespace app {

class AbstractWindow;
class Achievement;
class Errors;
class FlashTournaments;
class GameCoinsInfoWindowType;
class InfoWindowType;
class News;
class ShopController;
class SlotData;
class StartWindowsArray;
class SynchronizationWindowType;
class UserAuth;
struct AddCoinsData;
struct WinSpin;

// How the lobby controller, the windows, the menu and the tournament panel drive the lobby's
// view. The slot ids here are the slot host's: -1 for the slot list, 0 to 15 for the machines.
// goToSlot, showGeneralGameCenter and rateApp come from ILinkActionView.
class IDataChangedView : public ISlotDownloadStateChange, public ILinkActionView {
public:
    ~IDataChangedView() override = default;

    // The app socket's credit; null: nothing.
    virtual void changeMoney(const AddCoinsData* data) = 0;
    virtual void setClientId(int32_t terminalId, const std::string& userId) = 0;
    virtual void duplicateOpen() = 0;
    virtual void showErrorWindow(bool isServerError) = 0;
    virtual void setBonusTime(int32_t seconds) = 0;
    virtual void authorized(const UserAuth& auth) = 0;
    virtual void error(const Errors& kind) = 0;
    virtual void showSynchronizationWindow(const SynchronizationWindowType& kind) = 0;
    virtual void closeSynchronizationWindow() = 0;
    virtual void goToMainMenu() = 0;
    virtual void showGameInfoWindow(const GameCoinsInfoWindowType& kind) = 0;
    virtual void showBonusAnimation(const std::string& text) = 0;
    // Null: only the connection is closed and the controller started.
    virtual void changeSocialUser(const UserAuth* auth) = 0;
    virtual void changeSaleLabelVisible(bool visible) = 0;
    virtual void showInfoWindow(const InfoWindowType& kind) = 0;
    virtual void setAutoPlay(bool on) = 0;
    virtual void onWinSpin(const WinSpin& win) = 0;
    virtual void setSlotsArray(const std::vector<SlotData>& slots) = 0;
    virtual void createNewsWindows(const std::vector<News>& news, ShopController* shop) = 0;
    virtual void refreshOfferInfo() = 0;
    virtual int32_t getSlotId() const = 0;
    virtual void setZantrovaMute(bool mute) = 0;
    virtual void setSlotsVisible(bool listVisible) = 0;
    virtual bool isViewErrorWindow() const = 0;
    virtual void openWebView(const std::string& url, std::function<void()> onClose) = 0;
    virtual void closeWebView() = 0;
    virtual void closeSocialChoiceWindow() = 0;
    virtual void refreshWheelWindow(bool isBuying) = 0;
    virtual void closeWheelWindow() = 0;
    virtual void createFriendBonusWindow() = 0;
    virtual void closeFriendsBonusWindow() = 0;
    virtual AbstractWindow* getTopWindow() const = 0;
    virtual void showStartWindow(StartWindowsArray& windows) = 0;
    virtual void refreshLimitCoinsWindow() = 0;
    virtual void preparingToScreen() = 0;
    virtual void goToFirstTournamentMenuPage() = 0;
    virtual void showTournamentWindows(FlashTournaments& tournaments) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setUserAvatar(const std::string& url) = 0;
    virtual void refreshAvatarsWindow() = 0;
    virtual bool isActiveGame(int32_t slotId, const std::string& version) = 0;
    // Null achievement: an unknown server name; the view passes it on as it is.
    virtual void incrementalAchievement(const Achievement* achievement, int32_t count) = 0;
    virtual void setSetAchievementHistory(const Achievement* achievement, int32_t steps) = 0;
    virtual bool isViewActiveTournamentPanel() const = 0;
};

}  // namespace app

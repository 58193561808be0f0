#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/GameEvent.h"
#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/controller/IAttributionTracker.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/Errors.h"
#include "app/domain/FlashTournaments.h"
#include "app/domain/News.h"
#include "app/domain/SlotData.h"
#include "app/domain/StartWindowsArray.h"
#include "app/domain/UserAuth.h"
#include "app/domain/WinSpin.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "devserver/ScriptStep.h"
#include "runtime/device/DeviceInfo.h"
#include "runtime/device/Settings.h"
#include "tests/app/server/ServerTestHarness.h"

namespace lobbytest {

using servertest::kVendor;

// The lobby view as the controller sees it: every call recorded as a line of text. It does
// what the root view does for the login to go on: a new login record is stored and the
// controller restarted.
class RecordingView : public app::IDataChangedView {
public:
    std::vector<std::string> calls;
    app::GameController* controller = nullptr;
    int32_t slotId = -1;
    bool errorWindowOpen = false;
    bool tournamentPanelActive = false;
    std::function<bool(int32_t, const std::string&)> activeGame = [](int32_t id, const std::string&) {
        return id == 0 || id == 2 || id == 4 || id == 12;
    };
    std::optional<int32_t> lastClientId;
    std::vector<std::string> slotOrder;

    void add(std::string c);
    size_t count(const std::string& name) const;
    bool has(const std::string& call) const;
    // The recorded calls of these names only, in order.
    std::vector<std::string> only(std::initializer_list<const char*> names) const;

    void onSlotDownloadStateChange(int id, bool d) override;
    void goToSlot(int32_t id) override;
    void showGeneralGameCenter() override;
    void rateApp(bool force, bool now) override;
    void changeMoney(const app::AddCoinsData* d) override;
    void setClientId(int32_t id, const std::string& user) override;
    void duplicateOpen() override;
    void showErrorWindow(bool s) override;
    void setBonusTime(int32_t s) override;
    void authorized(const app::UserAuth& a) override;
    void error(const app::Errors& k) override;
    void showSynchronizationWindow(const app::SynchronizationWindowType& k) override;
    void closeSynchronizationWindow() override;
    void goToMainMenu() override;
    void showGameInfoWindow(const app::GameCoinsInfoWindowType& k) override;
    void showBonusAnimation(const std::string& t) override;
    void changeSocialUser(const app::UserAuth* a) override;
    void changeSaleLabelVisible(bool v) override;
    void showInfoWindow(const app::InfoWindowType& k) override;
    void setAutoPlay(bool on) override;
    void onWinSpin(const app::WinSpin& w) override;
    void setSlotsArray(const std::vector<app::SlotData>& s) override;
    void createNewsWindows(const std::vector<app::News>& n, app::ShopController*) override;
    void refreshOfferInfo() override;
    int32_t getSlotId() const override;
    void setZantrovaMute(bool) override;
    void setSlotsVisible(bool) override;
    bool isViewErrorWindow() const override;
    void openWebView(const std::string&, std::function<void()>) override;
    void closeWebView() override;
    void closeSocialChoiceWindow() override;
    void refreshWheelWindow(bool b) override;
    void closeWheelWindow() override;
    void createFriendBonusWindow() override;
    void closeFriendsBonusWindow() override;
    app::AbstractWindow* getTopWindow() const override;
    void showStartWindow(app::StartWindowsArray& w) override;
    void refreshLimitCoinsWindow() override;
    void preparingToScreen() override;
    void goToFirstTournamentMenuPage() override;
    void showTournamentWindows(app::FlashTournaments& t) override;
    void setVisible(bool) override;
    void setUserAvatar(const std::string& u) override;
    void refreshAvatarsWindow() override;
    bool isActiveGame(int32_t id, const std::string& v) override;
    void incrementalAchievement(const app::Achievement* a, int32_t c) override;
    void setSetAchievementHistory(const app::Achievement* a, int32_t s) override;
    bool isViewActiveTournamentPanel() const override;
};

class FakeTracker : public app::IAttributionTracker {
public:
    int asked = 0;
    void getConversionData() override;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::string> currencies;
    void trackEvent(const std::string& name, const std::string& value) override;
    void setCurrencyCode(const std::string& code) override;
    void answer(bool loaded, const std::string& data = "{}");
};

// A tick listener that writes its id into the view's record, so the order of a tick shows.
class TickProbe : public app::IOnTimeChangeObject {
public:
    TickProbe(std::string id, RecordingView& view);
    void onTimer(rt::Event&) override;
    std::string getId() const override;

private:
    std::string mId;
    RecordingView& mView;
};

// The dev server, the recording view and a controller made on demand, all on one loop with a
// manual clock.
class LobbyTest : public servertest::ServerTest {
protected:
    RecordingView view;
    bool contextValid = true;
    std::unique_ptr<FakeTracker> tracker;
    std::unique_ptr<app::GameController> controller;

    void TearDown() override;

    static rt::DeviceInfo device(const std::string& vendorId = kVendor);

    app::GameController::Services services(std::optional<rt::DeviceInfo> dev = device());

    void make(app::GameController::Services s);
    void make();

    // Made and carried through to the app socket's client id.
    void loggedIn();

    // The dev server's own init reply with changes, for a scripted "mobile_init".
    nlohmann::json initReply() const;
    void scriptInit(const nlohmann::json& reply);

    void dispatch(const char* type, std::any data = {});
    // Seconds on the one-second tick of the manual clock.
    void ticks(int n);
};

}  // namespace lobbytest

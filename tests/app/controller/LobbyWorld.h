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

    void add(std::string c) { calls.push_back(std::move(c)); }
    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c == name || c.rfind(name + " ", 0) == 0;
        }));
    }
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // The recorded calls of these names only, in order.
    std::vector<std::string> only(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const char* n : names)
                if (c == n || c.rfind(std::string(n) + " ", 0) == 0) out.push_back(c);
        return out;
    }

    void onSlotDownloadStateChange(int id, bool d) override {
        add("onSlotDownloadStateChange " + std::to_string(id) + (d ? " 1" : " 0"));
    }
    void goToSlot(int32_t id) override { add("goToSlot " + std::to_string(id)); }
    void showGeneralGameCenter() override { add("showGeneralGameCenter"); }
    void rateApp(bool force, bool now) override {
        add(std::string("rateApp ") + (force ? "1" : "0") + (now ? "1" : "0"));
    }
    void changeMoney(const app::AddCoinsData* d) override {
        add("changeMoney " + (d ? std::to_string(d->couinsInBalance) : std::string("none")));
    }
    void setClientId(int32_t id, const std::string& user) override {
        lastClientId = id;
        add("setClientId " + std::to_string(id) + " " + user);
    }
    void duplicateOpen() override { add("duplicateOpen"); }
    void showErrorWindow(bool s) override { add(std::string("showErrorWindow ") + (s ? "server" : "internet")); }
    void setBonusTime(int32_t s) override { add("setBonusTime " + std::to_string(s)); }
    void authorized(const app::UserAuth& a) override { add("authorized " + a.userId.value_or("")); }
    void error(const app::Errors& k) override { add("error " + k.getParameter()); }
    void showSynchronizationWindow(const app::SynchronizationWindowType& k) override {
        add(std::string("showSynchronizationWindow ") + k.getName());
    }
    void closeSynchronizationWindow() override { add("closeSynchronizationWindow"); }
    void goToMainMenu() override { add("goToMainMenu"); }
    void showGameInfoWindow(const app::GameCoinsInfoWindowType& k) override {
        add(std::string("showGameInfoWindow ") + k.getName());
    }
    void showBonusAnimation(const std::string& t) override { add("showBonusAnimation " + t); }
    void changeSocialUser(const app::UserAuth* a) override {
        add("changeSocialUser " + (a ? a->userId.value_or("") : std::string("none")));
        if (a) app::UserAuth(*a).save();
        if (controller) {
            controller->closeConnection();
            controller->start();
        }
    }
    void changeSaleLabelVisible(bool v) override { add(std::string("changeSaleLabelVisible ") + (v ? "1" : "0")); }
    void showInfoWindow(const app::InfoWindowType& k) override { add(std::string("showInfoWindow ") + k.getName()); }
    void setAutoPlay(bool on) override { add(std::string("setAutoPlay ") + (on ? "1" : "0")); }
    void onWinSpin(const app::WinSpin& w) override { add("onWinSpin " + std::to_string(w.win)); }
    void setSlotsArray(const std::vector<app::SlotData>& s) override {
        slotOrder.clear();
        for (const auto& slot : s) slotOrder.push_back(slot.name);
        add("setSlotsArray " + std::to_string(s.size()));
    }
    void createNewsWindows(const std::vector<app::News>& n, app::ShopController*) override {
        std::string ids;
        for (const auto& item : n) ids += " " + item.getId();
        add("createNewsWindows" + ids);
    }
    void refreshOfferInfo() override { add("refreshOfferInfo"); }
    int32_t getSlotId() const override { return slotId; }
    void setZantrovaMute(bool) override { add("setZantrovaMute"); }
    void setSlotsVisible(bool) override { add("setSlotsVisible"); }
    bool isViewErrorWindow() const override { return errorWindowOpen; }
    void openWebView(const std::string&, std::function<void()>) override { add("openWebView"); }
    void closeWebView() override { add("closeWebView"); }
    void closeSocialChoiceWindow() override { add("closeSocialChoiceWindow"); }
    void refreshWheelWindow(bool b) override { add(std::string("refreshWheelWindow ") + (b ? "1" : "0")); }
    void closeWheelWindow() override { add("closeWheelWindow"); }
    void createFriendBonusWindow() override { add("createFriendBonusWindow"); }
    void closeFriendsBonusWindow() override { add("closeFriendsBonusWindow"); }
    app::AbstractWindow* getTopWindow() const override { return nullptr; }
    void showStartWindow(app::StartWindowsArray& w) override {
        add("showStartWindow " + std::to_string(w.getLength()));
    }
    void refreshLimitCoinsWindow() override { add("refreshLimitCoinsWindow"); }
    void preparingToScreen() override { add("preparingToScreen"); }
    void goToFirstTournamentMenuPage() override { add("goToFirstTournamentMenuPage"); }
    void showTournamentWindows(app::FlashTournaments& t) override {
        add("showTournamentWindows " + std::to_string(t.getTournaments().size()));
    }
    void setVisible(bool) override { add("setVisible"); }
    void setUserAvatar(const std::string& u) override { add("setUserAvatar " + u); }
    void refreshAvatarsWindow() override { add("refreshAvatarsWindow"); }
    bool isActiveGame(int32_t id, const std::string& v) override { return activeGame(id, v); }
    void incrementalAchievement(const app::Achievement* a, int32_t c) override {
        add("incrementalAchievement " + (a ? a->getServerName() : std::string("none")) + " " + std::to_string(c));
    }
    void setSetAchievementHistory(const app::Achievement* a, int32_t s) override {
        add("setSetAchievementHistory " + (a ? a->getServerName() : std::string("none")) + " " + std::to_string(s));
    }
    bool isViewActiveTournamentPanel() const override { return tournamentPanelActive; }
};

class FakeTracker : public app::IAttributionTracker {
public:
    int asked = 0;
    void getConversionData() override { ++asked; }
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::string> currencies;
    void trackEvent(const std::string& name, const std::string& value) override { events.emplace_back(name, value); }
    void setCurrencyCode(const std::string& code) override { currencies.push_back(code); }
    void answer(bool loaded, const std::string& data = "{}") {
        dispatchEventWith(loaded ? CONVERSION_DATA_LOADED : CONVERSION_DATA_FAILED, false, data);
    }
};

// A tick listener that writes its id into the view's record, so the order of a tick shows.
class TickProbe : public app::IOnTimeChangeObject {
public:
    TickProbe(std::string id, RecordingView& view) : mId(std::move(id)), mView(view) {}
    void onTimer(rt::Event&) override { mView.add("tick " + mId); }
    std::string getId() const override { return mId; }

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

    void TearDown() override {
        controller.reset();
        servertest::ServerTest::TearDown();
    }

    static rt::DeviceInfo device(const std::string& vendorId = kVendor) {
        rt::Settings settings;
        settings.set("device.device_id", vendorId);
        settings.set("device.language", "en");
        rt::DeviceInfo::Sources sources = rt::DeviceInfo::Sources::system();
        sources.interfaces = [] { return std::vector<rt::NetworkInterface>{}; };
        return rt::DeviceInfo::read(settings, sources);
    }

    app::GameController::Services services(std::optional<rt::DeviceInfo> dev = device()) {
        app::GameController::Services s;
        s.loop = &loop;
        s.device = std::move(dev);
        s.isValid3DContext = [this] { return contextValid; };
        s.serverAddress = server->restBaseUrl();
        s.tracker = tracker.get();
        return s;
    }

    void make(app::GameController::Services s) {
        // A stored record reaches the view during the construction, before the view knows the
        // new controller (as with the root view).
        view.controller = nullptr;
        controller.reset();
        controller = std::make_unique<app::GameController>(view, std::move(s));
        view.controller = controller.get();
    }
    void make() { make(services()); }

    // Made and carried through to the app socket's client id.
    void loggedIn() {
        make();
        ASSERT_TRUE(pump([&] { return controller->isInitUser(); }));
    }

    // The dev server's own init reply with changes, for a scripted "mobile_init".
    nlohmann::json initReply() const {
        return {{"complete", true},
                {"developer", true},
                {"math_ip", "127.0.0.1"},
                {"math_port", server->mathPort()},
                {"auth_ip", "127.0.0.1"},
                {"auth_port", server->appSocketPort()},
                {"policy_port", server->appSocketPort()},
                {"main_site_url", "http://127.0.0.1/"},
                {"user", {{"user_id", "x"}, {"bonus_common", {{"time", 600}, {"bonus_time", 600}}}}}};
    }
    void scriptInit(const nlohmann::json& reply) {
        server->script("mobile_init", devserver::ScriptStep::reply(reply.dump()));
    }

    void dispatch(const char* type, std::any data = {}) {
        app::GameEvent e(type, std::move(data));
        controller->getNetworkController()->getSocketServerEventDispatcher().dispatchEvent(e);
    }
    // Seconds on the one-second tick of the manual clock.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) loop.advance(1000);
    }
};

}  // namespace lobbytest

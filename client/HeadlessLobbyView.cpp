/*
 * Keeps a bounded text log of what the controller reports and passes on the calls that open
 * windows, switch slots or restart the connection, testing the collaborator pointers before use.
 * Control can run back into the controller: a money change, a duplicate login or a login error
 * goes through removeLoad, which asks the controller for its waiting windows. Background and
 * foreground form a cycle: onDeactivate saves the current game id and stops the controller,
 * onActivate starts it and raises mIsActivate, and the next setClientId uses that flag to reopen
 * the saved game. followApplication drives the cycle from application events, with one retry timer
 * on the event loop.
 */
#include "client/HeadlessLobbyView.h"

#include <algorithm>

#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/GameController.h"
#include "app/controller/MinimalWindowsManager.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/Errors.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/StartWindowsArray.h"
#include "app/domain/UserAuth.h"
#include "app/domain/WinSpin.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "runtime/core/Application.h"
#include "runtime/core/Trace.h"

namespace client {

namespace {
constexpr std::string_view kChannel = "lobby view";
constexpr size_t kMaxCalls = 4000;
// The bonus countdown is traced once every this many ticks.
constexpr int64_t kBonusTraceEvery = 5;
}  // namespace

// The loop is held by reference and used again in the destructor, so it must outlive the view.
HeadlessLobbyView::HeadlessLobbyView(rt::EventLoop& loop) : mLoop(loop) {}

// The retry timer and both listeners capture this, so they have to go before the object does. If
// followApplication was called, the application must still be alive here.
HeadlessLobbyView::~HeadlessLobbyView() {
    if (mActivateRetry != 0) mLoop.cancel(mActivateRetry);
    if (mApplication)
        for (rt::ListenerId id : mApplicationListeners) mApplication->removeEventListener(id);
}

// Call it once: listeners are added without removing earlier ones, and mApplication remembers a
// single object for the destructor to unsubscribe from.
void HeadlessLobbyView::followApplication(rt::Application& application, std::function<bool()> contextValid) {
    mApplication = &application;
    mContextValid = std::move(contextValid);
    mApplicationListeners.push_back(application.addEventListener(rt::Application::DEACTIVATE, [this](rt::Event&) {
        // A check left over from the last foreground spell must not fire beside a new one after a
        // quick return. Zero stands for no timer, so the id is reset after the cancel.
        if (mActivateRetry != 0) mLoop.cancel(mActivateRetry);
        mActivateRetry = 0;
        onDeactivate();
    }));
    mApplicationListeners.push_back(application.addEventListener(rt::Application::ACTIVATE, [this](rt::Event&) {
        // Without the cancel, a second ACTIVATE during a pending retry would start a second chain
        // of checks, and onActivate could run twice. The id needs no reset here because
        // activateWhenValid clears it first.
        if (mActivateRetry != 0) mLoop.cancel(mActivateRetry);
        activateWhenValid();
    }));
}

void HeadlessLobbyView::activateWhenValid() {
    // When the timer led here its id is already spent, so it is cleared before anything can try to
    // cancel it.
    mActivateRetry = 0;
    // Going to the background ends the chain of checks; the next ACTIVATE starts a new one.
    if (mApplication == nullptr || !mApplication->active()) return;
    // An empty check function counts as a valid context, so activation is then immediate.
    if (!mContextValid || mContextValid()) {
        onActivate();
        return;
    }
    // One timer is armed per failed check. If the context becomes valid after 1200 ms, the checks
    // fall at about 0, 500, 1000 and 1500 ms, and onActivate runs at the last.
    mActivateRetry = mLoop.callLater(500, [this] { activateWhenValid(); });
}

// An entry is the call's name, followed by a space and its arguments if it has them; countCalls
// depends on that form. With trace false the entry is still kept, which suits frequent calls that
// would flood the trace.
void HeadlessLobbyView::record(const std::string& call, bool trace) {
    // At 4000 entries the oldest 2000 go in one erase, leaving 2001 after the push, so the vector
    // is not shifted on every call once it is full. Counts taken later cover only the entries
    // still kept.
    if (mCalls.size() >= kMaxCalls) mCalls.erase(mCalls.begin(), mCalls.begin() + kMaxCalls / 2);
    mCalls.push_back(call);
    if (trace) rt::traceInfo(kChannel, call);
}

size_t HeadlessLobbyView::countCalls(const std::string& name) const {
    return static_cast<size_t>(std::count_if(mCalls.begin(), mCalls.end(), [&](const std::string& c) {
        // Matches the bare name or the name plus a space at the very start. "setBonusTime" counts
        // "setBonusTime 30", while "goTo" counts neither "goToMainMenu" nor "goToSlot 3".
        return c == name || c.rfind(name + " ", 0) == 0;
    }));
}

// ---------------------------------------------------------------- activation

void HeadlessLobbyView::onDeactivate() {
    record("onDeactivate");
    if (mHost) {
        // setClientId reads this id back after the next activation to reopen the game.
        app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(mHost->getCurrentGameId()));
        mHost->setAutoPlay(false);
    }
    if (mController) {
        mController->stop();
        mController->closeConnection();
    }
    if (mWindows) mWindows->createSynchronizationWindow(app::SynchronizationWindowType::SERVER_INIT);
}

void HeadlessLobbyView::onActivate() {
    record("onActivate");
    // Raised before start(), so that a client id arriving during that call already finds it set.
    mIsActivate = true;
    if (mController) mController->start();
    // The reconnect message is enabled only when a game is open; on the slot choice the status is
    // left alone.
    if (mHost && mController && mHost->getCurrentGameId() != app::IZantrovaApi::CHOOSE)
        mController->setStatusReconnectMessage(true);
}

// ---------------------------------------------------------------- login and account

void HeadlessLobbyView::removeLoad() {
    // If a window is open the flag stays false and the next call tries again. A missing windows
    // manager counts as no open window.
    if (!mIsRemoverLoad && !(mWindows && mWindows->isViewWindows())) {
        mVisible = true;
        mIsRemoverLoad = true;
        record("loading screen removed");
    }
    if (!mController) return;
    mController->showWindows();
    mController->showNews();
    mController->showFriendBonusAfterSocialLogin();
    mController->showSocialLoginResultWindow();
    // No game services on this device: the sign-in fails at once, and the server hears so.
    mController->setRatingPlayerId(std::nullopt);
}

void HeadlessLobbyView::changeMoney(const app::AddCoinsData* data) {
    if (data == nullptr) return;
    // Stored before removeLoad, because that calls into the controller and credit() should already
    // give the new balance.
    mCredit = data->couinsInBalance;
    record("changeMoney " + std::to_string(data->couinsInBalance) + (data->isBonus ? " bonus" : "") +
           (data->isOffer ? " offer" : ""));
    removeLoad();
    // Opened last: created before removeLoad, this window could itself count as open and keep the
    // loading screen up.
    if (data->isOffer && mWindows) mWindows->createInfoWindow(app::InfoWindowType::OFFER_SUCCESS, *this);
}

void HeadlessLobbyView::setClientId(int32_t terminalId, const std::string& userId) {
    mClientId = terminalId;
    record("setClientId " + std::to_string(terminalId) + " " + userId);
    // The id is kept and recorded even when it cannot be handed on yet.
    if (!mHost || !mController) return;
    mHost->setClientId(terminalId, userId, mController->getMathServerIp(), mController->getMathServerPort());
    // The flag is used up here, so the saved game is reopened once per activation. A further
    // client id without a new activation leaves the current game as it is.
    if (mIsActivate) {
        mIsActivate = false;
        const rt::Value stored = app::LocalDataManager::load(app::LocalDataManager::KEY_CURRENT_GAME_ID);
        // With nothing stored the id reads as -1, the same value goToMainMenu saves.
        const int32_t id = stored.isNull() ? -1 : app::ResponseValues::toInt(stored);
        if (id != app::IZantrovaApi::CHOOSE) mHost->setGameWithId(id, mController->getSlotsUrl(id));
    }
}

void HeadlessLobbyView::duplicateOpen() {
    record("duplicateOpen");
    removeLoad();
    if (mWindows) mWindows->createDuplicateWindow();
    // Goes to the host directly instead of through goToMainMenu, so the saved game id and the
    // reconnect message status stay untouched.
    if (mHost) mHost->setGameWithId(app::IZantrovaApi::CHOOSE);
}

void HeadlessLobbyView::showErrorWindow(bool isServerError) {
    record(std::string("showErrorWindow ") + (isServerError ? "server" : "no internet"));
    // While an error window is up, further errors are recorded but change nothing, so windows do
    // not pile up.
    if (!mWindows || mWindows->isViewErrorWindows()) return;
    goToMainMenu();
    // After a server error the synchronization window is not closed here; only the no-internet
    // case closes it.
    if (!isServerError) mWindows->closeSynchronizationWindow();
    mWindows->closeNotInternetWindows();
    mWindows->createErrorWindow(isServerError);
}

void HeadlessLobbyView::setBonusTime(int32_t seconds) {
    mBonusTime = seconds;
    // The counter is read before it is raised, so the 1st, 6th and 11th calls are traced. The log
    // entry is made for every call.
    const bool trace = mBonusTraces++ % kBonusTraceEvery == 0;
    record("setBonusTime " + std::to_string(seconds), trace);
}

void HeadlessLobbyView::authorized(const app::UserAuth& auth) {
    record("authorized " + auth.userId.value_or("") + (auth.isGuest() ? " guest" : " " + auth.socialId.value_or("")));
}

void HeadlessLobbyView::error(const app::Errors& kind) {
    record("error " + kind.getParameter());
    removeLoad();
    if (!mWindows) return;
    // The kind is recognized by its address, so callers must pass the shared SOCIAL_LOGIN_ERROR
    // object and not a copy. Any other object gets the guest login message.
    mWindows->createInfoWindow(&kind == &app::Errors::SOCIAL_LOGIN_ERROR ? app::InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE
                                                                         : app::InfoWindowType::GUEST_LOGIN_ERROR_TYPE,
                               *this);
}

void HeadlessLobbyView::changeSocialUser(const app::UserAuth* auth) {
    record(std::string("changeSocialUser") + (auth ? " " + auth->userId.value_or("") : ""));
    // The record comes in as const, so save() runs on a copy. It must happen before the restart
    // below, so that the new session finds the new record. With null nothing is saved, but the
    // controller still restarts.
    if (auth) app::UserAuth(*auth).save();
    if (!mController) return;
    mController->closeConnection();
    mController->start();
}

void HeadlessLobbyView::showBonusAnimation(const std::string& text) { record("showBonusAnimation " + text); }

void HeadlessLobbyView::changeSaleLabelVisible(bool visible) {
    record(std::string("changeSaleLabelVisible ") + (visible ? "true" : "false"), visible != mSaleLabel);
    // Acts only on the change from shown to hidden, so mSaleLabel must still hold the old value
    // here and is updated last.
    if (mSaleLabel && !visible && mController && mWindows) mController->reopensBuyWindows(*mWindows);
    mSaleLabel = visible;
}

// ---------------------------------------------------------------- windows

void HeadlessLobbyView::showSynchronizationWindow(const app::SynchronizationWindowType& kind) {
    record(std::string("showSynchronizationWindow ") + kind.getName());
    if (mWindows) mWindows->createSynchronizationWindow(kind);
}

void HeadlessLobbyView::closeSynchronizationWindow() {
    record("closeSynchronizationWindow", false);
    // During a purchase the window stays up, whoever asks for it to be closed.
    if (mWindows && !(mController && mController->isBuyProcess())) mWindows->closeSynchronizationWindow();
}

void HeadlessLobbyView::showGameInfoWindow(const app::GameCoinsInfoWindowType& kind) {
    record(std::string("showGameInfoWindow ") + kind.getName());
    // getSlotId also gives CHOOSE when there is no host, so this one test covers both cases.
    if (mWindows && getSlotId() != app::IZantrovaApi::CHOOSE) mWindows->createGameCoinsInfoWindow(kind);
}

void HeadlessLobbyView::showInfoWindow(const app::InfoWindowType& kind) {
    record(std::string("showInfoWindow ") + kind.getName());
    if (mWindows) mWindows->createInfoWindow(kind, *this);
}

void HeadlessLobbyView::createNewsWindows(const std::vector<app::News>& news, app::ShopController* shop) {
    record("createNewsWindows " + std::to_string(news.size()));
    if (mWindows) mWindows->createNewsWindows(news, shop);
}

bool HeadlessLobbyView::isViewErrorWindow() const { return mWindows && mWindows->isViewErrorWindows(); }

void HeadlessLobbyView::openWebView(const std::string& url, std::function<void()> onClose) {
    record("openWebView");
    // Without a windows manager the callback is dropped and never called.
    if (mWindows) mWindows->createWebViewWindow(url, std::move(onClose));
}

void HeadlessLobbyView::closeWebView() {
    if (mWindows) mWindows->closeWebView();
}

void HeadlessLobbyView::closeSocialChoiceWindow() {
    if (mWindows) mWindows->closeSocialChoiceWindow();
}

void HeadlessLobbyView::refreshWheelWindow(bool isBuying) {
    record(std::string("refreshWheelWindow ") + (isBuying ? "true" : "false"), false);
    if (mWindows) mWindows->refreshWheelWindow(isBuying);
}

void HeadlessLobbyView::closeWheelWindow() {
    record("closeWheelWindow", false);
    if (mWindows) mWindows->closeWheelWindow();
}

void HeadlessLobbyView::createFriendBonusWindow() {
    record("createFriendBonusWindow");
    if (!mController || !mWindows) return;
    const auto& auth = mController->getUserAuth();
    if (auth && auth->hasInviteFriendsFunctional()) mController->createFriendBonusWindow(*mWindows);
}

void HeadlessLobbyView::closeFriendsBonusWindow() {
    record("closeFriendsBonusWindow", false);
    if (mWindows) mWindows->closeFriendsBonusWindow();
}

app::AbstractWindow* HeadlessLobbyView::getTopWindow() const { return mWindows ? mWindows->getTopWindow() : nullptr; }

void HeadlessLobbyView::showStartWindow(app::StartWindowsArray& windows) {
    // An empty list leaves no log entry.
    if (windows.getLength() == 0) return;
    record("showStartWindow " + std::to_string(windows.getLength()));
    for (uint32_t i = 0; i < windows.getLength(); ++i) {
        const std::string id = windows.getWindowId(i);
        // Leaves the loop but not the method, so the list is still cleared below and the requests
        // are not kept for later. Ids other than the shop's and the wheel's are passed over.
        if (!mController || !mWindows) break;
        if (id == app::ShowWindowsData::SHOP_WINDOW.getId()) mController->createShopWindow(*mWindows);
        else if (id == app::ShowWindowsData::WHEEL_WINDOW.getId()) mController->createWheelWindow(*mWindows, *this);
    }
    windows.clearAll();
}

void HeadlessLobbyView::refreshLimitCoinsWindow() {
    if (mWindows) mWindows->refreshLimitCoinsWindow();
}

void HeadlessLobbyView::preparingToScreen() { record("preparingToScreen", false); }

void HeadlessLobbyView::setVisible(bool visible) {
    // Only a change is recorded; repeating the current value leaves no entry.
    if (visible != mVisible) record(std::string("setVisible ") + (visible ? "true" : "false"));
    mVisible = visible;
}

void HeadlessLobbyView::refreshAvatarsWindow() {
    if (!mWindows || !mController) return;
    // A missing list and an empty one both give false.
    mWindows->refreshAvatarsWindow(mController->getCustomAvatars() && !mController->getCustomAvatars()->empty());
}

// ---------------------------------------------------------------- slots and menu

void HeadlessLobbyView::goToMainMenu() {
    record("goToMainMenu");
    // The switch is skipped when the host is already on the slot choice, but the reconnect status
    // and the saved id are reset regardless.
    if (mHost && mHost->getCurrentGameId() != app::IZantrovaApi::CHOOSE) mHost->setGameWithId(app::IZantrovaApi::CHOOSE);
    if (mController) mController->setStatusReconnectMessage(false);
    app::LocalDataManager::save(app::LocalDataManager::KEY_CURRENT_GAME_ID, rt::Value(-1));
}

void HeadlessLobbyView::goToSlot(int32_t hostSlotId) {
    // Asking for the game already running is ignored, so it is not loaded again and no second
    // screen view is sent.
    if (!mHost || !mHost->isValidGameId(hostSlotId) || hostSlotId == mHost->getCurrentGameId()) return;
    record("goToSlot " + std::to_string(hostSlotId));
    mHost->setGameWithId(hostSlotId, mController ? mController->getSlotsUrl(hostSlotId) : std::string());
    // The id indexes the name table directly, so the table must cover every id that isValidGameId
    // accepts.
    app::GoogleAnalytics::sendScreenView(std::string(app::GoogleAnalytics::SLOT) +
                                         std::string(app::SlotsPanelController::SLOTS_NAMES[static_cast<size_t>(hostSlotId)]));
    app::GoogleAnalytics::sendEvent("click", app::GoogleAnalytics::START_SLOT);
}

void HeadlessLobbyView::setAutoPlay(bool on) {
    if (mHost) mHost->setAutoPlay(on);
}

void HeadlessLobbyView::setSlotsArray(const std::vector<app::SlotData>& slots) {
    // Only the length is compared: a list of the same size with other slots is logged but not
    // traced.
    const bool changed = slots.size() != mSlotCount;
    mSlotCount = slots.size();
    record("setSlotsArray " + std::to_string(slots.size()), changed);
}

void HeadlessLobbyView::refreshOfferInfo() { record("refreshOfferInfo", false); }

int32_t HeadlessLobbyView::getSlotId() const { return mHost ? mHost->getCurrentGameId() : app::IZantrovaApi::CHOOSE; }

void HeadlessLobbyView::setZantrovaMute(bool mute) {
    if (mHost) mHost->setMute(mute);
}

void HeadlessLobbyView::setSlotsVisible(bool listVisible) {
    record(std::string("setSlotsVisible ") + (listVisible ? "true" : "false"), false);
}

bool HeadlessLobbyView::isActiveGame(int32_t slotId, const std::string& version) {
    if (!mHost) return false;
    // The version matters only to the second test; an internal game counts as available whatever
    // version is asked for.
    return mHost->isInternalGame(slotId) || mHost->isLoadedGameToDevice(slotId, version);
}

void HeadlessLobbyView::onSlotDownloadStateChange(int id, bool downloaded) {
    record("onSlotDownloadStateChange " + std::to_string(id) + (downloaded ? " true" : " false"), false);
}

// ---------------------------------------------------------------- tournaments, rating, game services

void HeadlessLobbyView::goToFirstTournamentMenuPage() {
    record("goToFirstTournamentMenuPage");
    // On the slot choice goToMainMenu is not called, so the saved game id and the reconnect status
    // are not reset.
    if (getSlotId() != app::IZantrovaApi::CHOOSE) goToMainMenu();
}

void HeadlessLobbyView::showTournamentWindows(app::FlashTournaments& tournaments) {
    record("showTournamentWindows " + std::to_string(tournaments.getTournaments().size()), false);
}

void HeadlessLobbyView::rateApp(bool force, bool rateNow) {
    record(std::string("rateApp ") + (force ? "true" : "false") + (rateNow ? " true" : " false"));
}

void HeadlessLobbyView::onWinSpin(const app::WinSpin& win) {
    record("onWinSpin " + std::to_string(win.win) + " " + std::to_string(win.bet));
}

void HeadlessLobbyView::showGeneralGameCenter() { record("showGeneralGameCenter"); }

void HeadlessLobbyView::setUserAvatar(const std::string& url) { record("setUserAvatar " + url); }

void HeadlessLobbyView::incrementalAchievement(const app::Achievement* achievement, int32_t count) {
    // A null achievement is accepted and logged as "unknown".
    record("incrementalAchievement " + (achievement ? achievement->getServerName() : std::string("unknown")) + " " +
           std::to_string(count));
}

void HeadlessLobbyView::setSetAchievementHistory(const app::Achievement* achievement, int32_t steps) {
    record("setSetAchievementHistory " + (achievement ? achievement->getServerName() : std::string("unknown")) + " " +
               std::to_string(steps),
           false);
}

}  // namespace client

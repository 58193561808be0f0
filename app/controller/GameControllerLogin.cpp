/*
 * Drives a session from start to stop and picks the login: the stored record, a guest login or a
 * social one. Each accepted record, and a failed login too, ends in cbLogin(), which hands the
 * record to the network controller and asks for the init data; onInitReply() then connects, or
 * starts a bounded guest login. mIsStarted gates the callbacks, so a reply that arrives after
 * stop() is dropped. The isStartSocialLogin and isStartGuestLogin flags carry the kind of login
 * asked for over to cbLogin(), which compares it with the record received.
 */
#include "app/controller/GameController.h"

#include "app/LocalDataManager.h"
#include "app/controller/IDataChangedView.h"
#include "app/domain/Errors.h"
#include "app/extensions/PushNotificationEvent.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

std::string loadText(int32_t step) {
    auto texts = LanguageManager::getInstance().getTexts();
    return texts ? texts->getLoadText(step) : std::string();
}

}  // namespace

// ---------------------------------------------------------------- start and stop

void GameController::start(bool isFirst) {
    // Notifications are cancelled while the game runs; stop() sets them up again through
    // refreshNotifications().
    mNotificationController->cancelAll();
    mNotificationController->clearOldNotifications();
    LocalDataManager::init();
    mStat = Stats::load();
    // The raised counter goes to the server with the init request, which takes mStat.
    if (isFirst) ++mStat->loadCounter;
    else ++mStat->showCounter;
    // The timer and its listener survive stop(), so later starts reuse them instead of creating
    // new ones.
    if (!mTimer) mTimer = std::make_unique<QuibloTimer>(1000, 0, mLoop);
    if (!mTickListener.active())
        mTickListener = rt::listen(*mTimer, QuibloTimer::TIMER, guard("tick", [this](rt::Event& e) { onTick(e); }));
    mTimer->start();
    // The delay lets a social login that is already under way finish first. If cbSocialLogin() has
    // started the session by then, the delayed startSession() finds mIsStarted set and returns.
    if (mSocialController->isStartSocialLogin) {
        mSocialStartTimer =
            rt::Timer::after(*mLoop, SOCIAL_START_DELAY_MS, [this] { guarded("start", [&] { startSession(); }); });
    } else {
        startSession();
    }
}

// The first caller wins. With isSocialLogin the session is only marked as started, because
// cbSocialLogin() carries on with the login itself; otherwise auth() is called from here.
void GameController::startSession(bool isSocialLogin) {
    if (mIsStarted) return;
    mIsStarted = true;
    if (isSocialLogin) return;
    mIsInitUser = false;
    mAutoLogins = 0;
    mDataChangeView.refreshWheelWindow(isBuyProcess());
    // An open error window holds back the automatic login; only the synchronization window is
    // closed then.
    if (!mDataChangeView.isViewErrorWindow()) auth(false);
    else mDataChangeView.closeSynchronizationWindow();
}

// mIsStarted goes down first, so login and init replies still on their way are ignored by their
// handlers.
void GameController::stop() {
    if (!mIsStarted) return;
    mIsStarted = false;
    // Milliseconds become seconds with the fraction kept: 1500 ms is stored as 1.5.
    LocalDataManager::save(LocalDataManager::LAST_EXIT_TIME,
                           rt::Value(static_cast<double>(mLoop->clock().wallMs()) / 1000.0));
    if (!mStat) mStat = Stats::load();
    // Raised before save(), so the stored record already counts this stop.
    ++mStat->hideCounter;
    mStat->save();
    if (mTimer) mTimer->stop();
    mNotificationController->clearOldNotifications();
    mNotificationController->refreshNotifications();
    mSocialController->save();
    mIsInitUser = false;
    mDuplicateReconnect.cancel();  // the next start logs in anyway
}

// ---------------------------------------------------------------- login

void GameController::auth(bool isReconnect_, bool isServerUpdate) {
    // Uses the stored record if it is valid for this device, else asks for a guest login.
    // isServerUpdate forces the guest path even over a valid record and logs the social side out
    // first.
    if (!mIsStarted) return;
    mIsInitUser = false;
    if (mServices.setLoadText) mServices.setLoadText(loadText(LOGIN_LOAD_TEXT));
    // Kept in a member because it is needed only later, when onInitReply() authenticates on the
    // app socket.
    isReconnect = isReconnect_;
    mIsServerUpdate = isServerUpdate;
    if (isServerUpdate) mSocialController->logout();
    const std::optional<UserAuth> stored = UserAuth::load();
    if (isServerUpdate || !stored || !stored->isValid(mVendorId)) {
        askGuestLogin(true);
        return;
    }
    // No login request is sent here; the stored record takes the same path as one from the server.
    rt::traceInfo(kChannel, "login: the stored record of user " + stored->userId.value_or(""));
    cbLogin(stored);
}

// setGuestFlag marks the login as a deliberate guest login, so cbLogin() reports an account record
// as an error. Without it both flags stay as they are.
void GameController::askGuestLogin(bool setGuestFlag) {
    // Both ids are needed. If either is empty, nothing is sent and cbLogin() is not called.
    if (mAdvertisingId.empty() || mVendorId.empty()) {
        rt::traceWarning(kChannel, "login: this device has no id; no login is sent");
        return;
    }
    if (setGuestFlag) {
        mSocialController->isStartSocialLogin = false;
        mNetworkController->isStartGuestLogin = true;
    }
    rt::traceInfo(kChannel, "login: as a guest");
    mNetworkController->login(guard("login", [this](const std::optional<UserAuth>& record) { cbLogin(record); }));
}

// Keeps a failing server from causing an endless circle of init, guest login and init again. The
// count returns to 0 in startSession(), in socialLogin() and when an init reply finds a record.
bool GameController::autoGuestLogin(bool setGuestFlag) {
    // The count is tested before it is raised, so exactly MAX_AUTO_LOGINS attempts pass and the
    // next call shows the error.
    if (mAutoLogins >= MAX_AUTO_LOGINS) {
        rt::traceWarning(kChannel, "login: the server gave no usable session again; the login stops here");
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return false;
    }
    ++mAutoLogins;
    // With the flag the stored record is bypassed and the social side logged out; without it only
    // a new guest record is requested.
    if (setGuestFlag) auth(false, true);
    else askGuestLogin(false);
    return true;
}

// A missing record does not end the login: the init request still goes out, and its reply decides
// what follows.
void GameController::cbLogin(const std::optional<UserAuth>& userAuth) {
    if (!mIsStarted) return;
    if (mServices.setLoadText) mServices.setLoadText(loadText(LOGIN_LOAD_TEXT));
    if (mSocialController && userAuth) {
        mDataChangeView.closeSynchronizationWindow();
        // Reports a record of the wrong kind: a guest record after a social login, or an account
        // record after a guest login. The login still goes on with the record received.
        if (mSocialController->isStartSocialLogin && userAuth->isGuest()) {
            mSocialController->isStartSocialLogin = false;
            mDataChangeView.error(Errors::SOCIAL_LOGIN_ERROR);
        } else if (mNetworkController->isStartGuestLogin && !userAuth->isGuest()) {
            mNetworkController->isStartGuestLogin = false;
            mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        }
    }
    // Cleared on every path, also without a record, so the flag cannot affect the next login.
    mNetworkController->isStartGuestLogin = false;
    if (userAuth) rt::traceInfo(kChannel, "login: user " + userAuth->userId.value_or(""));
    else rt::traceWarning(kChannel, "login: no usable record");
    // Set before the init request, because onInitReply() reads the record back through
    // getUserAuth().
    mNetworkController->setUserAuth(userAuth);
    mNetworkController->closeConnection();
    if (!mStat) mStat = Stats::load();
    mNetworkController->init(*mStat, textsId(), mVersion,
                             guard("init reply", [this](const rt::Value& reply) { onInitReply(reply); }));
    mDataChangeView.changeSocialUser(userAuth ? &*userAuth : nullptr);
}

void GameController::socialLogin(const SocialNetwork* network, bool isForBonus) {
    // A login asked for by the player starts with a fresh count of automatic attempts.
    mIsInitUser = false;
    mAutoLogins = 0;
    // Both flags are set before login(), since the callbacks read them.
    mSocialController->isStartSocialLogin = true;
    mSocialController->isLoginForBonus = isForBonus;
    mSocialController->login(
        network, guard("social login", [this](const SocialController::LoginResult& r) { cbSocialLogin(r); }));
}

void GameController::cbSocialLogin(const SocialController::LoginResult& result) {
    mDataChangeView.showSynchronizationWindow(SynchronizationWindowType::AUTHORIZATION);
    // Needed before the server login: cbLogin() drops its record while mIsStarted is false.
    startSession(true);
    // The social network has accepted the player; the game server must still turn the token and
    // social id into a record.
    if (std::holds_alternative<SocialUser>(result)) {
        mNetworkController->login(guard("login", [this](const std::optional<UserAuth>& record) { cbLogin(record); }),
                                  mSocialController->getCurrentLoginAccessToken(),
                                  mSocialController->getCurrentLoginSocialId());
        return;
    }
    // Without this a later guest record would be reported as a failed social login.
    mSocialController->isStartSocialLogin = false;
    mDataChangeView.closeSynchronizationWindow();
    mIsInitUser = true;
    // get_if gives null if the result holds another alternative, and the pointer it holds may
    // itself be null, so both are tested before getId().
    const InfoWindowType* const* warning = std::get_if<const InfoWindowType*>(&result);
    if (warning != nullptr && *warning != nullptr && (*warning)->getId() == InfoWindowType::FACEBOOK_WARNING.getId()) {
        mDataChangeView.showInfoWindow(InfoWindowType::FACEBOOK_WARNING);
    } else if (!mSocialController->isLoginForBonus) {
        mDataChangeView.error(Errors::SOCIAL_LOGIN_ERROR);
    }
}

// Only picks the window; showSocialLoginResultWindow() opens it later.
void GameController::decideSocialResultWindow() {
    const auto& auth = getUserAuth();
    // Success needs an account record from the network last used. A login for the friends bonus
    // also needs the invite function: an account without it gets the error window.
    const bool ok = auth && !auth->isGuest() &&
                    (!mSocialController->isLoginForBonus || auth->hasInviteFriendsFunctional()) &&
                    mSocialController->getCurrentSocialNetwork() == mSocialController->getLastUseSocialNetwork();
    mSocialLoginWindowType = ok ? &InfoWindowType::SOCIAL_WELCOME_TYPE : &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE;
    mSocialController->isFirsSocialLogin = false;
}

void GameController::showSocialLoginResultWindow() {
    // Taken and cleared before showing, so one decision opens at most one window. The kinds are
    // compared by address, and null matches neither.
    const InfoWindowType* type = mSocialLoginWindowType;
    mSocialLoginWindowType = nullptr;
    if (type == &InfoWindowType::SOCIAL_WELCOME_TYPE || type == &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE)
        mDataChangeView.showInfoWindow(*type);
}

void GameController::showFriendBonusAfterSocialLogin() {
    const auto& auth = getUserAuth();
    // The bonus wish is cleared only once the window is requested; if the record does not qualify,
    // it stays set.
    if (mSocialController->isLoginForBonus && auth && auth->hasInviteFriendsFunctional()) {
        mDataChangeView.createFriendBonusWindow();
        mSocialController->isLoginForBonus = false;
    }
}

void GameController::retrySocialLogin(const InfoWindowType& type) {
    if (&type == &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE) mSocialController->isStartSocialLogin = true;
    if (!mSocialController) {
        reconnect();
        return;
    }
    socialLogin(mSocialController->getLastUseSocialNetwork(), mSocialController->isLoginForBonus);
}

void GameController::cancelRetrySocialLogin() { mSocialController->isLoginForBonus = false; }

const std::optional<UserAuth>& GameController::getUserAuth() const { return mNetworkController->getUserAuth(); }

const SocialUser* GameController::getSocialUser() const {
    return mSocialController ? mSocialController->getSocialUser() : nullptr;
}

bool GameController::isSocketConnected() const { return mNetworkController && mNetworkController->isSocketConnected(); }

std::string GameController::getUserId() const {
    const auto& auth = getUserAuth();
    // Empty both without a record and for a record that has no user id.
    return auth ? auth->userId.value_or("") : std::string();
}

bool GameController::hasFriends() const {
    const auto& auth = getUserAuth();
    return auth && !auth->isGuest() && mSocialController && mSocialController->hasFriends();
}

void GameController::onNetworkError(const std::optional<std::string>& detail) {
    rt::traceWarning(kChannel, "server link: " + detail.value_or("the app socket was lost"));
    mIsInitUser = false;
    // After a stop the state is still reset, but no window appears.
    if (mIsStarted) mDataChangeView.showErrorWindow(isConnected());
}

void GameController::onNetworkChange() {
    // Reacts only to a lost connection; a regained one changes nothing here.
    if (!isConnected()) mDataChangeView.showErrorWindow(false);
}

void GameController::onNotification(rt::Event& event) {
    const auto* push = dynamic_cast<const PushNotificationEvent*>(&event);
    if (push == nullptr || !push->parameters) return;
    const rt::Value& notifyId = push->parameters->get("notify_id");
    if (notifyId.isNull()) return;
    // Ids are kept as text, so a numeric 42 is added as "42".
    const std::string id = notifyId.isString() ? notifyId.asString() : notifyId.toJsonText().value_or("");
    // On the record the cache holds now: after a stop the controller's own was stored and dropped.
    Stats::load()->serverNotifications.add(id);
}

}  // namespace app

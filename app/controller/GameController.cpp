#include "app/controller/GameController.h"

#include <cmath>
#include <exception>
#include <utility>

#include "app/GameEvent.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/AdvertiseZone.h"
#include "app/controller/IOfferVideo.h"
#include "app/controller/MinimalLocalNotificationController.h"
#include "app/controller/MinimalOffersManager.h"
#include "app/controller/MinimalShopController.h"
#include "app/controller/MinimalSocialController.h"
#include "app/controller/SlotsPanelController.h"
#include "app/controller/SocialNetwork.h"
#include "app/domain/AddCoinsData.h"
#include "app/domain/Errors.h"
#include "app/domain/LimitCoinsData.h"
#include "app/domain/ResponseValues.h"
#include "app/domain/WinSpin.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/PushNotificationEvent.h"
#include "app/localisation/HelpText.h"
#include "app/localisation/LanguageManager.h"
#include "app/log/Log.h"
#include "app/purchase/ShopItem.h"
#include "app/purchase/StoreProduct.h"
#include "app/controller/IDataChangedView.h"
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "app/view/windows/kinds/SynchronizationWindowType.h"
#include "app/view/windows/WindowsManager.h"
#include "app/view/windows/native/rating/Achievement.h"
#include "runtime/core/Trace.h"
#include "runtime/display/GpuContext.h"

namespace app {

namespace {

constexpr std::string_view kChannel = "lobby";
// The longest time since the application last went to the background within which a
// duplicate-session answer reconnects at once.
constexpr double MAX_AUTO_REOPEN_TIME_SECONDS = 60;

using RV = ResponseValues;

std::string textsId() {
    auto texts = LanguageManager::getInstance().getTexts();
    return texts ? texts->getId() : std::string();
}

std::string loadText(int32_t step) {
    auto texts = LanguageManager::getInstance().getTexts();
    return texts ? texts->getLoadText(step) : std::string();
}

bool isLoopbackHost(const std::string& url) {
    std::string rest = url;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
    std::string host;
    if (!rest.empty() && rest.front() == '[') {
        host = rest.substr(1, rest.find(']') == std::string::npos ? std::string::npos : rest.find(']') - 1);
    } else {
        host = rest.substr(0, rest.find_first_of(":/?#"));
    }
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

std::string GameController::mVersion = "0.1.0";

const std::string& GameController::getVersion() { return mVersion; }

GameController::GameController(IDataChangedView& view, Services services)
    : GameControllerData(services.loop), mDataChangeView(view), mServices(std::move(services)) {
    mStartMs = nowMs();
    // 1-3: the view, the version, the tick's registry and the reminders.
    mIsReopenSlot = false;
    mIsInitUser = false;
    mNotificationController = mServices.makeNotificationController
                                  ? mServices.makeNotificationController(*this)
                                  : std::make_unique<MinimalLocalNotificationController>(*this);
    // 4: opened notifications are counted.
    PushNotification& push = PushNotification::getInstance();
    if (push.isPushNotificationSupported()) {
        for (const char* type : {PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT,
                                 PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT}) {
            mNotificationListeners.push_back(
                rt::listen(push, type, guard("notification", [this](rt::Event& e) { onNotification(e); })));
        }
    }
    // 5-6: the shop, then the device description with the network and social controllers.
    mShopController = mServices.makeShopController ? mServices.makeShopController(*this, mDataChangeView)
                                                   : std::make_unique<MinimalShopController>();
    buildDeviceInfo();
    // 7: network changes.
    if (mServices.application != nullptr) {
        mNetworkChangeListener = rt::listen(*mServices.application, rt::Application::NETWORK_CHANGE,
                                            guard("network change", [this](rt::Event&) { onNetworkChange(); }));
    }
    // 8: the stored analytics id.
    const rt::Value ga = LocalDataManager::load(LocalDataManager::KEY_GA);
    if (ga.isString() && !ga.asString().empty()) {
        GoogleAnalytics::setId(ga.asString());
        GoogleAnalytics::getTracker();
    }
    // 9.
    start(true);
}

GameController::~GameController() {
    mLife.end();
    if (mTimer) mTimer->stop();
}

double GameController::nowMs() const { return mLoop->clock().monotonicMs(); }

void GameController::guarded(const char* what, const std::function<void()>& body) const {
    try {
        body();
    } catch (const std::exception& e) {
        rt::traceWarning(kChannel, std::string(what) + ": " + e.what() + "; the rest of it is skipped");
    } catch (...) {
        rt::traceWarning(kChannel, std::string(what) + ": failed; the rest of it is skipped");
    }
}

bool GameController::contextValid() const {
    if (mServices.isValid3DContext) return mServices.isValid3DContext();
    const rt::GpuContext* context = rt::GpuContext::current();
    return context != nullptr && context->valid();
}

// ---------------------------------------------------------------- device description

void GameController::buildDeviceInfo() {
    mDeviceInfo = rt::Value::makeMap();
    if (mServices.device) {
        const rt::DeviceInfo& device = *mServices.device;
        mSystemCoreVersion = device.systemVersion();
        mDeviceInfo.set("device_system_version", rt::Value(device.systemVersion()));
        mDeviceInfo.set("device_platform", rt::Value(device.model()));
        mDeviceInfo.set("device_language", rt::Value(device.language()));
        mVendorId = device.deviceId();
        mAdvertisingId = device.deviceId();
        mDeviceInfo.set("app_version", rt::Value(mVersion));
        std::string inetType = "unknown";
        bool mobile = false;
        for (const auto& i : device.activeInterfaces()) {
            if (i.name == "en0" || i.name == "en1") inetType = "wi-fi";
            if (i.name == "pdp_ip0" || i.name == "pdp_ip1" || i.name == "pdp_ip2") mobile = true;
        }
        if (inetType == "unknown" && mobile) inetType = "mobile";
        mDeviceInfo.set("last_sync_inet_type", rt::Value(inetType));
        auto stored = [](const DataLocalSaveKey& key) {
            const rt::Value v = LocalDataManager::load(key);
            return v.isNull() ? 1 : RV::toInt(v);
        };
        mDeviceInfo.set("local_notification_on", rt::Value(stored(LocalDataManager::KEY_NOTIFICATION_ENABLED)));
        mDeviceInfo.set("sound_on", rt::Value(stored(LocalDataManager::KEY_SOUND_VOLUME)));
        mHasDeviceInfo = true;
    } else {
        mVendorId = "emulator";
        mAdvertisingId = "emulator";
        mHasDeviceInfo = true;
    }
    mNetworkController = std::make_unique<NetworkController>(
        mVendorId, mAdvertisingId,
        guard("network error", [this](const std::optional<std::string>& detail) { onNetworkError(detail); }),
        mLoop);
    mNetworkController->setAttributionTracker(mServices.tracker);
    mSocialController = mServices.makeSocialController ? mServices.makeSocialController(mDataChangeView, mVendorId)
                                                       : std::make_unique<MinimalSocialController>(mLoop);
    mNetworkController->setDeviceInfo(mDeviceInfo);
}

bool GameController::isConnected() const {
    if (!mServices.device) return true;
    if (mServices.canReach) return mServices.canReach(mServices.serverAddress);
    if (isLoopbackHost(mServices.serverAddress)) return true;
    for (const auto& i : mServices.device->activeInterfaces())
        if (!i.loopback) return true;
    return false;
}

// ---------------------------------------------------------------- start and stop

void GameController::start(bool isFirst) {
    mNotificationController->cancelAll();
    mNotificationController->clearOldNotifications();
    LocalDataManager::init();
    mStat = Stats::load();
    if (isFirst) ++mStat->loadCounter;
    else ++mStat->showCounter;
    if (!mTimer) mTimer = std::make_unique<QuibloTimer>(1000, 0, mLoop);
    if (!mTickListener.active())
        mTickListener = rt::listen(*mTimer, QuibloTimer::TIMER, guard("tick", [this](rt::Event& e) { onTick(e); }));
    mTimer->start();
    if (mSocialController->isStartSocialLogin) {
        mSocialStartTimer = rt::Timer::after(*mLoop, SOCIAL_START_DELAY_MS, [this] { guarded("start", [&] { startSession(); }); });
    } else {
        startSession();
    }
}

void GameController::startSession(bool isSocialLogin) {
    if (mIsStarted) return;
    mIsStarted = true;
    if (isSocialLogin) return;
    mIsInitUser = false;
    mAutoLogins = 0;
    mDataChangeView.refreshWheelWindow(isBuyProcess());
    if (!mDataChangeView.isViewErrorWindow()) auth(false);
    else mDataChangeView.closeSynchronizationWindow();
}

void GameController::stop() {
    if (!mIsStarted) return;
    mIsStarted = false;
    LocalDataManager::save(LocalDataManager::LAST_EXIT_TIME,
                           rt::Value(static_cast<double>(mLoop->clock().wallMs()) / 1000.0));
    if (!mStat) mStat = Stats::load();
    ++mStat->hideCounter;
    mStat->save();
    if (mTimer) mTimer->stop();
    mNotificationController->clearOldNotifications();
    mNotificationController->refreshNotifications();
    mSocialController->save();
    mIsInitUser = false;
}

// ---------------------------------------------------------------- login

void GameController::auth(bool isReconnect_, bool isServerUpdate) {
    if (!mIsStarted) return;
    mIsInitUser = false;
    if (mServices.setLoadText) mServices.setLoadText(loadText(LOGIN_LOAD_TEXT));
    isReconnect = isReconnect_;
    mIsServerUpdate = isServerUpdate;
    if (isServerUpdate) mSocialController->logout();
    const std::optional<UserAuth> stored = UserAuth::load();
    if (isServerUpdate || !stored || !stored->isValid(mVendorId)) {
        askGuestLogin(true);
        return;
    }
    rt::traceInfo(kChannel, "login: the stored record of user " + stored->userId.value_or(""));
    cbLogin(stored);
}

void GameController::askGuestLogin(bool setGuestFlag) {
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

bool GameController::autoGuestLogin(bool setGuestFlag) {
    if (mAutoLogins >= MAX_AUTO_LOGINS) {
        rt::traceWarning(kChannel, "login: the server gave no usable session again; the login stops here");
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return false;
    }
    ++mAutoLogins;
    if (setGuestFlag) auth(false, true);
    else askGuestLogin(false);
    return true;
}

void GameController::cbLogin(const std::optional<UserAuth>& userAuth) {
    if (!mIsStarted) return;
    if (mServices.setLoadText) mServices.setLoadText(loadText(LOGIN_LOAD_TEXT));
    if (mSocialController && userAuth) {
        mDataChangeView.closeSynchronizationWindow();
        if (mSocialController->isStartSocialLogin && userAuth->isGuest()) {
            mSocialController->isStartSocialLogin = false;
            mDataChangeView.error(Errors::SOCIAL_LOGIN_ERROR);
        } else if (mNetworkController->isStartGuestLogin && !userAuth->isGuest()) {
            mNetworkController->isStartGuestLogin = false;
            mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        }
    }
    mNetworkController->isStartGuestLogin = false;
    if (userAuth) rt::traceInfo(kChannel, "login: user " + userAuth->userId.value_or(""));
    else rt::traceWarning(kChannel, "login: no usable record");
    mNetworkController->setUserAuth(userAuth);
    mNetworkController->closeConnection();
    if (!mStat) mStat = Stats::load();
    mNetworkController->init(*mStat, textsId(), mVersion,
                             guard("init reply", [this](const rt::Value& reply) { onInitReply(reply); }));
    mDataChangeView.changeSocialUser(userAuth ? &*userAuth : nullptr);
}

void GameController::socialLogin(const SocialNetwork* network, bool isForBonus) {
    mIsInitUser = false;
    mAutoLogins = 0;
    mSocialController->isStartSocialLogin = true;
    mSocialController->isLoginForBonus = isForBonus;
    mSocialController->login(network, guard("social login", [this](const SocialController::LoginResult& r) {
                                 cbSocialLogin(r);
                             }));
}

void GameController::cbSocialLogin(const SocialController::LoginResult& result) {
    mDataChangeView.showSynchronizationWindow(SynchronizationWindowType::AUTHORIZATION);
    startSession(true);
    if (std::holds_alternative<SocialUser>(result)) {
        mNetworkController->login(guard("login", [this](const std::optional<UserAuth>& record) { cbLogin(record); }),
                                  mSocialController->getCurrentLoginAccessToken(),
                                  mSocialController->getCurrentLoginSocialId());
        return;
    }
    mSocialController->isStartSocialLogin = false;
    mDataChangeView.closeSynchronizationWindow();
    mIsInitUser = true;
    const InfoWindowType* const* warning = std::get_if<const InfoWindowType*>(&result);
    if (warning != nullptr && *warning != nullptr && (*warning)->getId() == InfoWindowType::FACEBOOK_WARNING.getId()) {
        mDataChangeView.showInfoWindow(InfoWindowType::FACEBOOK_WARNING);
    } else if (!mSocialController->isLoginForBonus) {
        mDataChangeView.error(Errors::SOCIAL_LOGIN_ERROR);
    }
}

void GameController::decideSocialResultWindow() {
    const auto& auth = getUserAuth();
    const bool ok = auth && !auth->isGuest() &&
                    (!mSocialController->isLoginForBonus || auth->hasInviteFriendsFunctional()) &&
                    mSocialController->getCurrentSocialNetwork() == mSocialController->getLastUseSocialNetwork();
    mSocialLoginWindowType = ok ? &InfoWindowType::SOCIAL_WELCOME_TYPE : &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE;
    mSocialController->isFirsSocialLogin = false;
}

void GameController::showSocialLoginResultWindow() {
    const InfoWindowType* type = mSocialLoginWindowType;
    mSocialLoginWindowType = nullptr;
    if (type == &InfoWindowType::SOCIAL_WELCOME_TYPE || type == &InfoWindowType::SOCIAL_LOGIN_ERROR_TYPE)
        mDataChangeView.showInfoWindow(*type);
}

void GameController::showFriendBonusAfterSocialLogin() {
    const auto& auth = getUserAuth();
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
    return auth ? auth->userId.value_or("") : std::string();
}

bool GameController::hasFriends() const {
    const auto& auth = getUserAuth();
    return auth && !auth->isGuest() && mSocialController && mSocialController->hasFriends();
}

void GameController::onNetworkError(const std::optional<std::string>& detail) {
    rt::traceWarning(kChannel, "server link: " + detail.value_or("the app socket was lost"));
    mIsInitUser = false;
    if (mIsStarted) mDataChangeView.showErrorWindow(isConnected());
}

void GameController::onNetworkChange() {
    if (!isConnected()) mDataChangeView.showErrorWindow(false);
}

void GameController::onNotification(rt::Event& event) {
    const auto* push = dynamic_cast<const PushNotificationEvent*>(&event);
    if (push == nullptr || !push->parameters) return;
    const rt::Value& notifyId = push->parameters->get("notify_id");
    if (notifyId.isNull()) return;
    const std::string id = notifyId.isString() ? notifyId.asString() : notifyId.toJsonText().value_or("");
    if (!mStat) mStat = Stats::load();
    mStat->serverNotifications.add(id);
}

// ---------------------------------------------------------------- init reply

void GameController::refreshInitData() {
    if (!mStat) mStat = Stats::load();
    mNetworkController->init(*mStat, textsId(), mVersion,
                             guard("init reply", [this](const rt::Value& reply) { onRefreshReply(reply); }));
}

void GameController::onInitReply(const rt::Value& reply) {
    mTimeOutInit.cancel();
    if (!mIsStarted) return;
    if (!contextValid()) {
        mTimeOutInit = rt::Timer::after(*mLoop, RETRY_MS, [this, reply] { guarded("init reply", [&] { onInitReply(reply); }); });
        return;
    }
    // 1. The developer flag switches the debug log.
    mIsServerDeveloper = !reply.isNull() && RV::toBool(reply.get("developer"));
    Log::getInstance().enable(mIsServerDeveloper);
    // 2.
    if (reply.isNull()) {
        rt::traceWarning(kChannel, "init: no usable reply");
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return;
    }
    // 3-4.
    mShopController->checkUploadReceipt();
    mTimeOutRefreshInit.cancel();
    readRefresh(reply);
    // 5.
    const bool hasAddresses = reply.has("math_ip") && reply.has("math_port") && reply.has("auth_ip") &&
                              reply.has("auth_port") && reply.has("policy_port");
    if (reply.has("error") || !hasAddresses) {
        rt::traceWarning(kChannel, reply.has("error") ? "init: refused: " + RV::toText(reply.get("error"))
                                                      : std::string("init: the reply lacks a server address"));
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return;
    }
    registerSocketHandlers();
    mNetworkController->setSocketParams(RV::toText(reply.get("auth_ip")), RV::toUInt(reply.get("auth_port")),
                                        RV::toUInt(reply.get("policy_port")));
    mNetworkController->setFirsInit();
    mMathIp = RV::toText(reply.get("math_ip"));
    mMathPort = RV::toInt(reply.get("math_port"));
    mMainSiteUrl = RV::toText(reply.get("main_site_url"));
    rt::traceInfo(kChannel, "init: math server " + mMathIp + ":" + std::to_string(mMathPort) + ", app socket " +
                                RV::toText(reply.get("auth_ip")) + ":" + RV::toText(reply.get("auth_port")) + ", " +
                                std::to_string(mSlots ? mSlots->size() : 0) + " slots" +
                                (mIsServerDeveloper ? ", developer account" : ""));
    mNetworkController->auth(isReconnect);
    const auto& auth = getUserAuth();
    if (auth) {
        mAutoLogins = 0;
        mDataChangeView.authorized(*auth);
        if (!auth->isGuest()) {
            mSocialController->getSocialUserData(*auth, guard("social profile", [this](const UserAuth&, const SocialUser&) {
                                                     if (const auto& a = getUserAuth()) mDataChangeView.authorized(*a);
                                                 }));
        }
    } else {
        autoGuestLogin(true);
    }
}

void GameController::onRefreshReply(const rt::Value& reply) {
    mTimeOutRefreshInit.cancel();
    if (!mIsStarted) return;
    if (!contextValid()) {
        mTimeOutRefreshInit =
            rt::Timer::after(*mLoop, RETRY_MS, [this, reply] { guarded("init reply", [&] { onRefreshReply(reply); }); });
        return;
    }
    readRefresh(reply);
}

void GameController::readRefresh(const rt::Value& reply) {
    // 1.
    if (reply.isNull() || reply.has("error")) {
        autoGuestLogin(false);
        return;
    }
    // 2.
    const rt::Value& gaId = reply.get("google_analytics_id");
    if (RV::isPresent(gaId)) {
        GoogleAnalytics::setId(RV::toText(gaId));
        GoogleAnalytics::getTracker();
        LocalDataManager::save(LocalDataManager::KEY_GA, rt::Value(RV::toText(gaId)));
    }
    // 3.
    mShopData = ShopData::createFromResponse(reply.get("shop"));
    // 4.
    const rt::Value& mainMenu = reply.get("main_menu");
    mMenuMessage = RV::isPresent(mainMenu) ? MenuMessage::createFromResponse(mainMenu) : std::nullopt;
    // 5.
    const rt::Value& offers = reply.get("offers");
    const auto& auth = getUserAuth();
    if (RV::isPresent(offers) && auth) {
        const std::string userId = auth->userId.value_or("");
        if (mOfferManager) mOfferManager->refreshData(userId, offers);
        else if (mServices.makeOffersManager)
            mOfferManager = mServices.makeOffersManager(userId, offers, mDataChangeView, mVersion);
        else mOfferManager = std::make_unique<MinimalOffersManager>(userId, offers);
    } else {
        mOfferManager.reset();
    }
    // 6.
    const rt::Value& bonusFriends = RV::path(reply, "user.bonus_friends");
    if (RV::isPresent(bonusFriends)) {
        if (mFriendsBonus) mFriendsBonus->setData(bonusFriends);
        else mFriendsBonus = std::make_unique<FriendsBonus>(bonusFriends);
    } else {
        mDataChangeView.closeFriendsBonusWindow();
        mFriendsBonus.reset();
    }
    // 7.
    const rt::Value& wheel = reply.get("wheel");
    if (RV::isPresent(wheel)) {
        if (mWheelData) mWheelData->refresh(wheel);
        else mWheelData = std::make_unique<WheelData>(wheel);
        mDataChangeView.refreshWheelWindow(isBuyProcess());
    } else {
        mWheelData.reset();
        mDataChangeView.closeWheelWindow();
    }
    // 8.
    const rt::Value& tournaments = reply.get("tournament_flash");
    if (RV::isPresent(tournaments)) {
        if (mFlashTournaments) mFlashTournaments->refreshData(tournaments);
        else mFlashTournaments = std::make_unique<FlashTournaments>(tournaments);
    } else {
        mFlashTournaments.reset();
    }
    // 9.
    readAvatars(reply);
    // 10.
    mDataChangeView.refreshOfferInfo();
    mDataChangeView.refreshLimitCoinsWindow();
    mDataChangeView.refreshAvatarsWindow();
    // 11.
    mSlots = SlotData::createList(reply.get("slots"), [this](const SlotData& slot) {
        return mDataChangeView.isActiveGame(SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slot.id)),
                                            slot.swfUrl);
    });
    mDataChangeView.setSlotsArray(mSlots ? *mSlots : std::vector<SlotData>{});
    // 12.
    if (mStartShowWindows) mStartShowWindows->setData(reply.get("windows"));
    else mStartShowWindows = std::make_unique<StartWindowsArray>(reply.get("windows"));
    // 13.
    if (reply.get("news").isList()) mVectorNews = News::createList(reply.get("news"));
    else mVectorNews.reset();
    // 14.
    PushNotification& push = PushNotification::getInstance();
    if (RV::path(reply, "push_token.update").isBool() && RV::path(reply, "push_token.update").asBool() &&
        push.isPushNotificationSupported()) {
        if (mPushListeners.empty()) {
            mPushListeners.push_back(rt::listen(push, PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT,
                                                guard("push token", [this](rt::Event& e) { onToken(e); })));
            mPushListeners.push_back(rt::listen(push, PushNotificationEvent::PERMISSION_REFUSED_EVENT,
                                                guard("push token", [this](rt::Event& e) { onPushError(e); })));
        }
        push.setIsAppInForeground(true);
        push.registerForPushNotification(mServices.notificationProjectId);
    }
    // 15.
    if (!mStat) mStat = Stats::load();
    mStat->updateServerData(RV::toText(reply.get("stat_update")));
    mStat->save();
    mStat = Stats::load();
    // 16. A reply without the bonus's time keeps the bonus the lobby has.
    if (auto bonus = CommonBonus::createFromResponse(RV::path(reply, "user.bonus_common"))) mCommonBonus = bonus;
    else rt::traceWarning(kChannel, "init: no common-bonus time in the reply; the countdown goes on as it was");
    // 17-18.
    mShopController->getItemsInfo(nullptr);
    mDataChangeView.changeSaleLabelVisible(mShopData && mShopData->saleTimeLeft > 0);
    // 19.
    const rt::Value& commonNotify = RV::path(reply, "user.bonus_common.notify");
    if (RV::isPresent(commonNotify))
        mCommonBonusNotify.emplace(commonNotify.get("data"), RV::toInt(commonNotify.get("delta_time")), false);
    else mCommonBonusNotify.reset();
    // 20.
    const rt::Value& schedule = RV::path(reply, "user.bonus.notify.data");
    if (RV::isPresent(schedule)) mScheduleBonusNotify.emplace(schedule, 0, true);
    else mScheduleBonusNotify.reset();
}

void GameController::readAvatars(const rt::Value& reply) {
    const rt::Value& icons = RV::path(reply, "images.users_icons");
    mCustomAvatars.reset();
    mUserCustomAvatarId = -1;
    if (!icons.isList()) return;
    const rt::Value& iconId = RV::path(reply, "user.icon_id");
    int32_t wanted = -1;
    if (RV::isPresent(iconId) && !(iconId.isString() && iconId.asString() == "false")) wanted = RV::toInt(iconId);
    std::vector<CustomUserAvatarData> kept;
    for (size_t i = 0; i < icons.size(); ++i) {
        const rt::Value& entry = icons.at(i);
        if (!entry.isMap() || !RV::isPresent(entry.get("id")) || !RV::isPresent(entry.get("image_url"))) continue;
        kept.emplace_back(RV::toInt(entry.get("id")), RV::toText(entry.get("image_url")));
    }
    if (kept.empty()) return;
    for (const auto& a : kept)
        if (a.id == wanted) mUserCustomAvatarId = wanted;
    mCustomAvatars = std::move(kept);
}

void GameController::registerSocketHandlers() {
    rt::EventDispatcher& socket = mNetworkController->getSocketServerEventDispatcher();
    auto handler = [this](void (GameController::*fn)(rt::Event&), const char* what) {
        return guard(what, [this, fn](rt::Event& e) { (this->*fn)(e); });
    };
    if (!mClientIdListener.active()) {
        mClientIdListener =
            rt::listen(socket, GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER, handler(&GameController::onClientId, "client id"));
    }
    if (!mSocketListeners.empty()) return;
    auto on = [&](const char* type, rt::Listener listener) {
        mSocketListeners.push_back(rt::listen(socket, type, std::move(listener)));
    };
    on(GameEvent::CHANGE_COINS, handler(&GameController::onCoins, "coins"));
    on(GameEvent::ERROR_SERVER_DUPLICATE_OPEN, handler(&GameController::onDuplicate, "duplicate"));
    on(GameEvent::ERROR_SERVER_DUPLICATE_CLOSE, handler(&GameController::onDuplicate, "duplicate"));
    on(GameEvent::LIMIT_COINS, handler(&GameController::onLimitCoins, "coin limit"));
    on(GameEvent::WIN_SPIN, handler(&GameController::onWinSpin, "win"));
    on(GameEvent::SET_SESSION, handler(&GameController::onSession, "session"));
    on(GameEvent::ERROR_AUTH_ON_SOCKET_SERVER,
       guard("network error", [this](rt::Event&) { onNetworkError(std::string("app socket authentication")); }));
    on(GameEvent::SET_ACHIEVEMENT, handler(&GameController::onAchievement, "achievement"));
}

// ---------------------------------------------------------------- app socket

void GameController::onClientId(rt::Event& event) {
    if (!mIsStarted) return;
    mClientIdListener.reset();
    mIsInitUser = true;
    mAutoLogins = 0;
    mDataChangeView.closeSynchronizationWindow();
    if (mSocialController->isFirsSocialLogin) decideSocialResultWindow();
    const auto* id = event.dataAs<int32_t>();
    const int32_t clientId = id != nullptr ? *id : 0;
    rt::traceInfo(kChannel, "app socket: client id " + std::to_string(clientId));
    mDataChangeView.setClientId(clientId, getUserId());
    if (mFlashTournaments) mNetworkController->enabledTournament();
}

void GameController::onDuplicate(rt::Event& event) {
    mIsInitUser = false;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::LAST_EXIT_TIME);
    const double exitTime = std::trunc(RV::toNumber(stored));
    const double now = static_cast<double>(mLoop->clock().wallMs()) / 1000.0;
    const auto& auth = getUserAuth();
    const bool recent = event.type == GameEvent::ERROR_SERVER_DUPLICATE_OPEN && exitTime > 0 &&
                        now - exitTime <= MAX_AUTO_REOPEN_TIME_SECONDS;
    rt::traceWarning(kChannel, "app socket: the session is open elsewhere (" + event.type + ")");
    if (recent || (auth && auth->isGuest())) {
        mDataChangeView.showSynchronizationWindow(SynchronizationWindowType::START_GAME);
        reconnectAfterDuplicate();
        return;
    }
    mDataChangeView.duplicateOpen();
}

void GameController::onCoins(rt::Event& event) {
    if (!mIsStarted) return;
    const auto* data = event.dataAs<AddCoinsData>();
    mDataChangeView.changeMoney(data);
    mHasMoney = data != nullptr &&
                static_cast<uint64_t>(data->couinsInBalance) + static_cast<uint64_t>(data->couinsInGame) > 0;
}

void GameController::onLimitCoins(rt::Event& event) {
    const auto* data = event.dataAs<LimitCoinsData>();
    if (data == nullptr || mDataChangeView.getSlotId() == -1) return;
    const GameCoinsInfoWindowType& kind = data->delta == 0  ? GameCoinsInfoWindowType::DIVIDE_500000
                                          : data->delta < 0 ? GameCoinsInfoWindowType::DIVIDE_1000
                                                            : GameCoinsInfoWindowType::DIVIDE_800000;
    const DataLocalSaveKey key = LocalDataManager::createKey(LocalDataManager::KEY_SHOW_POP_UP_MONEY_LIMIT.keyString +
                                                             std::to_string(kind.getTypeId()));
    if (RV::toUInt(LocalDataManager::load(key)) != 1) mDataChangeView.showGameInfoWindow(kind);
}

void GameController::onWinSpin(rt::Event& event) {
    const auto* win = event.dataAs<WinSpin>();
    if (win == nullptr) return;
    mDataChangeView.onWinSpin(*win);
    if (static_cast<uint64_t>(win->win) >= 3 * static_cast<uint64_t>(win->bet)) mDataChangeView.rateApp(false, false);
}

void GameController::onSession(rt::Event& event) {
    const auto* kept = event.dataAs<bool>();
    if (kept != nullptr && !*kept && mIsReopenSlot && mDataChangeView.getSlotId() != -1)
        mDataChangeView.showInfoWindow(InfoWindowType::GAME_RECONNECT_ERROR_TYPE);
    mIsReopenSlot = false;
}

void GameController::onAchievement(rt::Event& event) {
    const auto* items = event.dataAs<std::vector<std::string>>();
    if (items == nullptr || items->size() != 3) return;
    mDataChangeView.incrementalAchievement(Achievement::createAchievement((*items)[2]),
                                           RV::toInt(rt::Value((*items)[1])));
}

void GameController::onToken(rt::Event& event) {
    removePushHandlers();
    const auto* push = dynamic_cast<const PushNotificationEvent*>(&event);
    if (push == nullptr || !push->token || push->token->empty()) return;
    mNetworkController->sendPushToken(*push->token);
}

void GameController::onPushError(rt::Event&) { removePushHandlers(); }

void GameController::removePushHandlers() { mPushListeners.clear(); }

void GameController::reconnect() {
    mAutoLogins = 0;
    auth(false);
}

void GameController::reconnectAfterDuplicate() {
    mAutoLogins = 0;
    auth(true);
}

void GameController::closeConnection() {
    if (mNetworkController) mNetworkController->closeConnection();
}

// ---------------------------------------------------------------- one-second tick

void GameController::onTick(rt::Event& event) {
    if (!mIsStarted) return;
    // 1.
    if (mCommonBonus) {
        mCommonBonus->leftTime = mCommonBonus->leftTime > 0 ? mCommonBonus->leftTime - 1 : 0;
        mDataChangeView.setBonusTime(mCommonBonus->leftTime);
    }
    // 2.
    if (mShopData) {
        if (mShopData->saleTimeLeft == 1) {
            std::erase_if(mSaleRefreshTimers, [](const rt::Timer& t) { return !t.pending(); });
            mSaleRefreshTimers.push_back(rt::Timer::after(*mLoop, SALE_REFRESH_DELAY_MS, [this] {
                guarded("sale refresh", [&] { refreshInitData(); });
            }));
        } else if (mShopData->saleTimeLeft > 0) {
            --mShopData->saleTimeLeft;
        }
    }
    // 3.
    if (mMenuMessage) {
        mMenuMessage->setTimeLeft(mMenuMessage->getTimeLeft() - 1);
        if (mMenuMessage->getTimeLeft() == 0) mMenuMessage.reset();
    }
    // 4.
    if (mFriendsBonus) mFriendsBonus->setTimeLeft(static_cast<int32_t>(mFriendsBonus->getTimeLeft()) - 1);
    // 5.
    if (mFlashTournaments) {
        mFlashTournaments->refreshTime();
        const double now = nowMs() - mStartMs;
        if (now - mLastRefreshTournamentTime >= TOURNAMENT_REFRESH_MS && mFlashTournaments->isNeedRefreshData() &&
            !mDataChangeView.isViewActiveTournamentPanel()) {
            mLastRefreshTournamentTime = now;
            requestTournaments(false, false, false, {});
        }
    }
    // 6.
    mTimerController.update(event);
}

void GameController::getBonus() {
    mNetworkController->getBonus(guard("bonus reply", [this](const rt::Value& reply) { onBonusReply(reply); }));
}

void GameController::onBonusReply(const rt::Value& reply) {
    if (reply.isNull()) return;
    const int32_t value = RV::toInt(reply.get("bonus_common_value"));
    if (value > 0) {
        mDataChangeView.showBonusAnimation("+" + std::to_string(value));
        GoogleAnalytics::sendEvent("click", GoogleAnalytics::BONUS_COLLECT);
    }
    const rt::Value& time = RV::path(reply, "user.bonus_common.time");
    if (!RV::readWholeNumber(time)) {
        rt::traceWarning(kChannel, "bonus: no common-bonus time in the reply; the countdown goes on as it was");
        return;
    }
    mCommonBonus = CommonBonus(RV::toInt(time));
    if (mCommonBonus->leftTime > 0) mDataChangeView.setBonusTime(mCommonBonus->leftTime);
}

void GameController::getTournamentData(ReplyCallback callback, bool history, bool top, bool users,
                                       const std::string& ratingId) {
    if (callback) mRefreshTournamentFunctions.push_back(std::move(callback));
    requestTournaments(history, top, users, ratingId);
}

void GameController::requestTournaments(bool history, bool top, bool users, const std::string& ratingId) {
    mNetworkController->refreshTournamentsData(
        guard("tournament reply", [this](const rt::Value& reply) { onTournamentReply(reply); }), history, top, users,
        ratingId);
}

void GameController::onTournamentReply(const rt::Value& reply) {
    mTimeOutTournament.cancel();
    if (!mIsStarted) return;
    if (!contextValid()) {
        mTimeOutTournament =
            rt::Timer::after(*mLoop, RETRY_MS, [this, reply] { guarded("tournament reply", [&] { onTournamentReply(reply); }); });
        return;
    }
    const rt::Value& data = reply.get("tournament_flash");
    if (!reply.isNull() && RV::isPresent(data)) {
        if (mFlashTournaments) mFlashTournaments->refreshData(data);
        else mFlashTournaments = std::make_unique<FlashTournaments>(data);
        mDataChangeView.showTournamentWindows(*mFlashTournaments);
        mDataChangeView.setSlotsArray(mSlots ? *mSlots : std::vector<SlotData>{});
    }
    std::vector<ReplyCallback> waiting = std::move(mRefreshTournamentFunctions);
    mRefreshTournamentFunctions.clear();
    for (auto& cb : waiting) {
        try {
            cb(reply);
        } catch (const std::exception& e) {
            rt::traceWarning(kChannel, std::string("a tournament caller failed: ") + e.what());
        }
    }
}

// ---------------------------------------------------------------- feature requests

void GameController::sendPurchase(const std::string& receipt, ReplyCallback callback, bool isRetry) {
    mNetworkController->sendPurchase(receipt, mVendorId, std::move(callback), isRetry);
}

void GameController::successPurchase() { mDataChangeView.showInfoWindow(InfoWindowType::PURCHASE_SUCCESS_TYPE); }

void GameController::failedPurchase(const std::string& text) {
    mPurChaseErrorText = text;
    mDataChangeView.showInfoWindow(InfoWindowType::PURCHASE_ERROR_TYPE);
}

int32_t GameController::getLastProductValue() const {
    const ShopItem* item = mShopController ? mShopController->getLastShopItem() : nullptr;
    if (item == nullptr) return 0;
    const uint32_t total = item->getCoinsTotal();
    return total > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(total);
}

std::string GameController::getLastProductPrice() const {
    const StoreProduct* product = mShopController ? mShopController->getLastShopProduct() : nullptr;
    return product != nullptr ? product->localizedPrice : std::string();
}

bool GameController::isBuyProcess() const { return mShopController && mShopController->isViewBuyProcess(); }

bool GameController::isGameState() const { return mDataChangeView.getSlotId() != -1; }

void GameController::getWheelData(ReplyCallback callback) {
    mCbWheelData = std::move(callback);
    mNetworkController->getWheelData(guard("wheel reply", [this](const rt::Value& reply) { onWheelReply(reply); }));
}

void GameController::onWheelReply(const rt::Value& reply) {
    const rt::Value& wheel = reply.get("wheel");
    if (reply.isNull() || !RV::isPresent(wheel)) {
        mWheelData.reset();
        return;
    }
    if (mWheelData) mWheelData->refresh(wheel);
    else mWheelData = std::make_unique<WheelData>(wheel);
    if (mCbWheelData) {
        ReplyCallback cb = std::move(mCbWheelData);
        mCbWheelData = nullptr;
        cb(reply);
    }
}

void GameController::getWheelSpinResult(ReplyCallback callback) {
    mNetworkController->getSpinWheelResult(std::move(callback));
}

void GameController::createWheelWindow(WindowsManager& windowsManager, IDataChangedView& view) {
    if (mShopController) windowsManager.createWheelWindow(*mShopController, view);
}

void GameController::createShopWindow(WindowsManager& windowsManager) {
    if (mShopController) windowsManager.createShopWindow(*mShopController);
}

void GameController::createLowCreditWindow(WindowsManager* windowsManager) {
    if (mShopController && windowsManager != nullptr) windowsManager->createLowCreditWindow(*mShopController);
}

void GameController::reopensBuyWindows(WindowsManager& windowsManager) {
    if (mShopController) windowsManager.reopensBuyWindows(*mShopController);
}

void GameController::createSettingWindow(WindowsManager& windowsManager) {
    windowsManager.createSettingWindow(*mNetworkController, *mNotificationController);
}

void GameController::createFriendBonusWindow(WindowsManager& windowsManager) {
    if (mFriendsBonus) windowsManager.createFriendBonusWindow(*mSocialController, *mNetworkController, *mFriendsBonus);
}

bool GameController::hasOffers() const { return mOfferManager && mOfferManager->hasOffers(); }

int32_t GameController::getOffersValue() const { return mOfferManager ? mOfferManager->getOfferCoinsValue() : 0; }

void GameController::showMenuOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::MENU)) v->showVideo(AdvertiseZone::MENU);
}

void GameController::showShopOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::SHOP)) v->showVideo(AdvertiseZone::SHOP);
}

void GameController::showMiniShopOfferVideo() {
    if (mOfferManager)
        if (IOfferVideo* v = mOfferManager->getOffer(AdvertiseZone::NO_MONEY)) v->showVideo(AdvertiseZone::NO_MONEY);
}

void GameController::showWindows() {
    if (mStartShowWindows) mDataChangeView.showStartWindow(*mStartShowWindows);
    if (mFlashTournaments) mDataChangeView.showTournamentWindows(*mFlashTournaments);
}

void GameController::showNews() {
    if (!mVectorNews || mVectorNews->empty()) return;
    std::vector<std::string> shown;
    const rt::Value stored = LocalDataManager::load(LocalDataManager::SHOWED_NEWS);
    if (stored.isString()) {
        const auto list = rt::Value::fromJsonText(*stored.stringPtr());
        if (!list) rt::traceWarning(kChannel, "news: the list of shown news cannot be read; every news counts as new");
        else if (const rt::Value::List* ids = list->list()) {
            for (const auto& id : *ids) shown.push_back(id.isString() ? id.asString() : id.toJsonText().value_or(""));
        }
    }
    std::vector<News> toShow;
    rt::Value current = rt::Value::makeList();
    for (const auto& news : *mVectorNews) {
        if (std::find(shown.begin(), shown.end(), news.getId()) == shown.end()) toShow.push_back(news);
        current.push(news.getId());
    }
    mDataChangeView.createNewsWindows(toShow, mShopController.get());
    mVectorNews.reset();
    LocalDataManager::save(LocalDataManager::SHOWED_NEWS, rt::Value(current.toJsonText().value_or("[]")));
}

void GameController::onClickHelpText(const HelpText& helpText, WindowsManager* windowsManager, int32_t hostSlotId) {
    if (!helpText.getAction()) return;
    helpText.getAction()->moveToLink(helpText.getValue(), windowsManager, mShopController.get(), &mDataChangeView,
                                     hostSlotId);
}

void GameController::clearNotificationSchedule() { mNotificationController->clearScheduleData(); }

const Tournament* GameController::getTournamentById(const std::string& id) const {
    if (!mFlashTournaments) return nullptr;
    for (const auto& t : mFlashTournaments->getTournaments())
        if (t && t->getId() == id) return t.get();
    return nullptr;
}

void GameController::setTournamentNotification(const std::string& id) {
    rt::Value stored = LocalDataManager::load(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT);
    rt::Value map = stored.isMap() ? stored.clone() : rt::Value::makeMap();
    const auto& auth = getUserAuth();
    if (auth) {
        const std::string userId = auth->userId.value_or("");
        rt::Value list = map.get(userId).isList() ? map.get(userId).clone() : rt::Value::makeList();
        list.push(rt::Value(id));
        map.set(userId, list);
    }
    LocalDataManager::save(LocalDataManager::KEY_NOTIFICATION_TOURNAMENT, map);
}

void GameController::setUserAvatar(const std::optional<std::string>& url, ReplyCallback callback) {
    if (!mCustomAvatars) return;
    int32_t iconId = -1;
    if (url) {
        for (const auto& a : *mCustomAvatars) {
            if (a.url == *url) {
                iconId = a.id;
                break;
            }
        }
    }
    mNetworkController->setUserAvatar(iconId > 0 ? iconId : 0, std::move(callback));
}

void GameController::setRatingPlayerId(const std::optional<std::string>& playerId) {
    if (!mNetworkController) return;
    mNetworkController->sendRatingPlayerId(
        playerId && !playerId->empty() ? playerId : std::optional<std::string>("false"),
        guard("rating reply", [this](const rt::Value& reply) { onRatingReply(reply); }));
}

void GameController::onRatingReply(const rt::Value& reply) {
    const rt::Value& history = reply.get("history");
    if (!history.isList()) return;
    for (size_t i = 0; i < history.size(); ++i) {
        const rt::Value& entry = history.at(i);
        if (!entry.isMap() || !RV::isPresent(entry.get("name"))) continue;
        mDataChangeView.setSetAchievementHistory(Achievement::createAchievement(RV::toText(entry.get("name"))),
                                                 RV::toInt(entry.get("value")));
    }
}

}  // namespace app

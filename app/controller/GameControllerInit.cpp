#include "app/controller/GameController.h"

#include "app/GameEvent.h"
#include "app/GoogleAnalytics.h"
#include "app/LocalDataManager.h"
#include "app/controller/IDataChangedView.h"
#include "app/controller/SlotsPanelController.h"
#include "app/domain/Errors.h"
#include "app/domain/ResponseValues.h"
#include "app/extensions/PushNotification.h"
#include "app/extensions/PushNotificationEvent.h"
#include "app/log/Log.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

}  // namespace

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
        mTimeOutInit =
            rt::Timer::after(*mLoop, RETRY_MS, [this, reply] { guarded("init reply", [&] { onInitReply(reply); }); });
        return;
    }
    // 1. The developer flag switches the debug log.
    mIsServerDeveloper = !reply.isNull() && RV::toBool(reply.get("developer"));
    Log::getInstance().enable(mIsServerDeveloper);
    // 2. No reply: the guest-login error window.
    if (reply.isNull()) {
        rt::traceWarning(kChannel, "init: no usable reply");
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return;
    }
    // 3. The oldest queued purchase receipt goes again.
    mShopController->checkUploadReceipt();
    // 4. The lobby state, as a refresh reads it (a waiting refresh is dropped).
    mTimeOutRefreshInit.cancel();
    readRefresh(reply);
    // 5. Without an "error" and with every address: the app socket is set up and authenticated.
    const bool hasAddresses = reply.has("math_ip") && reply.has("math_port") && reply.has("auth_ip") &&
                              reply.has("auth_port") && reply.has("policy_port");
    if (reply.has("error") || !hasAddresses) {
        rt::traceWarning(kChannel, reply.has("error") ? "init: refused: " + RV::toText(reply.get("error"))
                                                      : std::string("init: the reply lacks a server address"));
        mDataChangeView.error(Errors::SERVER_LOGIN_ERROR);
        return;
    }
    // 5.1. The app-socket handlers, once each.
    registerSocketHandlers();
    // 5.2. The app socket's address; later inits say the first one succeeded.
    mNetworkController->setSocketParams(RV::toText(reply.get("auth_ip")), RV::toUInt(reply.get("auth_port")),
                                        RV::toUInt(reply.get("policy_port")));
    mNetworkController->setFirsInit();
    // 5.3. The math server's address and the main site.
    mMathIp = RV::toText(reply.get("math_ip"));
    mMathPort = RV::toInt(reply.get("math_port"));
    mMainSiteUrl = RV::toText(reply.get("main_site_url"));
    rt::traceInfo(kChannel, "init: math server " + mMathIp + ":" + std::to_string(mMathPort) + ", app socket " +
                                RV::toText(reply.get("auth_ip")) + ":" + RV::toText(reply.get("auth_port")) + ", " +
                                std::to_string(mSlots ? mSlots->size() : 0) + " slots" +
                                (mIsServerDeveloper ? ", developer account" : ""));
    // 5.4. Connect and authenticate, as a reconnection when the login was one.
    mNetworkController->auth(isReconnect);
    // 5.5. The view hears of the record (and again with the social profile); without a record a
    // fresh guest login starts.
    const auto& auth = getUserAuth();
    if (auth) {
        mAutoLogins = 0;
        mDataChangeView.authorized(*auth);
        if (!auth->isGuest()) {
            mSocialController->getSocialUserData(*auth,
                                                 guard("social profile", [this](const UserAuth*, const SocialUser*) {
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
        mTimeOutRefreshInit = rt::Timer::after(
            *mLoop, RETRY_MS, [this, reply] { guarded("init reply", [&] { onRefreshReply(reply); }); });
        return;
    }
    readRefresh(reply);
}

void GameController::readRefresh(const rt::Value& reply) {
    // 1. No reply or an "error": a guest login starts.
    if (reply.isNull() || reply.has("error")) {
        autoGuestLogin(false);
        return;
    }
    // 2. The analytics id, kept for the next start.
    const rt::Value& gaId = reply.get("google_analytics_id");
    if (RV::isPresent(gaId)) {
        GoogleAnalytics::setId(RV::toText(gaId));
        GoogleAnalytics::getTracker();
        LocalDataManager::save(LocalDataManager::KEY_GA, rt::Value(RV::toText(gaId)));
    }
    // 3. The records of the reply.
    const InitChanges changes = readInitRecords(reply, [this](const SlotData& slot) {
        return mDataChangeView.isActiveGame(
            SlotsPanelController::convertSlotIdToZantrogaSlotId(std::to_string(slot.id)), slot.swfUrl);
    });
    // 4. The rewarded-video offers of the logged-in user, refreshed in place; none without a record.
    const rt::Value& offers = reply.get("offers");
    const auto& auth = getUserAuth();
    if (RV::isPresent(offers) && auth) {
        const std::string userId = auth->userId.value_or("");
        if (mOfferManager) mOfferManager->refreshData(userId, offers);
        else if (mServices.makeOffersManager)
            mOfferManager = mServices.makeOffersManager(userId, offers, mDataChangeView, mVersion);
    } else {
        mOfferManager.reset();
    }
    // 5. The windows of records that went close; an open wheel window shows the new wheel.
    if (changes.friendsBonusGone) mDataChangeView.closeFriendsBonusWindow();
    if (changes.hasWheel) mDataChangeView.refreshWheelWindow(isBuyProcess());
    else mDataChangeView.closeWheelWindow();
    // 6. The offer, coin-limit and avatar windows show the new state; the slot list goes to the view.
    mDataChangeView.refreshOfferInfo();
    mDataChangeView.refreshLimitCoinsWindow();
    mDataChangeView.refreshAvatarsWindow();
    mDataChangeView.setSlotsArray(mSlots ? *mSlots : std::vector<SlotData>{});
    // 7. When the server asks for it, the push token is asked for (and sent when it comes).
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
    // 8. The acknowledged usage counts come off the record, which is stored and read back.
    if (!mStat) mStat = Stats::load();
    mStat->updateServerData(RV::toText(reply.get("stat_update")));
    mStat->save();
    mStat = Stats::load();
    // 9. The store's products for the catalogue, and the sale label.
    mShopController->getItemsInfo(nullptr);
    mDataChangeView.changeSaleLabelVisible(mShopData && mShopData->saleTimeLeft > 0);
}

void GameController::registerSocketHandlers() {
    rt::EventDispatcher& socket = mNetworkController->getSocketServerEventDispatcher();
    auto handler = [this](void (GameController::*fn)(rt::Event&), const char* what) {
        return guard(what, [this, fn](rt::Event& e) { (this->*fn)(e); });
    };
    if (!mClientIdListener.active()) {
        mClientIdListener = rt::listen(socket, GameEvent::GET_CLIET_ID_FROM_SOCKET_SERVER,
                                       handler(&GameController::onClientId, "client id"));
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

}  // namespace app

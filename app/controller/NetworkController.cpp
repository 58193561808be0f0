/*
 * Joins the HTTP client and the app socket behind one object. A login runs through a helper, comes
 * back to cbServerLogin(), and is saved and handed to the caller if it fits the latest login. The
 * record does not become the current one by itself: setUserAuth() has to be called before the
 * socket connects, because onSocketConnected() reads it to authenticate. Most other requests go
 * straight to the HTTP client.
 */
#include "app/controller/NetworkController.h"

#include <algorithm>

#include "app/GameEvent.h"
#include "app/platform/PlatformManager.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr std::string_view kNetworkTrace = "network";

// Brings ids to one form, as a reply may hold them as text or as a whole number: "42" and 42 both
// give "42". Other values, null included, give nothing.
std::optional<std::string> textOf(const rt::Value& v) {
    if (const std::string* s = v.stringPtr()) return *s;
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isUInt()) return std::to_string(v.asUInt());
    return std::nullopt;
}

}  // namespace

NetworkController::NetworkController(std::string vendorId, std::string advertisingId, ErrorCallback onError,
                                     rt::EventLoop* loop)
    : mLoop(loop),
      mVendorId(std::move(vendorId)),
      mAdvertisingId(std::move(advertisingId)),
      mCbError(std::move(onError)) {
    mSocketServer = std::make_unique<SocketServer>(mLoop);
    mSocketServer->addEventListener(GameEvent::SOCKET_ERROR, [this](rt::Event&) {
        if (mCbError) mCbError(std::nullopt);
    });
    // Uses the member, since the constructor's onError has already been moved from.
    mAppServer = std::make_unique<AppServerMethods>(mVendorId, mCbError, mLoop);
}

// Ends the life that login replies are bound to before the helpers go. The helpers refer to the
// HTTP client, so they are cleared while it still exists.
NetworkController::~NetworkController() {
    mLife.end();
    mLoginHelpers.clear();
}

// Both copies must change together: this one authenticates the socket, the other belongs to the
// HTTP client.
void NetworkController::setUserAuth(const std::optional<UserAuth>& userAuth) {
    mUserAuth = userAuth;
    mAppServer->setUserAuth(userAuth);
}

void NetworkController::setSocketParams(const std::string& host, uint32_t port, uint32_t policyPort) {
    mSocketServer->setParams(host, port, policyPort);
}

bool NetworkController::isSocketConnected() const { return mSocketServer && mSocketServer->connected(); }

// Closes first and connects only once the socket reports that it is closed. While it still reports
// connected, the method calls itself again: four repeats raise mAuthTry from 0 to 4, and the fifth
// pass gives up with ERROR_SOCKET_AUTH. The counter goes back to 0 on both ways out, so the next
// call has all its tries.
void NetworkController::auth(bool isReconnect) {
    mSocketServer->closeConnection();
    // Repeats and overlapping calls share one listener; a second one would authenticate twice on a
    // single connection.
    if (!mConnectedListener.active()) {
        mConnectedListener = rt::listen(*mSocketServer, GameEvent::CONNECTED_TO_SOCKET_SERVER,
                                        [this](rt::Event&) { onSocketConnected(); });
    }
    if (!mSocketServer->connected()) {
        mAuthTry = 0;
        mSocketServer->connectToServer(isReconnect);
        return;
    }
    if (mAuthTry < MAX_AUTH_TRY) {
        ++mAuthTry;
        auth(isReconnect);
        return;
    }
    mAuthTry = 0;
    rt::traceWarning(kNetworkTrace, "the app socket does not close");
    if (mCbError) mCbError(std::string(ERROR_SOCKET_AUTH));
}

void NetworkController::onSocketConnected() {
    // Serves one connection only; the next auth() registers it again.
    mConnectedListener.reset();
    // Without a login record the socket stays connected but unauthenticated.
    if (!mUserAuth) return;
    mSocketServer->auth(PRODUCT, PlatformManager::getInstance().getPlatform().getPlatformName(),
                        mUserAuth->userId.value_or(""), mUserAuth->authKey.value_or(""));
}

void NetworkController::closeConnection() {
    if (isSocketConnected()) mSocketServer->closeConnection();
}

// There is one callback slot, so a newer login replaces the callback of an older one that is still
// waiting. The social id is kept to be compared with the one in the reply.
void NetworkController::login(LoginCallback callback, const std::string& accessToken, const std::string& socialId) {
    Stats().save();
    mCbLogin = std::move(callback);
    mLastSocialId = socialId;
    if (isSocketConnected()) mSocketServer->closeConnection();
    // Finished helpers stay in the list until the next login removes them; those still running are
    // kept.
    std::erase_if(mLoginHelpers, [](const std::unique_ptr<LoginHelper>& h) { return h->done(); });
    mLoginHelpers.push_back(std::make_unique<LoginHelper>(
        *mAppServer, mDeviceInfo, mLife.bind([this](const rt::Value& reply) { cbServerLogin(reply); }), accessToken,
        socialId, mTracker, mLoop));
}

void NetworkController::cbServerLogin(const rt::Value& reply) {
    // A missing or session-less reply has been reported to the error callback by the client.
    if (!mCbLogin || reply.isNull() || !reply.has("auth")) return;
    const rt::Value& auth = reply.get("auth");
    std::string socialId = textOf(auth.get("social_id")).value_or("");
    UserAuth record(mVendorId, textOf(auth.get("user_id")), textOf(auth.get("auth_key")),
                    std::string(UserAuth::NETWORK_ID), socialId);
    // Called through a copy, because the callback may start another login, which would replace
    // mCbLogin while it runs.
    LoginCallback callback = mCbLogin;
    // The record must be valid for this vendor id and carry the social id last asked for. A reply
    // with "41" after a login for "42" is not saved, and the callback gets nothing.
    if (record.isValid(mVendorId) && socialId == mLastSocialId) {
        record.save();
        callback(record);
    } else {
        rt::traceWarning(kNetworkTrace, "the login reply is not usable for this login; no record kept");
        callback(std::nullopt);
    }
}

void NetworkController::getBonus(ReplyCallback callback) { mAppServer->bonusCommonGet(std::move(callback)); }

void NetworkController::getSpinWheelResult(ReplyCallback callback) {
    mAppServer->getWheelSpinResult(std::move(callback));
}

void NetworkController::getWheelData(ReplyCallback callback) { mAppServer->getWheelData(std::move(callback)); }

void NetworkController::getFriendBonus(int32_t friendsCount, ReplyCallback callback) {
    mAppServer->getFriendBonus(static_cast<uint32_t>(friendsCount), std::move(callback));
}

void NetworkController::init(const Stats& stats, const std::string& language, const std::string& build,
                             ReplyCallback callback) {
    mAppServer->init(mDeviceInfo, stats, language, build, std::move(callback));
}

void NetworkController::sendRatingPlayerId(const std::optional<std::string>& playerId, ReplyCallback callback) {
    mAppServer->sendRatingPlayerId(playerId, std::move(callback));
}

void NetworkController::sendPurchase(const std::string& receipt, const std::string& vendorId, ReplyCallback callback,
                                     bool isRetry) {
    mAppServer->sendPurchase(receipt, vendorId, std::move(callback), isRetry);
}

void NetworkController::sendPurchase(const std::string& receipt, AppServer::RawReplyCallback callback,
                                     AppServer::FailureCallback onNoReply, bool isRetry) {
    mAppServer->sendPurchase(receipt, std::move(callback), std::move(onNoReply), isRetry);
}

void NetworkController::setUserAvatar(int32_t iconId, ReplyCallback callback) {
    mAppServer->setUserAvatar(iconId, std::move(callback));
}

// Blanks go first, so that one before "<" or after ">" can't hide the bracket: " <ab cd 12>"
// becomes "<abcd12>" and then "abcd12". The second emptiness test covers a token that was only
// "<".
std::string NetworkController::cleanPushToken(const std::string& token) {
    std::string t;
    std::copy_if(token.begin(), token.end(), std::back_inserter(t), [](char c) { return c != ' '; });
    if (!t.empty() && t.front() == '<') t.erase(0, 1);
    if (!t.empty() && t.back() == '>') t.pop_back();
    return t;
}

void NetworkController::sendPushToken(const std::string& token) {
    mAppServer->sendPushToken(cleanPushToken(token), [](const rt::Value&) {});
}

void NetworkController::setFirsInit() { mAppServer->setIsFirstInit(true); }

void NetworkController::refreshTournamentsData(ReplyCallback callback, bool historyGet, bool ratingTop,
                                               bool ratingUsers, const std::string& ratingId) {
    mAppServer->getTournamentsData(std::move(callback), historyGet, ratingTop, ratingUsers, ratingId);
}

// Dropped, not queued, when the socket is not connected.
void NetworkController::enabledTournament() {
    if (isSocketConnected()) mSocketServer->enabledTournament();
}

}  // namespace app

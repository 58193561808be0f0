#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Stats.h"
#include "app/controller/IAttributionTracker.h"
#include "app/controller/LoginHelper.h"
#include "app/domain/UserAuth.h"
#include "app/server/AppServerMethods.h"
#include "app/server/SocketServer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

// The lobby's one door to the application server: owns the HTTP client and the app socket,
// holds the current login record, logs in (as a guest or with a social network's token) after
// the attribution service has answered, connects and authenticates the app socket, and
// forwards every other request. Forwards add nothing: the callback given is the one the HTTP
// client calls with the decoded reply or nothing.
class NetworkController {
public:
    static constexpr const char* PRODUCT = "tolvane";
    static constexpr const char* ERROR_SOCKET_AUTH = "error socket auth";
    static constexpr int MAX_AUTH_TRY = 4;

    using ReplyCallback = AppServer::ReplyCallback;
    // A text or nothing: the client's error texts, nothing for a lost app socket.
    using ErrorCallback = AppServer::ErrorCallback;
    // A valid record of the network asked for, or nothing.
    using LoginCallback = std::function<void(const std::optional<UserAuth>& userAuth)>;

    NetworkController(std::string vendorId, std::string advertisingId, ErrorCallback onError, rt::EventLoop* loop);
    ~NetworkController();
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    void setUserAuth(const std::optional<UserAuth>& userAuth);
    void setSocketParams(const std::string& host, uint32_t port, uint32_t policyPort);
    bool isSocketConnected() const;
    // Closes the app socket and connects it again; authenticates once connected.
    void auth(bool isReconnect);
    void closeConnection();
    rt::EventDispatcher& getSocketServerEventDispatcher() { return *mSocketServer; }
    // Resets the stored usage counters and logs in once the attribution service has answered.
    // Without a reply, or a reply without a session, the callback is not called; the login
    // failure reaches the error callback instead.
    void login(LoginCallback callback, const std::string& accessToken = {}, const std::string& socialId = {});
    void getBonus(ReplyCallback callback);
    void getSpinWheelResult(ReplyCallback callback);
    void getWheelData(ReplyCallback callback);
    void getFriendBonus(int32_t friendsCount, ReplyCallback callback);
    void init(const Stats& stats, const std::string& language, const std::string& build, ReplyCallback callback);
    void sendRatingPlayerId(const std::optional<std::string>& playerId, ReplyCallback callback);
    const std::optional<UserAuth>& getUserAuth() const { return mUserAuth; }
    void sendPurchase(const std::string& receipt, const std::string& vendorId, ReplyCallback callback,
                      bool isRetry = false);
    void sendPurchase(const std::string& receipt, AppServer::RawReplyCallback callback,
                      AppServer::FailureCallback onNoReply, bool isRetry);
    void setUserAvatar(int32_t iconId, ReplyCallback callback);
    const std::string& getVendorId() const { return mVendorId; }
    const std::string& getAdvertisingId() const { return mAdvertisingId; }
    const rt::Value& getDeviceInfo() const { return mDeviceInfo; }
    void setDeviceInfo(const rt::Value& deviceInfo) { mDeviceInfo = deviceInfo; }
    // Drops every blank, then a leading "<" and a trailing ">", and posts "push_token_set".
    void sendPushToken(const std::string& token);
    void setFirsInit();
    void refreshTournamentsData(ReplyCallback callback, bool historyGet = false, bool ratingTop = false,
                                bool ratingUsers = false, const std::string& ratingId = {});
    void enabledTournament();

    // Set and cleared by the lobby controller around a guest login; never read here.
    bool isStartGuestLogin = false;

    // The application's attribution tracker; none: logins go out without attribution data.
    void setAttributionTracker(IAttributionTracker* tracker) { mTracker = tracker; }
    static std::string cleanPushToken(const std::string& token);

    SocketServer& socketServer() { return *mSocketServer; }
    AppServerMethods& appServer() { return *mAppServer; }

private:
    void cbServerLogin(const rt::Value& reply);
    void onSocketConnected();

    rt::EventLoop* mLoop;
    std::string mVendorId;
    std::string mAdvertisingId;
    ErrorCallback mCbError;
    std::unique_ptr<SocketServer> mSocketServer;
    std::unique_ptr<AppServerMethods> mAppServer;
    std::optional<UserAuth> mUserAuth;
    rt::Value mDeviceInfo;
    LoginCallback mCbLogin;
    std::string mLastSocialId;
    int mAuthTry = 0;
    IAttributionTracker* mTracker = nullptr;
    std::vector<std::unique_ptr<LoginHelper>> mLoginHelpers;
    rt::Subscription mConnectedListener;
    rt::Life mLife;
};

}  // namespace app

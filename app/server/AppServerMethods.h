#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Stats.h"
#include "app/domain/UserAuth.h"
#include "app/server/AppServer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/value/Value.h"

namespace app {

// One operation per application-server method, each filling that method's own fields; the
// client underneath adds the session and the signature. A callback receives the decoded reply
// or nothing (null); a request that uses up its attempts never calls its callback and reports
// "Error: unable to load the document." to the error callback instead.
class AppServerMethods {
public:
    using ReplyCallback = AppServer::ReplyCallback;
    using ErrorCallback = AppServer::ErrorCallback;

    static constexpr double PAYMENT_TIME_OUT = 35000;

    AppServerMethods(const std::string& vendorId, ErrorCallback onError, rt::EventLoop* loop);

    // "apps_flyer_referer" with "params"; nothing for absent data, nothing is reported.
    void sendAppsFlyerData(const std::optional<std::string>& data);
    void login(const rt::Value& deviceInfo, ReplyCallback callback, const std::string& accessToken = {},
               const std::string& socialId = {}, const std::optional<std::string>& appsFlyer = std::nullopt);
    void bonusCommonGet(ReplyCallback callback);
    void getWheelSpinResult(ReplyCallback callback);
    void getWheelData(ReplyCallback callback);
    void getFriendBonus(uint32_t friendsCount, ReplyCallback callback);
    void init(const rt::Value& deviceInfo, const Stats& stats, const std::string& language, const std::string& build,
              ReplyCallback callback);
    void sendPushToken(const std::string& token, ReplyCallback callback);
    // A stored record becomes the session (and counts as logged on); nothing changes without one.
    void setUserAuth(const std::optional<UserAuth>& userAuth);
    // "vendorId" is ignored: the request always carries the client's own vendor id.
    // "payment" with one receipt; the callback sees every parsed reply (null: no JSON), onNoReply
    // runs when every attempt ended without one.
    void sendPurchase(const std::string& receipt, AppServer::RawReplyCallback callback,
                      AppServer::FailureCallback onNoReply, bool isRetry);
    void sendPurchase(const std::string& receipt, const std::string& vendorId, ReplyCallback callback,
                      bool isRetry = false);
    void setIsFirstInit(bool flag) { mIsFirstInit = flag; }
    void getTournamentsData(ReplyCallback callback, bool historyGet = false, bool ratingTop = false,
                            bool ratingUsers = false, const std::string& ratingId = {});
    void setUserAvatar(int32_t iconId, ReplyCallback callback);
    void sendRatingPlayerId(const std::optional<std::string>& playerId, ReplyCallback callback);

    bool isFirstInit() const { return mIsFirstInit; }
    AppServer& server() { return mServer; }
    const AppServer& server() const { return mServer; }

private:
    AppServer mServer;
    bool mIsFirstInit = false;
};

}  // namespace app

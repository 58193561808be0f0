/*
 * Turns each game operation into a list of text fields and passes it, with the server method's
 * name, to the one AppServer it owns, which posts it and later runs the caller's callback.
 * Numbers, flags and structured values are written out as text here, before posting. Besides that
 * client the object holds only the first-init flag, which must be set before init to be sent as
 * "true".
 */
#include "app/server/AppServerMethods.h"

#include "runtime/value/Value.h"

namespace app {

namespace {

const char* flag(bool b) { return b ? "true" : "false"; }

}  // namespace

AppServerMethods::AppServerMethods(const std::string& vendorId, ErrorCallback onError, rt::EventLoop* loop)
    : mServer(vendorId, std::move(onError), loop) {}

// Only an absent value is skipped: a present but empty text is still posted, with an empty
// "params".
void AppServerMethods::sendAppsFlyerData(const std::optional<std::string>& data) {
    if (!data) return;
    mServer.postUnsigned("apps_flyer_referer", {{"params", *data}});
}

void AppServerMethods::login(const rt::Value& deviceInfo, ReplyCallback callback, const std::string& accessToken,
                             const std::string& socialId, const std::optional<std::string>& appsFlyer) {
    mServer.login(deviceInfo, std::move(callback), accessToken, socialId, appsFlyer);
}

void AppServerMethods::bonusCommonGet(ReplyCallback callback) {
    mServer.postData("bonus_common_get", {}, std::move(callback));
}

void AppServerMethods::getWheelSpinResult(ReplyCallback callback) {
    mServer.postData("wheel_data_spin", {}, std::move(callback));
}

void AppServerMethods::getWheelData(ReplyCallback callback) {
    mServer.postData("wheel_data_get", {}, std::move(callback));
}

void AppServerMethods::getFriendBonus(uint32_t friendsCount, ReplyCallback callback) {
    mServer.postData("bonus_friends_get", {{"friends_count", std::to_string(friendsCount)}}, std::move(callback));
}

void AppServerMethods::init(const rt::Value& deviceInfo, const Stats& stats, const std::string& language,
                            const std::string& build, ReplyCallback callback) {
    // The first-init flag is read but not cleared, so a later init repeats "app_star" as "true"
    // until setIsFirstInit(false).
    mServer.postData("mobile_init",
                     {{"stat_update", stats.convertToServerData()},
                      {"language", language},
                      {"build", build},
                      {"app_star", flag(mIsFirstInit)},
                      {"device_info", AppServer::encodeDeviceInfo(deviceInfo)}},
                     std::move(callback));
}

void AppServerMethods::sendPushToken(const std::string& token, ReplyCallback callback) {
    mServer.postData("push_token_set", {{"push_token", token}}, std::move(callback));
}

void AppServerMethods::setUserAuth(const std::optional<UserAuth>& userAuth) { mServer.setUserAuth(userAuth); }

namespace {

AppServer::Fields paymentFields(const std::string& receipt, bool isRetry) {
    // The receipt is wrapped in a one-element JSON list, so abc goes out as ["abc"]; "[]" is the
    // fallback when the list has no JSON text.
    AppServer::Fields fields{{"receipts", rt::Value::makeList({receipt}).toJsonText().value_or("[]")},
                             {"newFormat", "true"}};
    // A first send leaves "retry" out altogether rather than sending "false".
    if (isRetry) fields.emplace_back("retry", "true");
    // "vendor_id" comes with the session fields: always this client's own.
    return fields;
}

}  // namespace

void AppServerMethods::sendPurchase(const std::string& receipt, AppServer::RawReplyCallback callback,
                                    AppServer::FailureCallback onNoReply, bool isRetry) {
    // The limit holds per attempt, so with three attempts of 35000 ms onNoReply may come only
    // after about 105 seconds.
    mServer.postDataRaw("payment", paymentFields(receipt, isRetry), std::move(callback), std::move(onNoReply),
                        PAYMENT_TIME_OUT);
}

void AppServerMethods::sendPurchase(const std::string& receipt, const std::string& /*vendorId*/, ReplyCallback callback,
                                    bool isRetry) {
    // Through postData a reply whose "complete" is unset arrives as null, where the other overload
    // hands over the parsed value.
    mServer.postData("payment", paymentFields(receipt, isRetry), std::move(callback), PAYMENT_TIME_OUT);
}

void AppServerMethods::getTournamentsData(ReplyCallback callback, bool historyGet, bool ratingTop, bool ratingUsers,
                                          const std::string& ratingId) {
    AppServer::Fields fields;
    // Both rating flags count only with a rating id: with id "7", historyGet and ratingTop the
    // fields are rating_id=7, rating_top=true, history_get=true; with an empty id only
    // history_get=true remains.
    if (!ratingId.empty()) {
        fields.emplace_back("rating_id", ratingId);
        if (ratingTop) fields.emplace_back("rating_top", "true");
        if (ratingUsers) fields.emplace_back("rating_users", "true");
    }
    if (historyGet) fields.emplace_back("history_get", "true");
    mServer.postData("tournament_flash_get", fields, std::move(callback));
}

void AppServerMethods::setUserAvatar(int32_t iconId, ReplyCallback callback) {
    // Negative ids are raised to 0: -3 is sent as "0", 5 as "5".
    mServer.postData("user_icon_set", {{"icon_id", std::to_string(iconId > 0 ? iconId : 0)}}, std::move(callback));
}

void AppServerMethods::sendRatingPlayerId(const std::optional<std::string>& playerId, ReplyCallback callback) {
    // An absent and an empty id are both sent as the text "false", so the field is present either
    // way.
    const std::string id = playerId && !playerId->empty() ? *playerId : std::string("false");
    mServer.postData("google_play_id_set", {{"google_play_id", id}}, std::move(callback));
}

}  // namespace app

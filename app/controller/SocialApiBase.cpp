/*
 * Holds the steps that hand results back to callers: a kept callback is moved out of its member
 * first and called afterwards. Profile answers end in answerProfile, either with a user from
 * profileArrived or with null once retryProfile gives up.
 */
#include "app/controller/SocialApiBase.h"

#include "app/controller/SocialLog.h"

namespace app {

std::optional<std::string> SocialApiBase::textOf(const rt::Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNumeric()) return v.toJsonText();
    return std::nullopt;
}

void SocialApiBase::answerLogin(const LoginResult& result) {
    // Emptying the member before the call lets the callback start another login without its new
    // callback being wiped.
    LoginCallback cb = std::exchange(mLoginCallback, nullptr);
    if (cb) cb(result);
}

void SocialApiBase::keepProfileRequest(const std::optional<UserAuth>& auth, UserDataCallback callback) {
    mAuth = auth;
    mUserDataCallback = std::move(callback);
}

void SocialApiBase::answerProfile(const SocialUser* user) {
    // The callback may start the next request.
    const std::optional<UserAuth> auth = mAuth;
    UserDataCallback cb = std::exchange(mUserDataCallback, nullptr);
    if (cb) cb(auth ? &*auth : nullptr, user);
}

void SocialApiBase::profileArrived(SocialUser user) {
    mErrorCount = 0;
    mUser = std::move(user);
    // The caller gets a pointer to this copy, which stays valid even if the callback causes mUser
    // to be replaced.
    const SocialUser kept = *mUser;
    answerProfile(&kept);
}

bool SocialApiBase::retryProfile() {
    // With a limit of 2, the first and second failures return true and the third answers null.
    if (++mErrorCount <= MAX_ERROR_COUNT) return true;
    mErrorCount = 0;
    answerProfile(nullptr);
    return false;
}

void SocialApiBase::answerFriends(FriendsCallback& kept, const std::vector<SocialUser>& friends) {
    FriendsCallback cb = std::exchange(kept, nullptr);
    if (cb) cb(friends);
}

void SocialApiBase::logError(const rt::Value& what) const {
    SocialLog::write(mErrorPrefix + (what.isString() ? what.asString() : SocialLog::reply(what)));
}

}  // namespace app

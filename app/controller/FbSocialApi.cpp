/*
 * Runs the Facebook login, profile, friends and invitations over an SDK held in mSdk. A login
 * opens a session unless one is open, and afterSession then fetches the profile and answers;
 * getSocialUserData takes a separate path through requestProfile and onProfile, which can retry.
 * Graph requests go through graph(), which uses mSdk unchecked, so its callers must test mSdk
 * first. The login and friends callbacks are kept in members, so a new request replaces the
 * callback of an earlier one.
 */
#include "app/controller/FbSocialApi.h"

#include <utility>

#include "app/controller/SocialLog.h"
#include "app/controller/SocialSettings.h"
#include "app/view/windows/kinds/InfoWindowType.h"
#include "runtime/services/FacebookSdk.h"
#include "runtime/value/Value.h"

namespace app {

FbSocialApi::FbSocialApi() : FbSocialApi(SocialSettings::get().facebook) {}

FbSocialApi::FbSocialApi(std::shared_ptr<rt::FacebookSdk> sdk) : SocialApiBase("Error ") {
    // mSdk stays null for an SDK that is not available, so the other methods need only a null
    // check.
    if (sdk && sdk->isAvailable()) {
        mSdk = std::move(sdk);
        mSdk->init(SocialSettings::get().fbAppId);
        mSdk->setUsesGpu(true);
    }
}

SocialUser FbSocialApi::toUser(const rt::Value& person, bool isFriend) {
    const rt::Value& data = person.get("picture").get("data");
    const std::string photo = data.get("url").asString();
    // One picture link fills both photo arguments. The silhouette flag counts for friends only;
    // for the player it is passed as false.
    return SocialUser(textOf(person.get("id")), person.get("first_name").asString(), person.get("last_name").asString(),
                      photo, photo, isFriend && data.get("is_silhouette").asBool(false), SocialSettings::get().clock);
}

std::optional<std::string> FbSocialApi::getCurrentAccessToken() const {
    // Without an SDK this is an empty string, not nullopt.
    return mSdk ? mSdk->accessToken() : std::string();
}

void FbSocialApi::graph(const std::string& path, const std::string& fields, const std::optional<std::string>& after,
                        std::function<void(const rt::Value&)> onReply) {
    rt::Value params = rt::Value::makeMap({{"fields", rt::Value(fields)}, {"redirect", rt::Value(false)}});
    if (after) params.set("after", rt::Value(*after));
    mSdk->requestWithGraphPath(path, params, "GET", guarded(std::move(onReply)));
}

void FbSocialApi::login(LoginCallback callback) {
    mLoginCallback = std::move(callback);
    if (!mSdk) {
        // The failure is answered before login() returns.
        afterSession(false, false, "");
        return;
    }
    if (mSdk->isSessionOpen()) {
        afterSession(true, false, "");
        return;
    }
    // Bound to this object's life, so an outcome that comes after its end does not touch it.
    mSdk->openSessionWithReadPermissions({"public_profile", "email", "user_friends"},
                                         rt::bindToLife(lifeToken(), [this](const rt::FacebookSessionOutcome& outcome) {
                                             afterSession(outcome.success, outcome.abandoned, outcome.error);
                                         }));
}

void FbSocialApi::afterSession(bool success, bool abandoned, const std::string& error) {
    // An abandoned login counts as failed even when success is set.
    if (!success || abandoned) {
        // This error gets its own warning window and, unlike the other failures, does not log out.
        if (error == "APPLICATION_TURNED_OFF") {
            answerLogin(LoginResult{&InfoWindowType::FACEBOOK_WARNING});
            return;
        }
        // The answer must come before logout(), which clears mLoginCallback; the other way round
        // the caller would hear nothing.
        answerLogin(LoginResult{});
        logout();
        return;
    }
    graph("/me", PROFILE_FIELDS, std::nullopt, [this](const rt::Value& reply) {
        SocialLog::write(SocialLog::reply(reply));
        // An open session is not enough: without an id in the profile the login fails and mUser is
        // left as it was.
        if (reply.isNull() || !reply.has("id")) {
            answerLogin(LoginResult{});
            return;
        }
        mUser = toUser(reply, false);
        answerLogin(LoginResult{*mUser});
    });
}

void FbSocialApi::logout() {
    if (mSdk) mSdk->closeSessionAndClearTokenInformation();
    // Waiting login and profile callbacks are dropped without being called.
    mLoginCallback = nullptr;
    mUser.reset();
    mAuth.reset();
    mUserDataCallback = nullptr;
    mErrorCount = 0;
}

void FbSocialApi::getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) {
    if (!auth) {
        // Without authorisation the callback gets two nulls at once and no request is made.
        if (callback) callback(nullptr, nullptr);
        return;
    }
    keepProfileRequest(auth, std::move(callback));
    requestProfile();
}

void FbSocialApi::requestProfile() {
    if (!mSdk) {
        // A null reply takes the same path as a failed request, so retryProfile() decides here
        // too.
        onProfile(rt::Value());
        return;
    }
    graph("/me", PROFILE_FIELDS, std::nullopt, [this](const rt::Value& reply) { onProfile(reply); });
}

void FbSocialApi::onProfile(const rt::Value& reply) {
    SocialLog::write(SocialLog::reply(reply));
    const auto id = reply.isNull() ? std::nullopt : textOf(reply.get("id"));
    // The id must be longer than one character: "0" goes on to the retry, "12" is accepted.
    if (id && id->size() > 1) {
        profileArrived(toUser(reply, false));
        if (mSdk)
            graph("me/invitable_friends", FIRST_INVITABLE_FIELDS, std::nullopt, [this](const rt::Value& page) {
                const rt::Value& data = page.get("data");
                // Only tells whether anybody can be invited; the page is not added to mInvitable.
                // An empty or missing list gives false.
                mHasFriends = data.isList() && data.size() > 0;
            });
        return;
    }
    if (retryProfile()) requestProfile();
}

void FbSocialApi::getAppFriends(FriendsCallback callback) {
    // Without an SDK the callback is neither kept nor called.
    if (!mSdk) return;
    mAppFriendsCallback = std::move(callback);
    graph("me/friends", PROFILE_FIELDS, std::nullopt, [this](const rt::Value& reply) {
        std::vector<SocialUser> friends;
        const rt::Value& data = reply.get("data");
        for (size_t i = 0; i < data.size(); ++i)
            if (!data.at(i).isNull()) friends.push_back(toUser(data.at(i), true));
        answerFriends(mAppFriendsCallback, friends);
    });
}

void FbSocialApi::getNotAppFriends(FriendsCallback callback) {
    if (!mSdk) return;
    mInvitableCallback = std::move(callback);
    // Pages are appended, so friends of an earlier request must go first.
    mInvitable.clear();
    requestInvitablePage(std::nullopt);
}

// Each reply adds its friends to mInvitable and, while it names a next page, asks for that page;
// the callback is answered only after the last. Pages of 25, 25 and 7 friends give one answer with
// 57.
void FbSocialApi::requestInvitablePage(const std::optional<std::string>& after) {
    graph("me/invitable_friends", after ? PROFILE_FIELDS : FIRST_INVITABLE_FIELDS, after,
          [this](const rt::Value& reply) {
              const rt::Value& data = reply.get("data");
              for (size_t i = 0; i < data.size(); ++i)
                  if (!data.at(i).isNull()) mInvitable.push_back(toUser(data.at(i), true));
              mHasFriends = !mInvitable.empty();
              const rt::Value& next = reply.get("paging").get("after");
              // A reply without a list ends the walk as well, and the friends gathered so far are
              // still delivered.
              if (data.isList() && next.isString() && !next.asString().empty()) {
                  requestInvitablePage(next.asString());
                  return;
              }
              answerFriends(mInvitableCallback, mInvitable);
          });
}

void FbSocialApi::inviteFriends(const std::vector<std::string>& ids, const std::string& text) {
    if (!mSdk) return;
    rt::Value params = rt::Value::makeMap({{"message", rt::Value(text)}});
    if (!ids.empty()) {
        std::string to;
        // Joins the ids with commas: "12" and "34" give "12,34". With no ids the dialog gets no
        // "to" parameter.
        for (const std::string& id : ids) to += (to.empty() ? "" : ",") + id;
        params.set("to", rt::Value(to));
    }
    mSdk->dialog("apprequests", params);
}

}  // namespace app

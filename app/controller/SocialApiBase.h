#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controller/ISocialApi.h"
#include "app/extensions/SocialNativeBridge.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

// What the three back ends share: the login callback that answers once, the last profile, the
// profile request under way with its retry count, the friend callbacks, and callbacks that do
// nothing once the back end is gone. Each back end keeps its own requests and replies.
class SocialApiBase : public ISocialApi {
public:
    static constexpr int MAX_ERROR_COUNT = 2;
    using Reply = std::function<void(const rt::Value&)>;

    const SocialUser* getSocialUser() const override { return mUser ? &*mUser : nullptr; }
    // The token the last login kept (none before one); the bridges' back ends have no invoke URL.
    std::optional<std::string> getCurrentAccessToken() const override { return mToken; }
    std::optional<std::string> getInvokeUrl() const override { return std::nullopt; }
    int errorCount() const { return mErrorCount; }

    // An id of a reply as text: texts as they are, numbers as JSON writes them; none otherwise.
    static std::optional<std::string> textOf(const rt::Value& v);

protected:
    // errorPrefix starts the social channel's line of every logged error ("Error", "onError VK ").
    explicit SocialApiBase(std::string errorPrefix) : mErrorPrefix(std::move(errorPrefix)) {}

    // The kept login callback gets the result, once.
    void answerLogin(const LoginResult& result);
    // Keeps the record and callback of a profile request.
    void keepProfileRequest(const std::optional<UserAuth>& auth, UserDataCallback callback);
    // A good profile: the count starts again, the profile is kept and handed to the caller.
    void profileArrived(SocialUser user);
    // A bad profile answer: true while another try is due; after the last one the count starts
    // again and the caller gets none.
    bool retryProfile();
    // Hands the list to the kept callback, once.
    static void answerFriends(FriendsCallback& kept, const std::vector<SocialUser>& friends);
    void logError(const rt::Value& what) const;
    // The error callback that only logs.
    Reply logged() const {
        return [this](const rt::Value& what) { logError(what); };
    }
    // A callback that does nothing once the back end is gone.
    Reply guarded(Reply fn) const {
        return mLife.bind([fn = std::move(fn)](const rt::Value& v) {
            if (fn) fn(v);
        });
    }
    // A web-API request through a bridge's facade with the HTTP method "POST"; a bridge that
    // raises answers the error function (or the log) with what it raised.
    template <class Bridge>
    void bridgeRequest(const std::string& method, const rt::Value& params, Reply complete, Reply error) {
        try {
            Bridge::requestToApi(method, "POST", params, guarded(std::move(complete)), guarded(error));
        } catch (const SocialBridgeError& e) {
            if (error) error(rt::Value(e.what()));
            else logError(rt::Value(e.what()));
        }
    }
    std::weak_ptr<bool> lifeToken() const { return mLife.token(); }

    LoginCallback mLoginCallback;
    std::optional<std::string> mToken;
    std::optional<SocialUser> mUser;
    std::optional<UserAuth> mAuth;
    UserDataCallback mUserDataCallback;
    int mErrorCount = 0;
    FriendsCallback mAppFriendsCallback;
    FriendsCallback mInvitableCallback;

private:
    void answerProfile(const SocialUser* user);

    std::string mErrorPrefix;
    rt::Life mLife;
};

}  // namespace app

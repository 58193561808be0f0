#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"

namespace app {

class InfoWindowType;

// One social network's back end: its login, its profile and friends, its invitations.
// Every operation with a callback answers later, at most once per request.
class ISocialApi {
public:
    // A login's answer: the player's profile, a warning to show, or nothing (failed).
    using LoginResult = std::variant<std::monostate, SocialUser, const InfoWindowType*>;
    using LoginCallback = std::function<void(const LoginResult& result)>;
    // The login record handed in (null when none was) and the fresh profile, or null.
    using UserDataCallback = std::function<void(const UserAuth* auth, const SocialUser* user)>;
    using FriendsCallback = std::function<void(const std::vector<SocialUser>& friends)>;

    virtual ~ISocialApi() = default;

    virtual std::string getId() const = 0;
    virtual void login(LoginCallback callback) = 0;
    virtual void logout() = 0;
    virtual std::optional<std::string> getCurrentAccessToken() const = 0;
    virtual const SocialUser* getSocialUser() const = 0;
    virtual void getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) = 0;
    virtual std::optional<std::string> getInvokeUrl() const = 0;
    virtual void getAppFriends(FriendsCallback callback) = 0;
    virtual void getNotAppFriends(FriendsCallback callback) = 0;
    virtual void inviteFriends(const std::vector<std::string>& ids, const std::string& text) = 0;
    virtual bool hasFriends() const = 0;
};

}  // namespace app

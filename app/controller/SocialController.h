#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"

namespace app {

class InfoWindowType;
class SocialNetwork;

// The social-network session as the lobby controller uses it: logins through a network, the
// current network's profile and friends, and the stored session. The lobby controller reads
// and writes the three public flags.
class SocialController {
public:
    // A login's answer: the player's profile, a warning to show, or nothing (failed).
    using LoginResult = std::variant<std::monostate, SocialUser, const InfoWindowType*>;
    using LoginCallback = std::function<void(const LoginResult& result)>;
    using UserDataCallback = std::function<void(const UserAuth& auth, const SocialUser& user)>;

    virtual ~SocialController() = default;

    // A social login is under way.
    bool isStartSocialLogin = false;
    // A social login has just succeeded and its result window is still to be decided.
    bool isFirsSocialLogin = false;
    // The social login was made to reach the friends bonus.
    bool isLoginForBonus = false;

    // Without a network nothing happens and the callback is never called.
    virtual void login(const SocialNetwork* network, LoginCallback callback) = 0;
    virtual void logout() = 0;
    // Stores the current session (encrypted) under "key_social_network".
    virtual void save() = 0;
    virtual const SocialUser* getSocialUser() const = 0;
    // With a current network: the record and the player's profile, later or at once.
    virtual void getSocialUserData(const UserAuth& auth, UserDataCallback callback) = 0;
    // Of the login under way; "" when none.
    virtual std::string getCurrentLoginAccessToken() const = 0;
    virtual std::string getCurrentLoginSocialId() const = 0;
    virtual const SocialNetwork* getCurrentSocialNetwork() const = 0;
    // The network of the last login attempt, else the current one.
    virtual const SocialNetwork* getLastUseSocialNetwork() const = 0;
    virtual bool hasFriends() const = 0;
};

}  // namespace app

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/controller/ISocialApi.h"
#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"

namespace rt {
class Clock;
}

namespace app {

class IDataChangedView;
class InfoWindowType;
class SocialNetwork;

// The lobby's one social-network controller: the current network (of the established social
// login) and the pending one (of the last login attempt, kept after it ends), the stored social
// record under "key_social_network" (encrypted, bound to the device's vendor id, restored at
// start without a login), and the player's profile with a 60-second cache. The lobby controller
// reads and writes the three public flags.
//
// The operations are virtual so that tests can stand in a double (made with the protected
// constructor, which restores nothing).
class SocialController {
public:
    using LoginResult = ISocialApi::LoginResult;
    using LoginCallback = ISocialApi::LoginCallback;
    using UserDataCallback = ISocialApi::UserDataCallback;

    static constexpr double PROFILE_CACHE_MS = 60000;

    // Restores the current network from the stored record. The clock times the profile cache
    // (none: the system's).
    SocialController(IDataChangedView& view, std::string vendorId, const rt::Clock* clock = nullptr);
    virtual ~SocialController() = default;

    // A social login is under way; while set, every start of the lobby controller is late.
    bool isStartSocialLogin = false;
    // Set by every login; the lobby controller clears it once it has judged the outcome.
    bool isFirsSocialLogin = false;
    // The social login was made to reach the friends bonus.
    bool isLoginForBonus = false;

    // Without a network nothing happens and the callback is never called.
    virtual void login(const SocialNetwork* network, LoginCallback callback);
    virtual void logout();
    // Writes the stored record.
    virtual void save();
    virtual const SocialUser* getSocialUser() const;
    // With a current network: the record and the player's profile, at once from the cache or
    // later from the network.
    virtual void getSocialUserData(const UserAuth& auth, UserDataCallback callback);
    // Of the pending network; "" when none is pending.
    virtual std::string getCurrentLoginAccessToken() const;
    virtual std::string getCurrentLoginSocialId() const;
    virtual const SocialNetwork* getCurrentSocialNetwork() const { return mCurrent; }
    // The pending network, else the current one.
    virtual const SocialNetwork* getLastUseSocialNetwork() const { return mPending ? mPending : mCurrent; }
    virtual bool hasFriends() const;

    const SocialNetwork* getPendingSocialNetwork() const { return mPending; }

protected:
    SocialController() = default;

private:
    void onLoginResult(const LoginResult& result);
    double nowMs() const;

    IDataChangedView* mView = nullptr;
    std::string mVendorId;
    const rt::Clock* mClock = nullptr;
    const SocialNetwork* mCurrent = nullptr;
    const SocialNetwork* mPending = nullptr;
    LoginCallback mLoginCallback;
};

}  // namespace app

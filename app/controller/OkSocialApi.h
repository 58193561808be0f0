#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SocialApiBase.h"

namespace app {

class IDataChangedView;

// The OK back end: the login through the OK bridge (and the in-app web page the native half may
// ask for), the player's profile and friends through OK's web API, invitations.
class OkSocialApi final : public SocialApiBase {
public:
    static constexpr const char* ID = "cm";
    static constexpr size_t PAGE_SIZE = 100;
    static constexpr const char* USER_FIELDS = "UID, LOCALE, FIRST_NAME, LAST_NAME, PIC_1, PIC_3";

    // The OK application id of the build (the web view looks for "ok" and this id).
    static const std::string& APP_ID();

    OkSocialApi(IDataChangedView* view, std::string devices);

    std::string getId() const override { return ID; }
    void login(LoginCallback callback) override;
    void logout() override;
    void getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) override;
    void getAppFriends(FriendsCallback callback) override;
    void getNotAppFriends(FriendsCallback callback) override;
    void inviteFriends(const std::vector<std::string>& ids, const std::string& text) override;
    bool hasFriends() const override { return mHasFriends; }

    // An OK user object as a profile, or none when its "uid" does not count (one character or
    // less, or absent).
    static std::optional<SocialUser> toUser(const rt::Value& user, bool isFriend);

private:
    void onAuthorised();
    void requestProfile();
    void onProfile(const rt::Value& reply);
    void fetchPage(size_t page);
    void request(const std::string& method, const rt::Value& params, Reply complete, Reply error);
    static rt::Value usersInfo(const std::string& uids);
    static std::string joined(const std::vector<std::string>& ids, size_t from, size_t to);

    IDataChangedView* mView;
    std::string mDevices;
    std::shared_ptr<int> mLoginAttempt;
    std::vector<SocialUser> mInvitable;
    size_t mPage = 0;
    std::vector<std::string> mAllIds;
    std::vector<std::string> mAppIds;
    bool mHasFriends = true;
};

}  // namespace app

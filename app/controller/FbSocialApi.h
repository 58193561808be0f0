#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SocialApiBase.h"

namespace rt {
class FacebookSdk;
class Value;
}  // namespace rt

namespace app {

// The Facebook back end: the login through the device's Facebook SDK, the player's profile and
// friends through the Graph API, invitations through the "apprequests" dialog.
class FbSocialApi final : public SocialApiBase {
public:
    static constexpr const char* ID = "fb";
    static constexpr const char* PROFILE_FIELDS = "last_name,first_name,picture.type(large).height(200).width(200)";
    static constexpr const char* FIRST_INVITABLE_FIELDS =
        "id,last_name,first_name,picture.type(large).height(200).width(200)";

    // The SDK of the social settings (none: not available).
    FbSocialApi();
    explicit FbSocialApi(std::shared_ptr<rt::FacebookSdk> sdk);

    std::string getId() const override { return ID; }
    void login(LoginCallback callback) override;
    void logout() override;
    std::optional<std::string> getCurrentAccessToken() const override;
    void getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) override;
    std::optional<std::string> getInvokeUrl() const override { return std::string(); }
    void getAppFriends(FriendsCallback callback) override;
    void getNotAppFriends(FriendsCallback callback) override;
    void inviteFriends(const std::vector<std::string>& ids, const std::string& text) override;
    bool hasFriends() const override { return mHasFriends; }

    // A Graph person as a profile; friends carry their silhouette flag.
    static SocialUser toUser(const rt::Value& person, bool isFriend);

private:
    void afterSession(bool success, bool abandoned, const std::string& error);
    void requestProfile();
    void onProfile(const rt::Value& reply);
    void requestInvitablePage(const std::optional<std::string>& after);
    void graph(const std::string& path, const std::string& fields, const std::optional<std::string>& after,
               std::function<void(const rt::Value&)> onReply);

    std::shared_ptr<rt::FacebookSdk> mSdk;
    std::vector<SocialUser> mInvitable;
    bool mHasFriends = true;
};

}  // namespace app

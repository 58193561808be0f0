#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/ISocialApi.h"

namespace rt {
class Value;
}

namespace app {

// The VK back end: the login through the VK bridge, the player's profile and friends through
// VK's web API. VK offers no invitations here: hasFriends is false and inviteFriends sends
// nothing.
class VkSocialApi final : public ISocialApi {
public:
    static constexpr const char* ID = "vk";
    static constexpr int MAX_ERROR_COUNT = 2;
    static constexpr const char* PHOTO_FIELDS = "photo_50, photo_200";

    // The VK application id of the build.
    static const std::string& APP_ID();

    explicit VkSocialApi(const std::optional<std::string>& invokeUrl);
    ~VkSocialApi() override;

    std::string getId() const override { return ID; }
    void login(LoginCallback callback) override;
    void logout() override;
    std::optional<std::string> getCurrentAccessToken() const override { return mToken; }
    const SocialUser* getSocialUser() const override { return mUser ? &*mUser : nullptr; }
    void getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) override;
    std::optional<std::string> getInvokeUrl() const override { return std::nullopt; }
    void getAppFriends(FriendsCallback callback) override;
    void getNotAppFriends(FriendsCallback callback) override;
    void inviteFriends(const std::vector<std::string>&, const std::string&) override {}
    bool hasFriends() const override { return false; }

    int errorCount() const { return mErrorCount; }

    // A VK user object as a profile, or none when its "id" as text is not longer than
    // shortestId - 1 characters. Photo addresses are kept as the network gave them (https stays
    // https).
    static std::optional<SocialUser> toUser(const rt::Value& user, size_t shortestId = 2);

private:
    void answerLogin(const LoginResult& result);
    void requestProfile();
    void onProfile(const rt::Value& reply);
    static std::vector<SocialUser> users(const rt::Value& list);
    void request(const std::string& method, const rt::Value& params, std::function<void(const rt::Value&)> complete,
                 std::function<void(const rt::Value&)> error);
    static void logError(const rt::Value& what);

    LoginCallback mLoginCallback;
    std::optional<std::string> mToken;
    std::optional<SocialUser> mUser;
    std::optional<UserAuth> mAuth;
    UserDataCallback mUserDataCallback;
    int mErrorCount = 0;
    FriendsCallback mAppFriendsCallback;
    FriendsCallback mInvitableCallback;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace app

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SocialApiBase.h"

namespace app {

// The VK back end: the login through the VK bridge, the player's profile and friends through
// VK's web API. VK offers no invitations here: hasFriends is false and inviteFriends sends
// nothing.
class VkSocialApi final : public SocialApiBase {
public:
    static constexpr const char* ID = "vk";
    static constexpr const char* PHOTO_FIELDS = "photo_50, photo_200";

    // The VK application id of the build.
    static const std::string& APP_ID();

    explicit VkSocialApi(const std::optional<std::string>& invokeUrl);

    std::string getId() const override { return ID; }
    void login(LoginCallback callback) override;
    void logout() override;
    void getSocialUserData(const std::optional<UserAuth>& auth, UserDataCallback callback) override;
    void getAppFriends(FriendsCallback callback) override;
    void getNotAppFriends(FriendsCallback callback) override;
    void inviteFriends(const std::vector<std::string>&, const std::string&) override {}
    bool hasFriends() const override { return false; }

    // A VK user object as a profile, or none when its "id" as text is not longer than
    // shortestId - 1 characters. Photo addresses are kept as the network gave them (https stays
    // https).
    static std::optional<SocialUser> toUser(const rt::Value& user, size_t shortestId = 2);

private:
    void requestProfile();
    void onProfile(const rt::Value& reply);
    static std::vector<SocialUser> users(const rt::Value& list);
    void request(const std::string& method, const rt::Value& params, Reply complete, Reply error);
};

}  // namespace app

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/SocialController.h"
#include "app/controller/SocialNetwork.h"
#include "app/domain/SocialUser.h"
#include "runtime/display/Bitmap.h"

namespace friendstest {

// A network's back end whose friends answer when the test says, recording what it was asked.
class FriendsApi : public app::ISocialApi {
public:
    explicit FriendsApi(std::string id);
    std::string id_;
    std::vector<FriendsCallback> appFriends, notAppFriends;
    std::vector<std::pair<std::vector<std::string>, std::string>> invites;
    std::optional<app::SocialUser> me;

    std::string getId() const override;
    void login(LoginCallback) override;
    void logout() override;
    std::optional<std::string> getCurrentAccessToken() const override;
    const app::SocialUser* getSocialUser() const override;
    void getSocialUserData(const std::optional<app::UserAuth>&, UserDataCallback) override;
    std::optional<std::string> getInvokeUrl() const override;
    void getAppFriends(FriendsCallback cb) override;
    void getNotAppFriends(FriendsCallback cb) override;
    void inviteFriends(const std::vector<std::string>& ids, const std::string& text) override;
    bool hasFriends() const override;

    // Answers the last request of the kind.
    void answerNotApp(const std::vector<app::SocialUser>& friends);
    void answerApp(const std::vector<app::SocialUser>& friends);
};

// The social controller with a chosen current network (none at first) and nothing stored.
class StubSocial : public app::SocialController {
public:
    StubSocial() = default;
    const app::SocialNetwork* current = nullptr;
    const app::SocialNetwork* getCurrentSocialNetwork() const override;
    const app::SocialUser* getSocialUser() const override;
};

// Every network's back end a FriendsApi; the one of a network is made on its first use.
class FriendsNetworks {
public:
    FriendsNetworks();
    ~FriendsNetworks();
    FriendsNetworks(const FriendsNetworks&) = delete;
    FriendsNetworks& operator=(const FriendsNetworks&) = delete;

    FriendsApi& api(const app::SocialNetwork& network);
    std::vector<FriendsApi*> made;
};

// The bytes of a PNG of one colour.
std::string png(int w, int h);

app::SocialUser person(const std::string& uid, const std::string& first, const std::string& second,
                       std::optional<std::string> photo = std::nullopt, bool defaultAvatar = false);

}  // namespace friendstest

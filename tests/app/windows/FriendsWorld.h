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
    explicit FriendsApi(std::string id) : id_(std::move(id)) {}
    std::string id_;
    std::vector<FriendsCallback> appFriends, notAppFriends;
    std::vector<std::pair<std::vector<std::string>, std::string>> invites;
    std::optional<app::SocialUser> me;

    std::string getId() const override { return id_; }
    void login(LoginCallback) override {}
    void logout() override {}
    std::optional<std::string> getCurrentAccessToken() const override { return std::nullopt; }
    const app::SocialUser* getSocialUser() const override { return me ? &*me : nullptr; }
    void getSocialUserData(const std::optional<app::UserAuth>&, UserDataCallback) override {}
    std::optional<std::string> getInvokeUrl() const override { return std::nullopt; }
    void getAppFriends(FriendsCallback cb) override { appFriends.push_back(std::move(cb)); }
    void getNotAppFriends(FriendsCallback cb) override { notAppFriends.push_back(std::move(cb)); }
    void inviteFriends(const std::vector<std::string>& ids, const std::string& text) override {
        invites.emplace_back(ids, text);
    }
    bool hasFriends() const override { return true; }

    // Answers the last request of the kind.
    void answerNotApp(const std::vector<app::SocialUser>& friends) {
        ASSERT_FALSE(notAppFriends.empty());
        auto cb = notAppFriends.back();
        cb(friends);
    }
    void answerApp(const std::vector<app::SocialUser>& friends) {
        ASSERT_FALSE(appFriends.empty());
        auto cb = appFriends.back();
        cb(friends);
    }
};

// The social controller with a chosen current network (none at first) and nothing stored.
class StubSocial : public app::SocialController {
public:
    StubSocial() = default;
    const app::SocialNetwork* current = nullptr;
    const app::SocialNetwork* getCurrentSocialNetwork() const override { return current; }
    const app::SocialUser* getSocialUser() const override {
        return current && current->isInit() ? current->getSocialUser() : nullptr;
    }
};

// Every network's back end a FriendsApi; the one of a network is made on its first use.
class FriendsNetworks {
public:
    FriendsNetworks() {
        app::SocialNetwork::setFactory(
            [this](const app::SocialNetwork& n, const std::optional<std::string>&, app::IDataChangedView*) {
                auto api = std::make_unique<FriendsApi>(n.getId());
                made.push_back(api.get());
                return std::unique_ptr<app::ISocialApi>(std::move(api));
            });
    }
    ~FriendsNetworks() {
        app::SocialNetwork::setFactory(nullptr);
        app::SocialNetwork::reset();
    }
    FriendsNetworks(const FriendsNetworks&) = delete;
    FriendsNetworks& operator=(const FriendsNetworks&) = delete;

    FriendsApi& api(const app::SocialNetwork& network) {
        network.socialInit(std::nullopt, nullptr);
        return *static_cast<FriendsApi*>(network.api());
    }
    std::vector<FriendsApi*> made;
};

// The bytes of a PNG of one colour.
inline std::string png(int w, int h) {
    const std::vector<uint8_t> bytes = rt::Bitmap(w, h, 0xFF3366CC).encodePng();
    return std::string(bytes.begin(), bytes.end());
}

inline app::SocialUser person(const std::string& uid, const std::string& first, const std::string& second,
                              std::optional<std::string> photo = std::nullopt, bool defaultAvatar = false) {
    return app::SocialUser(uid, first, second, photo, photo, defaultAvatar);
}

}  // namespace friendstest

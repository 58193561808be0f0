#pragma once
#include <memory>

#include "app/controller/SocialController.h"
#include "runtime/core/EventLoop.h"

namespace app {

// The lobby's social controller until the social networks exist: there is no network to log in
// with, so a login with a network fails (its callback gets nothing on the next turn of the
// loop, and no login is marked as begun), there is no current network, profile or friends,
// and nothing is stored or restored: a stored session is left as it is.
class MinimalSocialController : public SocialController {
public:
    explicit MinimalSocialController(rt::EventLoop* loop);
    ~MinimalSocialController() override;

    void login(const SocialNetwork* network, LoginCallback callback) override;
    void logout() override {}
    void save() override {}
    const SocialUser* getSocialUser() const override { return nullptr; }
    void getSocialUserData(const UserAuth&, UserDataCallback) override {}
    std::string getCurrentLoginAccessToken() const override { return ""; }
    std::string getCurrentLoginSocialId() const override { return ""; }
    const SocialNetwork* getCurrentSocialNetwork() const override { return nullptr; }
    const SocialNetwork* getLastUseSocialNetwork() const override { return nullptr; }
    bool hasFriends() const override { return false; }

private:
    rt::EventLoop* mLoop;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace app

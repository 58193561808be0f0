/*
 * Stands in for the social networks in the tests of the friends windows. While a `FriendsNetworks`
 * lives, its factory gives the networks `FriendsApi` back ends. These store each friends request
 * as a callback, and the test later fires the newest one with a list of its choice. `StubSocial`
 * tells the windows which network is current.
 */
#include "tests/app/windows/FriendsWorld.h"

namespace friendstest {

FriendsApi::FriendsApi(std::string id) : id_(std::move(id)) {}

std::string FriendsApi::getId() const { return id_; }

void FriendsApi::login(LoginCallback) {}

void FriendsApi::logout() {}

std::optional<std::string> FriendsApi::getCurrentAccessToken() const { return std::nullopt; }

const app::SocialUser* FriendsApi::getSocialUser() const { return me ? &*me : nullptr; }

void FriendsApi::getSocialUserData(const std::optional<app::UserAuth>&, UserDataCallback) {}

std::optional<std::string> FriendsApi::getInvokeUrl() const { return std::nullopt; }

void FriendsApi::getAppFriends(FriendsCallback cb) { appFriends.push_back(std::move(cb)); }

void FriendsApi::getNotAppFriends(FriendsCallback cb) { notAppFriends.push_back(std::move(cb)); }

void FriendsApi::inviteFriends(const std::vector<std::string>& ids, const std::string& text) {
    invites.emplace_back(ids, text);
}

bool FriendsApi::hasFriends() const { return true; }

void FriendsApi::answerNotApp(const std::vector<app::SocialUser>& friends) {
    ASSERT_FALSE(notAppFriends.empty());
    // Called through a copy, since the callback may ask for friends again and so grow the vector
    // under a reference. Answered requests stay in the list, so its size counts all requests so
    // far.
    auto cb = notAppFriends.back();
    cb(friends);
}

void FriendsApi::answerApp(const std::vector<app::SocialUser>& friends) {
    ASSERT_FALSE(appFriends.empty());
    auto cb = appFriends.back();
    cb(friends);
}

const app::SocialNetwork* StubSocial::getCurrentSocialNetwork() const { return current; }

const app::SocialUser* StubSocial::getSocialUser() const {
    return current && current->isInit() ? current->getSocialUser() : nullptr;
}

FriendsNetworks::FriendsNetworks() {
    app::SocialNetwork::setFactory(
        [this](const app::SocialNetwork& n, const std::optional<std::string>&, app::IDataChangedView*) {
            auto api = std::make_unique<FriendsApi>(n.getId());
            made.push_back(api.get());
            return std::unique_ptr<app::ISocialApi>(std::move(api));
        });
}

FriendsNetworks::~FriendsNetworks() {
    // The factory captured `this`, so it must be removed before the object is gone.
    app::SocialNetwork::setFactory(nullptr);
    app::SocialNetwork::reset();
}

FriendsApi& FriendsNetworks::api(const app::SocialNetwork& network) {
    network.socialInit(std::nullopt, nullptr);
    // The cast relies on the factory having made this back end, so the network must not have been
    // set up earlier by another one.
    return *static_cast<FriendsApi*>(network.api());
}

std::string png(int w, int h) {
    const std::vector<uint8_t> bytes = rt::Bitmap(w, h, 0xFF3366CC).encodePng();
    return std::string(bytes.begin(), bytes.end());
}

app::SocialUser person(const std::string& uid, const std::string& first, const std::string& second,
                       std::optional<std::string> photo, bool defaultAvatar) {
    return app::SocialUser(uid, first, second, photo, photo, defaultAvatar);
}

}  // namespace friendstest

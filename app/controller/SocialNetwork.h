#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controller/ISocialApi.h"

namespace app {

class IDataChangedView;

// One of the three social networks a player can log in with: OK, FB and VK, three shared
// instances compared by identity. Each makes its back end on first use (socialInit) and keeps it
// for the rest of the run; operations that need the back end raise SocialNetwork::NotInit
// ("NOT INIT") before that.
class SocialNetwork {
public:
    class NotInit : public std::logic_error {
    public:
        NotInit() : std::logic_error("NOT INIT") {}
    };
    // Makes a network's back end (tests put doubles in); none: the network's own.
    using Factory = std::function<std::unique_ptr<ISocialApi>(
        const SocialNetwork& network, const std::optional<std::string>& invokeUrl, IDataChangedView* view)>;

    static const SocialNetwork OK;
    static const SocialNetwork FB;
    static const SocialNetwork VK;

    SocialNetwork(const SocialNetwork&) = delete;
    SocialNetwork& operator=(const SocialNetwork&) = delete;

    // The network id of a login record's socialId: "cm", "fb" or "vk".
    std::string getId() const { return mId; }
    bool isInit() const { return mIsInit; }
    // Makes the back end when there is none; a network that has one ignores the call.
    void socialInit(const std::optional<std::string>& invokeUrl, IDataChangedView* view) const;
    void login(ISocialApi::LoginCallback callback) const;
    void logout() const;
    std::optional<std::string> getCurrentAccessToken() const;
    const SocialUser* getSocialUser() const;
    void getSocialUserData(const std::optional<UserAuth>& auth, ISocialApi::UserDataCallback callback) const;
    bool hasFriends() const;
    // "" without a back end.
    std::optional<std::string> getInvokeUrl() const;
    void getAppFriends(ISocialApi::FriendsCallback callback) const;
    void getNotAppFriends(ISocialApi::FriendsCallback callback) const;
    // With the language's invitation text.
    void inviteFriends(const std::vector<std::string>& ids) const;

    // The network of an id, or null.
    static const SocialNetwork* byId(const std::string& id);
    ISocialApi* api() const { return mApi.get(); }

    static void setFactory(Factory factory);
    // Every network without a back end again (the application's end, tests).
    static void reset();

private:
    explicit SocialNetwork(const char* id) : mId(id) {}
    ISocialApi& requireApi() const;

    const char* mId;
    // The shared instances are constant to their users; their back end is made on first use.
    mutable std::unique_ptr<ISocialApi> mApi;
    mutable bool mIsInit = false;
};

}  // namespace app

#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/domain/SocialUser.h"

namespace app {

class SocialController;

// The invite window's link to the social login: the friends who do not play yet, the
// invitations through the current network, the search rule and the photo check. Without a
// social controller, or without a current network, nothing is asked and nothing is sent.
class FriendsInviteController {
public:
    // The friends in the back end's order; null when none came.
    using FriendsCallback = std::function<void(const std::vector<SocialUser>* friends)>;

    explicit FriendsInviteController(SocialController* socialController);

    // The callback is handed on unchanged and may never be called.
    void getFriends(FriendsCallback callback);
    void sendInvite(const std::vector<std::string>& ids);

    // Whether the friend's name (first and second name) holds every word of the search text,
    // in the typed or in the reverse order, with anything but a double quote between them. The
    // text is taken literally: no character of it has a special meaning.
    static bool isNeedViewItem(const SocialUser* user, const std::optional<std::string>& filter);

    // With a link: whether it is worth loading; without one: the same for the player's own big
    // photo.
    bool isValidUserAvatar(const std::optional<std::string>& url = std::nullopt) const;

private:
    SocialController* mSocialController;
};

}  // namespace app

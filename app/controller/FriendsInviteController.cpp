/*
 * Passes the invite window's requests to the social network that is current at the time of each
 * call, and decides which friends match a search. It keeps no friends list and no callback of its
 * own.
 */
#include "app/controller/FriendsInviteController.h"

#include <cstdint>
#include <utility>

#include "app/controller/SocialController.h"
#include "app/controller/SocialNetwork.h"
#include "app/controller/TextMatch.h"

namespace app {

FriendsInviteController::FriendsInviteController(SocialController* socialController)
    : mSocialController(socialController) {}

void FriendsInviteController::getFriends(FriendsCallback callback) {
    if (!mSocialController) return;
    const SocialNetwork* network = mSocialController->getCurrentSocialNetwork();
    if (!network) return;
    // The callback moves into the request, so an answer does not touch this controller and may
    // come after its end.
    network->getNotAppFriends([callback = std::move(callback)](const std::vector<SocialUser>& friends) {
        if (callback) callback(&friends);
    });
}

void FriendsInviteController::sendInvite(const std::vector<std::string>& ids) {
    if (!mSocialController) return;
    if (const SocialNetwork* network = mSocialController->getCurrentSocialNetwork()) network->inviteFriends(ids);
}

bool FriendsInviteController::isNeedViewItem(const SocialUser* user, const std::optional<std::string>& filter) {
    // Tested before the user: without a search text even a null user is shown, with one it is
    // hidden.
    if (!filter || filter->empty()) return true;
    if (!user) return false;
    const std::string name = user->firstName.value_or("") + " " + user->secondName.value_or("");
    return TextMatch::wordsInEitherOrder(name, *filter);
}

bool FriendsInviteController::isValidUserAvatar(const std::optional<std::string>& url) const {
    // A given link is judged alone; a bad one does not fall back to the player's photo.
    if (url) return SocialUser::isURLValid(url);
    if (!mSocialController) return false;
    const SocialUser* user = mSocialController->getSocialUser();
    if (!user || !user->photoBigUrl) return false;
    return SocialUser::isURLValid(user->photoBigUrl);
}

}  // namespace app

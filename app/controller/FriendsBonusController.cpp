/*
 * Fetches the friends who play, keeps their count and asks the server to pay for it. getBonus
 * depends on the count left by an earlier getFriends answer. The two answers live differently: the
 * friends answer is bound to the controller's life, while the payment answer runs in a static
 * method on its own copied data and so needs no controller.
 */
#include "app/controller/FriendsBonusController.h"

#include <algorithm>
#include <utility>

#include "app/controller/GameController.h"
#include "app/controller/IWindowsManager.h"
#include "app/controller/NetworkController.h"
#include "app/controller/SocialController.h"
#include "app/controller/SocialNetwork.h"
#include "app/domain/FriendsBonus.h"
#include "app/domain/ResponseValues.h"

namespace app {

FriendsBonusController::FriendsBonusController(GameController* gameController, SocialController* socialController,
                                               NetworkController* networkController, FriendsBonus* friendBonus)
    : mGameController(gameController),
      mSocialController(socialController),
      mNetworkController(networkController),
      mFriendBonus(friendBonus) {}

void FriendsBonusController::getFriends(FriendsCallback callback) {
    mCbFriendFunction = std::move(callback);
    if (!mSocialController) return;
    const SocialNetwork* network = mSocialController->getCurrentSocialNetwork();
    if (!network) return;
    // Without the binding, a late answer would run on a destroyed controller.
    network->getAppFriends(mLife.bind([this](const std::vector<SocialUser>& friends) { cbAppFriends(&friends); }));
}

void FriendsBonusController::cbAppFriends(const std::vector<SocialUser>* friends) {
    if (!mCbFriendFunction) return;
    if (!friends) {
        mCbFriendFunction(nullptr);
        return;
    }
    // Limited before the cast, as a size above INT32_MAX does not fit the count.
    mFriendCount = static_cast<int32_t>(std::min<size_t>(friends->size(), INT32_MAX));
    // The callback receives a pointer to this local list, so it must copy what it wants to keep.
    const std::vector<SocialUser> ordered = sorted(*friends);
    // The callback may replace itself; call a copy.
    FriendsCallback callback = mCbFriendFunction;
    callback(&ordered);
}

bool FriendsBonusController::compareFunction(const SocialUser& a, const SocialUser& b) {
    // Two friends of the same kind give false both ways, as a sort needs, and so keep their order.
    // With own photos only for B and D, the list A, B, C, D becomes B, D, A, C.
    return !a.isDefaultAvatar && b.isDefaultAvatar;
}

std::vector<SocialUser> FriendsBonusController::sorted(const std::vector<SocialUser>& friends) {
    std::vector<SocialUser> out = friends;
    std::stable_sort(out.begin(), out.end(), compareFunction);
    return out;
}

bool FriendsBonusController::isValidUserAvatar(const std::optional<std::string>& url) const {
    std::optional<std::string> tested = url;
    // Without a link the player's own big photo is tested; when that is missing too, the answer is
    // false.
    if (!tested && mSocialController)
        if (const SocialUser* user = mSocialController->getSocialUser()) tested = user->photoBigUrl;
    if (!tested) return false;
    return SocialUser::isURLValid(tested);
}

void FriendsBonusController::openInviteWindow(IWindowsManager* windowsManager) const {
    if (windowsManager && mSocialController) windowsManager->createInviteFriendsWindow(*mSocialController);
}

void FriendsBonusController::getBonus(BonusCallback callback) {
    mCbBonus = std::move(callback);
    // The count is -1 before the first list and 0 after an empty one; neither leads to a request.
    if (mFriendCount <= 0 || !mNetworkController) {
        // Called through a copy, since the callback may call getBonus again and replace mCbBonus.
        BonusCallback report = mCbBonus;
        if (report) report(false);
        return;
    }
    // The pointers are not owned. The game controller must still exist when the reply comes; the
    // record need not, as it is checked against the current one first.
    Payment payment{mGameController, mFriendBonus, mCbBonus};
    mNetworkController->getFriendBonus(
        mFriendCount, [payment = std::move(payment)](const rt::Value& reply) { onGetBonus(payment, reply); });
}

void FriendsBonusController::onGetBonus(const Payment& payment, const rt::Value& reply) {
    // The record may have been dropped by the lobby meanwhile (an init reply without a friends
    // bonus): only the lobby's current record is refreshed.
    FriendsBonus* record = payment.record;
    // Compares the pointers only and does not read the old record.
    if (record && payment.gameController && payment.gameController->getFriendsBonus() != record) record = nullptr;
    if (reply.isNull() || !record) {
        if (payment.callback) payment.callback(false);
        return;
    }
    const rt::Value& bonusFriends = ResponseValues::path(reply, "user.bonus_friends");
    // A reply without this map leaves the record unchanged but still reports success.
    if (bonusFriends.isMap()) record->setData(bonusFriends);
    if (payment.callback) payment.callback(true);
    if (payment.gameController) payment.gameController->clearNotificationSchedule();
}

}  // namespace app

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/domain/SocialUser.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

class FriendsBonus;
class GameController;
class IWindowsManager;
class NetworkController;
class SocialController;

// The logic of one friends-bonus window: how many of the player's friends play (from the
// current network), the payment for them ("bonus_friends_get" with that count, not capped:
// the server applies the limit), the photo check and the way to the invitations. The record
// is the lobby's own, counted down by its tick; the controller refreshes it from the reply.
class FriendsBonusController {
public:
    // The friends who play, those with an own photo first; null when the network sent none.
    using FriendsCallback = std::function<void(const std::vector<SocialUser>* friends)>;
    using BonusCallback = std::function<void(bool success)>;

    FriendsBonusController(GameController* gameController, SocialController* socialController,
                           NetworkController* networkController, FriendsBonus* friendBonus);

    // Without a current network nothing is asked and the callback is never called.
    void getFriends(FriendsCallback callback);
    // -1 until a list has arrived.
    int32_t getFriendsCount() const { return mFriendCount; }
    const FriendsBonus* getFriendBonus() const { return mFriendBonus; }
    bool isValidUserAvatar(const std::optional<std::string>& url = std::nullopt) const;
    void openInviteWindow(IWindowsManager* windowsManager) const;
    // Asks for the payment when a friend plays; else reports false at once. The answer is
    // applied and reported also after the window has gone.
    void getBonus(BonusCallback callback);

    // Friends with an own photo before friends with the network's default picture.
    static bool compareFunction(const SocialUser& a, const SocialUser& b);
    // The stable order of compareFunction.
    static std::vector<SocialUser> sorted(const std::vector<SocialUser>& friends);

private:
    // What a payment answer needs, kept alive by the request.
    struct Payment {
        GameController* gameController = nullptr;
        FriendsBonus* record = nullptr;
        BonusCallback callback;
    };
    void cbAppFriends(const std::vector<SocialUser>* friends);
    static void onGetBonus(const Payment& payment, const rt::Value& reply);

    GameController* mGameController;
    SocialController* mSocialController;
    NetworkController* mNetworkController;
    FriendsBonus* mFriendBonus;
    int32_t mFriendCount = -1;
    FriendsCallback mCbFriendFunction;
    BonusCallback mCbBonus;
    // Ends the friends answers of this controller when it goes.
    rt::Life mLife;
};

}  // namespace app

/*
 * Overwrites the limit and the time on each present reply, where toUInt turns a negative or
 * unreadable number into 0; only the coins can survive from earlier data.
 */
#include "app/domain/FriendsBonus.h"

#include "app/domain/ResponseValues.h"

namespace app {

FriendsBonus::FriendsBonus(const rt::Value& bonusFriends) { setData(bonusFriends); }

void FriendsBonus::setData(const rt::Value& bonusFriends) {
    if (!ResponseValues::isPresent(bonusFriends)) return;
    mFriendsLimit = ResponseValues::toUInt(bonusFriends.get("limit"));
    mTime = ResponseValues::toUInt(bonusFriends.get("time"));
    const rt::Value& first = bonusFriends.get("reels").at(0);
    if (ResponseValues::isPresent(first)) mCoins = ResponseValues::toUInt(first.get("coins"));
}

}  // namespace app

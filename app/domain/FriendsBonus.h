#pragma once
#include <cstdint>

#include "runtime/value/Value.h"

namespace app {

// The friends bonus: how many friends count, the seconds until it can be collected again and
// the coins per counted friend. Refreshed in place.
class FriendsBonus {
public:
    explicit FriendsBonus(const rt::Value& bonusFriends);

    // Takes "limit", "time" and the first "reels" element's "coins"; without a first reels
    // element the coins stay. With null nothing changes.
    void setData(const rt::Value& bonusFriends);

    uint32_t getFriendsLimit() const { return mFriendsLimit; }
    uint32_t getCoins() const { return mCoins; }
    uint32_t getTimeLeft() const { return mTime; }
    // Negative seconds count as 0.
    void setTimeLeft(int32_t seconds) { mTime = seconds > 0 ? static_cast<uint32_t>(seconds) : 0; }

private:
    uint32_t mFriendsLimit = 0;
    uint32_t mTime = 0;
    uint32_t mCoins = 0;
};

}  // namespace app

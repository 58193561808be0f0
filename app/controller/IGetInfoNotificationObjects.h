#pragma once
#include <string>

namespace app {

class BonusNotificationsObject;
class CommonBonus;
class FlashTournaments;
class FriendsBonus;
class WheelData;

// What the local-notification controller reads of the lobby state. Each record is null while
// the lobby has none.
class IGetInfoNotificationObjects {
public:
    virtual ~IGetInfoNotificationObjects() = default;
    virtual const BonusNotificationsObject* getCommonBonusNotify() const = 0;
    virtual const BonusNotificationsObject* getScheduleBonusNotify() const = 0;
    virtual const FlashTournaments* getFlashTournaments() const = 0;
    virtual const CommonBonus* getCommonBonus() const = 0;
    virtual const FriendsBonus* getFriendsBonus() const = 0;
    virtual const WheelData* getCurrentWheelData() const = 0;
    // Only a player with a social login can have friends.
    virtual bool hasFriends() const = 0;
    // "" without a login record.
    virtual std::string getUserId() const = 0;
};

}  // namespace app

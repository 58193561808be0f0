/*
 * Lets the menu panel read offers, wheel, friends' bonus, tournaments and the user, and register
 * for timer ticks, without knowing the controller class.
 */
#pragma once
#include <cstdint>
#include <string>

namespace app {

class FlashTournaments;
class IOnTimeChangeObject;
class ISlotsPanelGameController;

// What the menu panel asks of the lobby controller.
class IMenuPanelController {
public:
    virtual ~IMenuPanelController() = default;
    virtual const ISlotsPanelGameController& slotsPanelSource() const = 0;
    virtual bool hasOffers() const = 0;
    virtual int32_t getOffersValue() const = 0;
    virtual bool hasWheel() const = 0;
    virtual bool isHasBonusForFriends() const = 0;
    virtual const FlashTournaments* getFlashTournaments() const = 0;
    virtual std::string getUserId() const = 0;
    virtual void setTournamentNotification(const std::string& id) = 0;
    // Listeners are passed by reference, so null cannot be given; a listener that goes away early
    // should be removed first.
    virtual void addSecondTimerObject(IOnTimeChangeObject& listener) = 0;
    virtual void removeSecondTimerObject(const IOnTimeChangeObject& listener) = 0;
};

}  // namespace app

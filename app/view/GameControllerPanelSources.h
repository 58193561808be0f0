/*
 * Adapts one GameController to the two narrow interfaces through which the menu panel and the
 * button column read it. Both panels can share a single object, which holds a reference and no
 * state of its own.
 */
#pragma once
#include <cstdint>
#include <string>

#include "app/view/IMenuPanelController.h"
#include "app/view/zantrova/lobby/IGameButtonsPanelController.h"

namespace app {

// Declared only, so that users of this header do not depend on the controller's own header.
class GameController;

// The lobby controller as the menu panel and the button column read it.
class GameControllerPanelSources : public IMenuPanelController, public IGameButtonsPanelController {
public:
    explicit GameControllerPanelSources(GameController& controller) : mController(controller) {}

    // IMenuPanelController
    const ISlotsPanelGameController& slotsPanelSource() const override;
    bool hasOffers() const override;
    int32_t getOffersValue() const override;
    bool hasWheel() const override;
    bool isHasBonusForFriends() const override;
    const FlashTournaments* getFlashTournaments() const override;
    std::string getUserId() const override;
    void setTournamentNotification(const std::string& id) override;
    void addSecondTimerObject(IOnTimeChangeObject& listener) override;
    void removeSecondTimerObject(const IOnTimeChangeObject& listener) override;
    // IGameButtonsPanelController
    int64_t getSlotWin() const override;
    int32_t getLastLineCount() const override;
    bool hasMoney() const override;
    void addChangeSlotStateListener(IChangeSlotStateListener* listener) override;

private:
    // Not owned: the controller must outlive this object and cannot be exchanged later.
    GameController& mController;
};

}  // namespace app

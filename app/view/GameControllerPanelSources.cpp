/*
 * Forwards the panels' questions and listener registrations to the one GameController given at
 * construction. Nothing is cached, so each call reads the controller's current state, and
 * listeners are registered with the controller itself. The bodies stand here because they need the
 * full GameController type, which the header only declares.
 */
#include "app/view/GameControllerPanelSources.h"

#include "app/controller/GameController.h"

namespace app {

const ISlotsPanelGameController& GameControllerPanelSources::slotsPanelSource() const { return mController; }
bool GameControllerPanelSources::hasOffers() const { return mController.hasOffers(); }
int32_t GameControllerPanelSources::getOffersValue() const { return mController.getOffersValue(); }
bool GameControllerPanelSources::hasWheel() const { return mController.hasWheel(); }
bool GameControllerPanelSources::isHasBonusForFriends() const { return mController.isHasBonusForFriends(); }
// A const method still sees the controller behind a reference member as non-const. The cast makes
// the call go through a const controller, matching the const pointer returned.
const FlashTournaments* GameControllerPanelSources::getFlashTournaments() const {
    return static_cast<const GameController&>(mController).getFlashTournaments();
}
std::string GameControllerPanelSources::getUserId() const { return mController.getUserId(); }
void GameControllerPanelSources::setTournamentNotification(const std::string& id) {
    mController.setTournamentNotification(id);
}
void GameControllerPanelSources::addSecondTimerObject(IOnTimeChangeObject& listener) {
    mController.addSecondTimerObject(listener);
}
void GameControllerPanelSources::removeSecondTimerObject(const IOnTimeChangeObject& listener) {
    mController.removeSecondTimerObject(listener);
}
int64_t GameControllerPanelSources::getSlotWin() const { return mController.getSlotWin(); }
int32_t GameControllerPanelSources::getLastLineCount() const { return mController.getLastLineCount(); }
bool GameControllerPanelSources::hasMoney() const { return mController.hasMoney(); }
void GameControllerPanelSources::addChangeSlotStateListener(IChangeSlotStateListener* listener) {
    mController.addChangeSlotStateListener(listener);
}

}  // namespace app

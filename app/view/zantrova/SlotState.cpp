/*
 * Defines the state objects and picks those that keep the device awake for a given host id; ids
 * without a case answer false.
 */
#include "app/view/zantrova/SlotState.h"

#include "app/view/zantrova/QuibloInterface.h"

namespace app {

// These are built at run time, so static initialisers in other source files must not rely on them.
const SlotState SlotState::MAIN_GAME("MAIN_GAME");
const SlotState SlotState::RISK_GAME("RISK_GAME");
const SlotState SlotState::BONUS_GAME("BONUS_GAME");
const SlotState SlotState::SUPER_BONUS_GAME("SUPER_BONUS_GAME");
const SlotState SlotState::SECOND_BONUS_GAME("SECOND_BONUS_GAME");
const SlotState SlotState::MESSAGE("MESSAGE");
const SlotState SlotState::FREE_SPINS("FREE_SPINS");

bool SlotState::isNeedNotSleep(int hostSlotId, const SlotState& state) {
    switch (hostSlotId) {
        case QuibloInterface::Tazzeli:
        case QuibloInterface::Skarnel: return state == BONUS_GAME;
        case QuibloInterface::Tazzeli2: return state == BONUS_GAME || state == FREE_SPINS;
        default: return false;
    }
}

}  // namespace app

#include "app/view/zantrova/SlotState.h"

namespace app {

const SlotState SlotState::MAIN_GAME("MAIN_GAME");
const SlotState SlotState::RISK_GAME("RISK_GAME");
const SlotState SlotState::BONUS_GAME("BONUS_GAME");
const SlotState SlotState::SUPER_BONUS_GAME("SUPER_BONUS_GAME");
const SlotState SlotState::SECOND_BONUS_GAME("SECOND_BONUS_GAME");
const SlotState SlotState::MESSAGE("MESSAGE");
const SlotState SlotState::FREE_SPINS("FREE_SPINS");

}  // namespace app

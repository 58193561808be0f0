/*
 * Chooses a tournament's look from its two timers and returns one of three shared objects, or null
 * without a tournament.
 */
#include "app/view/elements/menu/TournamentItemState.h"

#include "app/domain/Tournament.h"

namespace app {

const TournamentItemState TournamentItemState::ACTIVE;
const TournamentItemState TournamentItemState::HOT;
const TournamentItemState TournamentItemState::DISABLE;

const TournamentItemState* TournamentItemState::getState(const Tournament* t) {
    if (!t) return nullptr;
    if (t->getTimeToStart() > 0) return &DISABLE;
    // 120 seconds left gives HOT, 121 gives ACTIVE.
    return t->getTimeToFinish() <= 120 ? &HOT : &ACTIVE;
}

}  // namespace app

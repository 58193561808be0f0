#pragma once
#include "app/slots/etc/IdCounter.h"

namespace app {

class Tournament;

// The three looks of a tournament tile, each an object with its own id.
class TournamentItemState : public IdCounter {
public:
    static const TournamentItemState ACTIVE;
    static const TournamentItemState HOT;
    static const TournamentItemState DISABLE;
    static const TournamentItemState* getState(const Tournament* t);
    TournamentItemState(const TournamentItemState&) = delete;
    TournamentItemState& operator=(const TournamentItemState&) = delete;

private:
    TournamentItemState() = default;
};

}  // namespace app

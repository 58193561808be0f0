#include "app/domain/FinishTournamentWindowData.h"

namespace app {

// A private copy, so that nothing holding the reply can change the record.
FinishTournamentWindowData::FinishTournamentWindowData(uint32_t rank, uint32_t coins, rt::Value slots)
    : mRank(rank), mCoins(coins), mSlots(slots.isList() ? slots.clone() : rt::Value()) {}

}  // namespace app

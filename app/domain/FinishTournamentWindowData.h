#pragma once
#include <cstdint>

#include "runtime/value/Value.h"

namespace app {

// The player's result in a tournament that has ended.
class FinishTournamentWindowData {
public:
    // slots: the server slot ids of the tournament as they arrived, or null.
    FinishTournamentWindowData(uint32_t rank, uint32_t coins, rt::Value slots);

    uint32_t getRank() const { return mRank; }
    uint32_t getCoins() const { return mCoins; }
    // A list of server slot ids (readers take each as text), or null.
    const rt::Value& getSlots() const { return mSlots; }

private:
    uint32_t mRank;
    uint32_t mCoins;
    rt::Value mSlots;
};

}  // namespace app

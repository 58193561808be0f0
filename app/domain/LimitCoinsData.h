#pragma once
#include <cstdint>

namespace app {

// An "F" message of the app socket: credits moved between the machine and the reserve.
struct LimitCoinsData {
    // 0: the division begins; above 0: credits left the machine; below 0: the machine was refilled.
    int32_t delta = 0;
    uint32_t gameCredit = 0;  // the credit in the machine after the move
};

}  // namespace app

#pragma once
#include <cstdint>
#include <limits>

namespace app {

// A "W" message of the app socket: a settled spin, its win split by game part.
struct WinSpin {
    uint32_t win = 0;
    uint32_t bet = 0;
    uint32_t mainWin = 0;
    uint32_t bonusWin = 0;
    uint32_t superBonusWin = 0;
    double risk = std::numeric_limits<double>::quiet_NaN();  // not a number when missing
    uint32_t freeSpinsCount = 0;
};

}  // namespace app

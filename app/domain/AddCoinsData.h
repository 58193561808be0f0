#pragma once
#include <cstdint>

namespace app {

// A "C" message of the app socket: the player's credit has changed.
struct AddCoinsData {
    uint32_t couinsInGame = 0;     // credits held in the running slot machine
    uint32_t couinsInBalance = 0;  // the balance that the top panel shows
    bool isBonus = false;
    bool isQuickAdd = false;  // the first coin message since the socket's authentication
    bool isOffer = false;     // the reward for a watched video offer
};

}  // namespace app

/*
 * Lists the three coins-limit kinds in id order, so that the entry at index i has id i.
 */
#include "app/view/windows/kinds/GameCoinsInfoWindowType.h"

namespace app {

const std::array<const GameCoinsInfoWindowType*, GameCoinsInfoWindowType::COUNT>& GameCoinsInfoWindowType::values() {
    static const std::array<const GameCoinsInfoWindowType*, COUNT> all{&DIVIDE_500000, &DIVIDE_800000, &DIVIDE_1000};
    return all;
}

}  // namespace app

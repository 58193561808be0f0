/*
 * Lists the five busy-window kinds in id order, from 0 to 4, so values()[3] is START_GAME, whose
 * id is 3.
 */
#include "app/view/windows/kinds/SynchronizationWindowType.h"

namespace app {

const std::array<const SynchronizationWindowType*, SynchronizationWindowType::COUNT>&
SynchronizationWindowType::values() {
    static const std::array<const SynchronizationWindowType*, COUNT> all{&AUTHORIZATION, &SOCIAL_EXIT, &SERVER_INIT,
                                                                         &START_GAME, &PURCHASE};
    return all;
}

}  // namespace app

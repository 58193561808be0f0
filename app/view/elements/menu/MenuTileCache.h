#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/view/elements/menu/SlotImage.h"
#include "app/view/elements/menu/TournamentItem.h"

namespace app {

// The list's tiles, made once and shown again by whichever page needs them.
struct MenuTileCache {
    std::map<int32_t, std::shared_ptr<SlotImage>> slotTextures;
    std::map<std::string, std::shared_ptr<TournamentItem>> tournamentsItems;
};

}  // namespace app

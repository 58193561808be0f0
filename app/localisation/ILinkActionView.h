#pragma once
#include <cstdint>

namespace app {

// What a tip's or a news item's action asks of the lobby view.
class ILinkActionView {
public:
    virtual ~ILinkActionView() = default;

    // Starts the machine with this host id (the view refuses an id that names no machine).
    virtual void goToSlot(int32_t hostSlotId) = 0;
    // Opens the game-services leaderboards.
    virtual void showGeneralGameCenter() = 0;
    // The rating prompt; with rateNow the store's rating page opens at once.
    virtual void rateApp(bool force, bool rateNow) = 0;
};

}  // namespace app

#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The platform's game services as the lobby's windows use them: achievements and leaderboards.
class IRatingManager {
public:
    virtual ~IRatingManager() = default;

    // The leaderboard of a slot host id (-1: the overall board); none outside the list.
    virtual std::optional<std::string> getGameLeaderBoardName(int32_t slotId) const = 0;
    // Shows the screen when signed in; otherwise starts a sign-in where the services exist.
    virtual void showAchievements() = 0;
    virtual void showLeaderBoard(const std::optional<std::string>& id) = 0;
};

}  // namespace app

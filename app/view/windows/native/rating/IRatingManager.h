#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

class Achievement;

// The platform's game services as the lobby uses them: achievements and leaderboards.
class IRatingManager {
public:
    virtual ~IRatingManager() = default;

    // The leaderboard of a slot host id (-1: the overall board); none outside the list.
    virtual std::optional<std::string> getGameLeaderBoardName(int32_t slotId) const = 0;
    // Shows the screen when signed in; otherwise starts a sign-in where the services exist.
    virtual void showLeaderBoard(const std::optional<std::string>& id) = 0;
    // Adds the win to the game's leaderboard and to the overall one.
    virtual void addScore(int32_t slotId, uint32_t win) = 0;
    virtual void signIn(std::function<void(const std::optional<std::string>& playerId)> onComplete,
                        std::function<void()> onError) = 0;
    // Advances the kind's achievements by the value (the app socket's increments).
    virtual void incrementalAchievement(const Achievement* achievement, int32_t value = 1) = 0;
    // Sets the kind's achievements to the value (the server's totals).
    virtual void setSetAchievementHistory(const Achievement* achievement, int32_t value) = 0;
    virtual void showAchievements() = 0;
};

}  // namespace app

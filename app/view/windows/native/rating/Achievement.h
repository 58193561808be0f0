#pragma once
#include <array>
#include <string>
#include <string_view>

namespace app {

// A kind of game-services achievement, made from the server's achievement name. The six kinds
// are the only objects and are compared by identity; the game-services ids of each kind are
// settings of the build that the game-services manager reads.
class Achievement {
public:
    static const Achievement SLOT_PLAY;
    static const Achievement TOURNAMENT_PLAY;
    static const Achievement TOURNAMENT_WIN;
    static const Achievement WHEEL_PLAY;
    static const Achievement COMMON_BONUS_GET;
    static const Achievement FRIEND_BONUS_GET;

    Achievement(const Achievement&) = delete;
    Achievement& operator=(const Achievement&) = delete;

    // The kind of a server achievement name, null for any other name.
    static const Achievement* createAchievement(std::string_view serverName) {
        for (const Achievement* a : all())
            if (serverName == a->name_) return a;
        return nullptr;
    }

    std::string getServerName() const { return name_; }

private:
    constexpr explicit Achievement(const char* name) : name_(name) {}
    static const std::array<const Achievement*, 6>& all();

    const char* name_;
};

inline constexpr Achievement Achievement::SLOT_PLAY{"achive_slot_played"};
inline constexpr Achievement Achievement::TOURNAMENT_PLAY{"achive_tournament_flash_finish"};
inline constexpr Achievement Achievement::TOURNAMENT_WIN{"achive_tournament_flash_win"};
inline constexpr Achievement Achievement::WHEEL_PLAY{"achive_wheel_spin"};
inline constexpr Achievement Achievement::COMMON_BONUS_GET{"achive_bonus_common"};
inline constexpr Achievement Achievement::FRIEND_BONUS_GET{"achive_bonus_friends"};

inline const std::array<const Achievement*, 6>& Achievement::all() {
    static const std::array<const Achievement*, 6> kinds{&SLOT_PLAY,  &TOURNAMENT_PLAY,  &TOURNAMENT_WIN,
                                                         &WHEEL_PLAY, &COMMON_BONUS_GET, &FRIEND_BONUS_GET};
    return kinds;
}

}  // namespace app

#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace rt {
class Clock;
}

namespace app {

// A social-network profile, the player's own or a friend's.
class SocialUser {
public:
    // updateTime is set to the current time (ms since the epoch) of the clock (none: the
    // system's).
    SocialUser(std::optional<std::string> uid_, std::optional<std::string> firstName_,
               std::optional<std::string> secondName_, std::optional<std::string> photoSmallUrl_,
               std::optional<std::string> photoBigUrl_, bool isDefaultAvatar_ = false,
               const rt::Clock* clock = nullptr);

    std::optional<std::string> uid;
    std::optional<std::string> firstName;
    std::optional<std::string> secondName;
    std::optional<std::string> photoSmallUrl;
    std::optional<std::string> photoBigUrl;
    double updateTime = 0;
    bool isDefaultAvatar = false;

    // The text shortened for display: longer than limit (in UTF-16 units), it keeps its first
    // limit - 3 units and gains "...".
    static std::string getShortName(const std::string& text, uint32_t limit);
    // Whether a profile-picture address may be loaded: not absent, not "false", and not one of
    // the networks' placeholders ("stub_" together with ".gif").
    static bool isURLValid(const std::optional<std::string>& url);
};

}  // namespace app

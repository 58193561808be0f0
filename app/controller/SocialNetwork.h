#pragma once
#include <string>

namespace app {

// One of the three social networks a player can log in with. Compared by identity.
class SocialNetwork {
public:
    static const SocialNetwork OK;
    static const SocialNetwork FB;
    static const SocialNetwork VK;

    SocialNetwork(const SocialNetwork&) = delete;
    SocialNetwork& operator=(const SocialNetwork&) = delete;

    // The network id of a login record's socialId: "cm", "fb" or "vk".
    std::string getId() const { return id_; }

private:
    constexpr explicit SocialNetwork(const char* id) : id_(id) {}
    const char* id_;
};

inline constexpr SocialNetwork SocialNetwork::OK{"cm"};
inline constexpr SocialNetwork SocialNetwork::FB{"fb"};
inline constexpr SocialNetwork SocialNetwork::VK{"vk"};

}  // namespace app

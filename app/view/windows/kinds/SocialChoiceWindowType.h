#pragma once
#include <string>

namespace app {

// Why the social-network choice window is opened: an ordinary login, or a login that the
// friends bonus asked for. The two kinds have no id and are told apart by identity.
class SocialChoiceWindowType {
public:
    static const SocialChoiceWindowType DEFAULT;
    static const SocialChoiceWindowType BONUS_AUTHORIZATION;

    SocialChoiceWindowType(const SocialChoiceWindowType&) = delete;
    SocialChoiceWindowType& operator=(const SocialChoiceWindowType&) = delete;

    constexpr const char* getName() const { return name_; }
    std::string toString() const;

private:
    explicit constexpr SocialChoiceWindowType(const char* name) : name_(name) {}

    const char* name_;
};

inline constexpr SocialChoiceWindowType SocialChoiceWindowType::DEFAULT{"DEFAULT"};
inline constexpr SocialChoiceWindowType SocialChoiceWindowType::BONUS_AUTHORIZATION{"BONUS_AUTHORIZATION"};

}  // namespace app

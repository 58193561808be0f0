/*
 * Defines a closed set of five constants, each pairing a dense id with a name; the private
 * constructor and deleted copies leave no other instance, so callers hold them by reference or
 * pointer.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace app {

// The kind of the busy (synchronization) window. The five kinds are compared by identity;
// their ids index the text set's busy texts.
class SynchronizationWindowType {
public:
    static const SynchronizationWindowType AUTHORIZATION;
    static const SynchronizationWindowType SOCIAL_EXIT;
    static const SynchronizationWindowType SERVER_INIT;
    static const SynchronizationWindowType START_GAME;
    static const SynchronizationWindowType PURCHASE;

    // Sizes the array of values(); raise it with each new kind, as a smaller value fails to
    // compile and a larger one leaves null entries at the end.
    static constexpr int32_t COUNT = 5;

    SynchronizationWindowType(const SynchronizationWindowType&) = delete;
    SynchronizationWindowType& operator=(const SynchronizationWindowType&) = delete;

    constexpr int32_t getId() const { return id_; }
    constexpr const char* getName() const { return name_; }
    std::string toString() const { return name_; }

    static const std::array<const SynchronizationWindowType*, COUNT>& values();

private:
    constexpr SynchronizationWindowType(int32_t id, const char* name) : id_(id), name_(name) {}

    int32_t id_;
    // Points at a string literal, so it stays valid for the whole run.
    const char* name_;
};

inline constexpr SynchronizationWindowType SynchronizationWindowType::AUTHORIZATION{0, "AUTHORIZATION"};
inline constexpr SynchronizationWindowType SynchronizationWindowType::SOCIAL_EXIT{1, "SOCIAL_EXIT"};
inline constexpr SynchronizationWindowType SynchronizationWindowType::SERVER_INIT{2, "SERVER_INIT"};
inline constexpr SynchronizationWindowType SynchronizationWindowType::START_GAME{3, "START_GAME"};
inline constexpr SynchronizationWindowType SynchronizationWindowType::PURCHASE{4, "PURCHASE"};

}  // namespace app

#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace app {

// The kind of the coins-limit info window. The three kinds are compared by identity; their
// ids index the text set's coins-limit titles and texts and end the kind's storage key.
class GameCoinsInfoWindowType {
public:
    static const GameCoinsInfoWindowType DIVIDE_500000;
    static const GameCoinsInfoWindowType DIVIDE_800000;
    static const GameCoinsInfoWindowType DIVIDE_1000;

    static constexpr uint32_t COUNT = 3;

    GameCoinsInfoWindowType(const GameCoinsInfoWindowType&) = delete;
    GameCoinsInfoWindowType& operator=(const GameCoinsInfoWindowType&) = delete;

    constexpr uint32_t getTypeId() const { return id_; }
    constexpr const char* getName() const { return name_; }
    std::string toString() const { return name_; }

    static const std::array<const GameCoinsInfoWindowType*, COUNT>& values();

private:
    constexpr GameCoinsInfoWindowType(uint32_t id, const char* name) : id_(id), name_(name) {}

    uint32_t id_;
    const char* name_;
};

inline constexpr GameCoinsInfoWindowType GameCoinsInfoWindowType::DIVIDE_500000{0, "DIVIDE_500000"};
inline constexpr GameCoinsInfoWindowType GameCoinsInfoWindowType::DIVIDE_800000{1, "DIVIDE_800000"};
inline constexpr GameCoinsInfoWindowType GameCoinsInfoWindowType::DIVIDE_1000{2, "DIVIDE_1000"};

}  // namespace app

#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt {

// Bytes from the operating system's cryptographic random source (for keys and nonces; game
// randomness uses rt::Random).
struct SecureRandom {
    static bool fill(std::span<uint8_t> out);
    static std::optional<std::vector<uint8_t>> bytes(size_t count);
};

}  // namespace rt

#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt {

// AES-256-GCM with a fresh random 12-byte nonce per seal. A sealed block is
// nonce (12 bytes) || ciphertext || tag (16 bytes). The associated data is authenticated, not
// stored: open must be given the same bytes (e.g. the block's name, so blocks cannot be swapped).
struct AesGcm {
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;

    // Fails only for a key of the wrong size or a failing random source.
    static std::optional<std::vector<uint8_t>> seal(std::span<const uint8_t> key, std::span<const uint8_t> plain,
                                                    std::span<const uint8_t> aad = {});
    // Fails for a wrong key size, a block too short, or any change to the block or the data.
    static std::optional<std::vector<uint8_t>> open(std::span<const uint8_t> key, std::span<const uint8_t> sealed,
                                                    std::span<const uint8_t> aad = {});
};

}  // namespace rt

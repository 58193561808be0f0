#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Ed25519 signatures over in-memory data. Keys travel as lower-case hexadecimal text.
struct Ed25519 {
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kSignatureSize = 64;
    using Key = std::array<uint8_t, kKeySize>;
    using Signature = std::array<uint8_t, kSignatureSize>;

    // Exactly 2 * kKeySize hexadecimal digits, or nothing.
    static std::optional<Key> keyFromHex(std::string_view hex);
    // The public half of a private key (its 32-byte seed); nothing when the library refuses it.
    static std::optional<Key> publicKeyOf(const Key& privateKey);
    static std::optional<Signature> sign(const Key& privateKey, std::span<const uint8_t> message);
    static bool verify(const Key& publicKey, std::span<const uint8_t> message, std::span<const uint8_t> signature);
};

}  // namespace rt

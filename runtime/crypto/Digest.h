/*
 * Offers MD5 and SHA-256 over text or byte spans as stateless static functions, together with the
 * hex conversion that their results go through.
 */
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// Message digests as lower-case hexadecimal text.
struct Digest {
    static std::string md5Hex(std::string_view data);
    static std::string md5Hex(std::span<const uint8_t> data);
    static std::string sha256Hex(std::string_view data);
    static std::string sha256Hex(std::span<const uint8_t> data);
    static std::string toHex(std::span<const uint8_t> bytes);
};

}  // namespace rt

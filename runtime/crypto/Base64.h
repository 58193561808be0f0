#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Standard Base64 (RFC 4648 section 4): alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks.
// Decoding is strict: the length must be a multiple of 4, padding only at the end, no other
// characters (no white space), and the unused bits of the last group must be zero.
struct Base64 {
    static std::string encode(std::span<const uint8_t> bytes);
    static std::string encode(std::string_view text);
    static std::optional<std::vector<uint8_t>> decode(std::string_view text);
    // The decoded bytes as text (no check that they are UTF-8).
    static std::optional<std::string> decodeText(std::string_view text);
};

}  // namespace rt

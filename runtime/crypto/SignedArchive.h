#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/crypto/Ed25519.h"

namespace rt {

// A flat archive of named entries followed by an Ed25519 signature over every byte before it:
//   magic "TLVARC1\n", u32 entry count, then per entry u16 name length, name, u32 data length,
//   data (little-endian), then the 64-byte signature. Nothing may follow the signature.
struct SignedArchive {
    static constexpr std::string_view kMagic = "TLVARC1\n";
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxNameLength = 64;

    struct Entry {
        std::string name;
        std::string data;
    };

    struct Result {
        std::vector<Entry> entries;  // empty unless error is empty
        std::string error;
        bool ok() const { return error.empty(); }
        const Entry* find(std::string_view name) const;
    };

    // Names are 1 to kMaxNameLength characters of a-z, 0-9, '.', '_' and '-', not starting with '.'.
    static bool validName(std::string_view name);

    // Nothing when an entry is malformed or the key is refused.
    static std::optional<std::string> pack(const std::vector<Entry>& entries, const Ed25519::Key& privateKey);

    // Checks the size cap first and the signature before reading any entry, so nothing of an
    // unsigned file is ever parsed.
    static Result open(std::span<const uint8_t> bytes, const Ed25519::Key& publicKey, size_t maxSize);
    static Result open(std::string_view bytes, const Ed25519::Key& publicKey, size_t maxSize);
};

}  // namespace rt

#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/value/Value.h"

namespace rt {

// The platform's binary object serialisation: a self-describing encoding of every Value kind,
// typed objects with their alias. Layout: the 4 bytes "TVB1", then one value:
//   tag byte, then  0 null | 1 text: len, UTF-8 | 2 int: 4 bytes | 3 uint: 4 bytes |
//   4 real: 8 bytes IEEE 754 | 5 false | 6 true | 7 byte block: len, bytes |
//   8 list: count, values | 9 map: count, (key text: len, UTF-8; value)... |
//   10 typed object: alias (len, UTF-8), count, (key, value)...
// Lengths and counts are unsigned LEB128 (at most 5 bytes, below 2^32); numbers big-endian.
// Shared containers are written once per occurrence (sharing is not kept across a round trip).
//
// Decoding never trusts the input: every length is checked against the bytes that remain,
// nesting is limited to Value::kMaxDepth, duplicate keys and trailing bytes are faults.
class BinaryCodec {
public:
    // Fails only for a cyclic or too deeply nested value.
    static std::optional<std::vector<uint8_t>> encode(const Value& value);
    static std::optional<Value> decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // For damaged files: when the top-level value is a map whose encoding breaks off or is
    // damaged part way, the entries that decoded completely before the fault. Returns nullopt
    // when not even the map's header can be read. `complete` tells whether the whole input
    // decoded cleanly.
    static std::optional<Value> salvageMap(std::span<const uint8_t> bytes, bool* complete = nullptr);
};

}  // namespace rt

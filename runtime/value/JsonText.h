#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Value;

// JSON text straight into and out of Value, without an intermediate tree.
//
// Reading is strict RFC 8259 (a leading UTF-8 byte order mark is skipped): texts must be valid
// UTF-8, escapes complete (surrogates in pairs), numbers finite (1e999 is an error; a number too
// small for a real reads as zero). Integers read as int when they fit int32, else uint when they
// fit uint32, else Number, and integral reals ("5.0", "1e3") like the integer they spell, except
// -0.0. A duplicate key keeps its last value. Nesting deeper than Value::kMaxDepth is an error.
// Failures never throw: they answer nullopt and, when asked, a reason with its line and column.
namespace json {

std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

struct ParseError {
    enum class Kind { None, Syntax, TooDeep, OutOfRange };
    Kind kind = Kind::None;
    size_t line = 0, column = 0;  // where reading stopped, from 1
    std::string message;          // never quotes the text
};
// How numbers read. IntegralAsInteger is the rule above. AsWritten keeps what the text spells,
// for formats whose fields are either whole or real: an integer without fraction or exponent
// reads as int or uint when it fits 32 bits, any other number ("5.0", "1e3", "-0", integers
// beyond 32 bits) as Number.
enum class Numbers { IntegralAsInteger, AsWritten };

// As above with the fault's kind and place, and a nesting bound of its own (at most
// Value::kMaxDepth, which writing and copying rely on).
std::optional<Value> parse(std::string_view text, ParseError& error, int maxDepth,
                           Numbers numbers = Numbers::IntegralAsInteger);

// Compact text; fails (nullopt) only for a cyclic or too deeply nested value.
std::optional<std::string> write(const Value& value);

// Appends `text` as a JSON string: quoted, escaped, invalid UTF-8 replaced by U+FFFD.
void appendQuoted(std::string& out, std::string_view text);
// Appends a real as JSON: non-finite as null, integral values below 2^53 without a fraction.
void appendNumber(std::string& out, double d);

}  // namespace json
}  // namespace rt

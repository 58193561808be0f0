#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Percent-encoding of form fields (application/x-www-form-urlencoded, as browsers send forms).
// Kept as they are: A-Z a-z 0-9 and the four characters * - . _ ; a blank becomes "+"; every
// other byte (UTF-8 bytes of non-ASCII letters included) becomes "%" and two upper-case hex digits.
struct FormEncoding {
    static std::string encode(std::string_view text);
    // name=value pairs joined by "&", in the order given.
    static std::string encodePair(std::string_view name, std::string_view value);
    // "+" reads as a blank and "%XX" as its byte; a "%" without two hex digits fails.
    static std::optional<std::string> decode(std::string_view text);
};

}  // namespace rt

#pragma once
#include <cstddef>
#include <string_view>

namespace rt {

struct Utf16 {
    // Code units that the UTF-8 text takes in UTF-16: 1 per character of the basic plane,
    // 2 per character above it. A byte that does not start a valid UTF-8 sequence (stray
    // continuation, overlong form, surrogate, beyond U+10FFFF, cut short) counts as 1 unit,
    // as the replacement character a decoder puts in its place, and reading goes on after it.
    static size_t length(std::string_view utf8);
};

}  // namespace rt

#pragma once
#include <string>
#include <string_view>

namespace rt {

// The text with ASCII capitals in lower case; every other byte (UTF-8 ones too) stays, whatever
// the locale.
inline std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace rt

#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/value/Value.h"

namespace rt {

// Small pieces shared by the desktop sides of the social networks' SDKs.
struct SandboxWire {
    // An address's scheme: the text before the first ":" when it is a valid scheme (a letter,
    // then letters, digits, "+", "-", "."); "" otherwise. Compared as written.
    static std::string schemeOf(std::string_view url);
    // The name=value pairs of an address's query and fragment (fragment last, so it wins),
    // percent-decoded; a pair that does not decode is left out.
    static std::map<std::string, std::string> paramsOf(std::string_view url);
    // 32 hex digits from the system's random source; "" when it has none.
    static std::string nonce();
    // The texts of a parameter map, numbers and flags written as JSON writes them; other members
    // are left out.
    static std::vector<std::pair<std::string, std::string>> textFields(const Value& params);
    // name=value pairs joined by "&", percent-encoded.
    static std::string query(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace rt

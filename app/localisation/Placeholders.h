#pragma once
#include <string>
#include <string_view>

namespace app {

// Replaces the first occurrence of a placeholder ("%n", "%market", ...) and only that one;
// a text without it comes back unchanged.
std::string replaceFirst(std::string text, std::string_view placeholder, std::string_view value);

}  // namespace app

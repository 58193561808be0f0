/*
 * Puts a value in place of one placeholder, working on its own copy of the text.
 */
#include "app/localisation/Placeholders.h"

namespace app {

std::string replaceFirst(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder would match at position 0 and put the value in front.
    if (placeholder.empty()) return text;
    const auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace app

#pragma once
#include <string>
#include <string_view>

namespace app {

// Literal text search of the lobby's lists (friends' names). Nothing in a search text has a
// special meaning: every character stands for itself, so any text a player types is safe.
struct TextMatch {
    // Lower case of Latin and Cyrillic letters; invalid UTF-8 bytes stand for themselves.
    static std::u32string lowerCase(std::string_view utf8);

    // Whether text holds the words of query (split at every single blank, so two blanks in a
    // row give an empty word), in the typed order or in the reverse order, each word after the
    // one before with a run of characters other than the double quote between them. Case never
    // matters. A query of blanks only matches every text.
    static bool wordsInEitherOrder(std::string_view text, std::string_view query);
};

}  // namespace app

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One line of the math protocol: a four-character command, then (after one blank) the
// argument text. Commands are case-sensitive.
struct MathLine {
    std::string command;
    std::string text;

    // command = the first four characters; text = everything from the sixth character on.
    static MathLine cut(std::string_view line);

    // A whole number from a text: blanks around the digits are ignored, an optional minus
    // sign is read; an empty text, one that is not a number or one of more than 15 digits
    // counts as 0.
    static int64_t toWhole(std::string_view text);
    // The argument text split at single blanks (empty fields kept).
    static std::vector<std::string> fields(std::string_view text);
    // A word that may go into a wire line as one argument: not empty, no blank, no control
    // character (C0, DEL, C1), valid UTF-8.
    static bool isWireWord(std::string_view text);
    // Decimal digits with an optional leading minus, at most 18 digits.
    static bool isDecimalInteger(std::string_view text);
    // Length in characters (UTF-8 code points).
    static size_t characterCount(std::string_view text);
};

}  // namespace app

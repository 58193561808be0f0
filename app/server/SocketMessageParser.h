#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/domain/AddCoinsData.h"
#include "app/domain/LimitCoinsData.h"
#include "app/domain/WinSpin.h"

namespace app {

// Reading the app socket's server messages. One arrival of data may hold several messages,
// each ended by "\n"; text after the last line end (or an arrival without one) is a message of
// its own. Messages are typed by their first character; fields are separated by "|". A field
// that is not a number gives 0 where a number is wanted.
class SocketMessageParser {
public:
    struct Message {
        std::string text;   // without its line end
        std::string kind;   // the first character (a whole UTF-8 sequence), "" for an empty message
        size_t length = 0;  // in UTF-16 units, the line end included
    };

    static std::vector<Message> split(std::string_view arrival);
    // The acknowledgement line (without "\n"): "p", the kind and the length; none for "P", an
    // empty message, or a kind that is a blank or a control character.
    static std::optional<std::string> acknowledgement(const Message& message);

    static std::vector<std::string> fields(std::string_view body);
    // The leading integer of a text (blanks, a sign and digits), as a platform's parseInt reads
    // it; none when there is none.
    static std::optional<int64_t> leadingInteger(std::string_view text);
    // 0 for none; negatives give 0 and values above the range its top.
    static uint32_t unsignedNumber(std::string_view text);
    static int32_t signedNumber(std::string_view text);
    // A decimal real (leading part, as parseFloat reads it); 0 for none.
    static double realNumber(std::string_view text);

    // "AO": the client id.
    static int32_t clientId(std::string_view body);
    // "C": balance | credit in the game [| bonus flag [| offer flag]].
    static AddCoinsData coins(std::string_view body, bool isQuickAdd);
    // "F": delta | credit in the game.
    static LimitCoinsData limit(std::string_view body);
    // "W": win | bet | main win | bonus win | super-bonus win | risk | free spins.
    static WinSpin winSpin(std::string_view body);
    // "R": true exactly for "T".
    static bool session(std::string_view body) { return body == "T"; }
    // "H": id | value | name, repeated; none when the field count is not a multiple of 3.
    static std::optional<std::vector<std::array<std::string, 3>>> achievements(std::string_view body);
};

}  // namespace app

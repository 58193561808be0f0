#pragma once
#include <string_view>

#include "runtime/value/Value.h"

namespace app {

// Reads an application-server reply text. Text before the first "{" is dropped (some servers
// put a byte-order mark or a notice in front); the rest must be JSON. A reply counts only when
// its member "complete" is present and true-like (neither false, 0, empty nor null).
class ServerReplyDecoder {
public:
    struct Result {
        bool parsed = false;    // the text (from its first "{") was JSON
        rt::Value reply;        // the reply when it counts, else null
        rt::Value parsedValue;  // whatever the text parsed to, null when it did not
    };

    static Result decode(std::string_view text);
    // The server's notion of a set flag: false, 0, NaN, "" and null are unset; other texts,
    // numbers and containers are set.
    static bool isTrue(const rt::Value& value);
};

}  // namespace app

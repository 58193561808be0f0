// libFuzzer target: the arguments of a "BONS" reply to TZ's bonus game. Whatever the text, the
// reader either refuses it with one of the two error texts, keeping nothing, or keeps lives 1 to
// 3 and at least as many spins, each a symbol with ring cells and at most three matching reels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/slots/machines/tz/myBonusGameTZ.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using app::myBonusGameTZ;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const myBonusGameTZ::Reply r = myBonusGameTZ::readReply(text);
    if (!r.error.empty()) {
        if (r.error != myBonusGameTZ::TEXT_ARGUMENTS && r.error != myBonusGameTZ::TEXT_RESPONSE) std::abort();
        if (!r.spins.empty() || r.lives != 0) std::abort();
        return 0;
    }
    if (r.lives < 1 || r.lives > 3 || r.spins.size() < r.lives) std::abort();
    for (const auto& s : r.spins) {
        if (myBonusGameTZ::cellsOf(s.symbol).empty()) std::abort();
        if (s.symbol > 0 && s.count > 3) std::abort();
        if (s.prize < 0 || s.prize > 999999999) std::abort();
    }
    return 0;
}

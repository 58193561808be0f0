/*
 * Counts UTF-16 units by decoding one UTF-8 sequence at a time, without building any output. The
 * lead byte sets the number of continuation bytes, the first bits of the code point and the
 * smallest value allowed for that length. When a check fails, one byte is consumed, so the rest of
 * a broken sequence is examined again.
 */
#include "runtime/crypto/Utf16.h"

#include <cstdint>

namespace rt {

size_t Utf16::length(std::string_view s) {
    size_t units = 0;
    size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<uint8_t>(s[i]);
        size_t need = 0;
        uint32_t cp = 0, min = 0;
        if (b0 < 0x80) {
            ++units;
            ++i;
            continue;
        } else if ((b0 & 0xe0) == 0xc0) {
            need = 1;
            cp = b0 & 0x1fu;
            min = 0x80;
        } else if ((b0 & 0xf0) == 0xe0) {
            need = 2;
            cp = b0 & 0x0fu;
            min = 0x800;
        } else if ((b0 & 0xf8) == 0xf0) {
            need = 3;
            cp = b0 & 0x07u;
            min = 0x10000;
        } else {
            ++units;
            ++i;
            continue;
        }
        bool ok = i + need < s.size();
        if (ok) {
            for (size_t k = 1; k <= need; ++k) {
                auto b = static_cast<uint8_t>(s[i + k]);
                if ((b & 0xc0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (b & 0x3fu);
            }
        }
        // C0 80 decodes to 0, below the minimum 0x80, so its two bytes count as one unit each.
        if (ok && (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
        if (!ok) {
            ++units;
            ++i;
            continue;
        }
        units += cp >= 0x10000 ? 2 : 1;
        i += need + 1;
    }
    return units;
}

}  // namespace rt

/*
 * Takes math protocol lines apart and checks the words and numbers in them. cut parts the command
 * from its argument, fields splits that argument, and the number and word checks judge single
 * fields. The functions keep no state, and malformed input gives 0 or false, not an exception.
 */
#include "app/slots/frame/MathLine.h"

namespace app {

// "GETW 120" gives "GETW" and "120". The fifth character is skipped unread, and a line of five
// characters or fewer has an empty text.
MathLine MathLine::cut(std::string_view line) {
    MathLine m;
    m.command = std::string(line.substr(0, 4));
    if (line.size() > 5) m.text = std::string(line.substr(5));
    return m;
}

int64_t MathLine::toWhole(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    bool negative = false;
    if (b < e && (text[b] == '-' || text[b] == '+')) {
        negative = text[b] == '-';
        ++b;
    }
    // The limit counts the digits after the sign, leading zeros included; it keeps n below 10^15,
    // so the loop cannot overflow. A lone sign ends here as 0.
    if (b == e || e - b > 15) return 0;
    int64_t n = 0;
    for (size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
}

// The result has at least one field: an empty text gives one empty field, and two blanks in a row
// give an empty field between them.
std::vector<std::string> MathLine::fields(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        out.emplace_back(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return out;
}

bool MathLine::isWireWord(std::string_view text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b <= 0x20 || b == 0x7F) return false;
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07u;
        } else {
            return false;
        }
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // The smallest code point each length may carry, indexed by that length: the bytes C0 AF
        // decode to 0x2F, below 0x80, and are refused as an overlong form.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // C1 controls and the blanks beyond ASCII: no-break space, the Unicode spaces, line
        // and paragraph separators, the ideographic space.
        if (cp <= 0x9F || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
            cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF) {
            return false;
        }
        i += len;
    }
    return true;
}

bool MathLine::isDecimalInteger(std::string_view text) {
    // Only one minus is taken off, so "-" and "--5" both fail.
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    if (text.empty() || text.size() > 18) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

size_t MathLine::characterCount(std::string_view text) {
    size_t n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace app

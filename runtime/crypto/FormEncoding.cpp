/*
 * Encodes form fields byte by byte and decodes them again. Encoding accepts any input, while
 * decoding gives up at the first broken escape and returns nothing of what it had read.
 */
#include "runtime/crypto/FormEncoding.h"

namespace rt {
namespace {

bool kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormEncoding::encode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // A negative char would give a negative index after the shift. As an unsigned value, 0xC3
        // splits into 12 and 3 and becomes "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (kept(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    return out;
}

std::string FormEncoding::encodePair(std::string_view name, std::string_view value) {
    // Both sides are encoded first, so a "=" or "&" inside them becomes "%3D" or "%26" and cannot
    // pass for a separator.
    return encode(name) + "=" + encode(value);
}

std::optional<std::string> FormEncoding::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" fails here, "%41" passes and gives "A".
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace rt

/*
 * Converts between form-encoded text and a map of fields. decodeForm() cuts the body at "&" and
 * "=" first and decodes the pieces with percentDecode() afterwards, so an escaped separator inside
 * a value stays data. encodeForm() goes the other way through percentEncode(), in the map's name
 * order.
 */
#include "devserver/FormCodec.h"

namespace devserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must be there: for "%4" the size is 2 and 0 + 2 >= 2 ends the decoding.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, the code of "/".
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, since a negative char would shift to a negative index into digits. Byte 0xE9
        // gives 14 and 9, so "%E9".
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                           u == '_' || u == '.' || u == '~';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 0x0F]);
        }
    }
    return out;
}

std::optional<FormFields> decodeForm(std::string_view body) {
    FormFields fields;
    size_t pos = 0;
    // The last pair sets pos to size + 1, which ends the loop. An empty body makes one pass over
    // an empty pair and yields no fields.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        const std::string_view pair = body.substr(pos, amp - pos);
        if (!pair.empty()) {
            // The first "=" splits, so "a=b=c" gives "a" the value "b=c"; a pair without one is a
            // name with an empty value.
            const size_t eq = pair.find('=');
            auto name = percentDecode(pair.substr(0, eq));
            auto value = eq == std::string_view::npos ? std::optional<std::string>(std::string())
                                                      : percentDecode(pair.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            fields[*name] = std::move(*value);
        }
        pos = amp + 1;
    }
    return fields;
}

std::string encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += percentEncode(name);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

}  // namespace devserver

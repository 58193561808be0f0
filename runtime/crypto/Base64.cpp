/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into a 24-bit group and cuts
 * it into four 6-bit indexes into the alphabet; decoding reverses this with a lookup table built
 * from the same alphabet at compile time. Both decoders share one template that appends to a
 * vector or a string, and they turn its false result into an empty optional, so a partly filled
 * buffer never reaches the caller.
 */
#include "runtime/crypto/Base64.h"

#include <array>

namespace rt {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value starts as -1, so once the 64 alphabet characters have their index, a negative
// entry alone marks a foreign character.
constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> t{};
    for (auto& e : t) e = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kTable = makeTable();

template <class Out>
bool decodeInto(std::string_view text, Out& out) {
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            if (c == '=') {
                if (!last || j < 2) return false;
                v[j] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;  // data after padding
            v[j] = kTable[static_cast<uint8_t>(c)];
            if (v[j] < 0) return false;
        }
        uint32_t group = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                         (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        // With two pads only the top 8 bits carry data. "QQ==" gives the group 0x410000 and the
        // single byte 0x41, while "QR==" gives 0x411000 and is refused, so no two texts decode to
        // the same bytes.
        if (pad == 2 && (group & 0xffff) != 0) return false;
        if (pad == 1 && (group & 0xff) != 0) return false;
        out.push_back(static_cast<typename Out::value_type>(group >> 16));
        if (pad < 2) out.push_back(static_cast<typename Out::value_type>((group >> 8) & 0xff));
        if (pad < 1) out.push_back(static_cast<typename Out::value_type>(group & 0xff));
    }
    return true;
}

}  // namespace

std::string Base64::encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t g =
            (static_cast<uint32_t>(bytes[i]) << 16) | (static_cast<uint32_t>(bytes[i + 1]) << 8) | bytes[i + 2];
        out.push_back(kAlphabet[(g >> 18) & 63]);
        out.push_back(kAlphabet[(g >> 12) & 63]);
        out.push_back(kAlphabet[(g >> 6) & 63]);
        out.push_back(kAlphabet[g & 63]);
    }
    size_t rest = bytes.size() - i;
    // One leftover byte gives two characters and "==", two give three characters and "=". The bits
    // without input stay zero, as the decoder demands.
    if (rest > 0) {
        uint32_t g = static_cast<uint32_t>(bytes[i]) << 16;
        if (rest == 2) g |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(g >> 18) & 63]);
        out.push_back(kAlphabet[(g >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(g >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64::encode(std::string_view text) {
    return encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> Base64::decode(std::string_view text) {
    std::vector<uint8_t> out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

std::optional<std::string> Base64::decodeText(std::string_view text) {
    std::string out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

}  // namespace rt

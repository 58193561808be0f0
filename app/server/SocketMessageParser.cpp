/*
 * Cuts received text into messages, builds the line that acknowledges one, and reads message
 * bodies into plain values. split() passes each piece to messageOf(), which records the kind and
 * length that acknowledgement() later needs. The typed readers, such as coins() and winSpin(), go
 * through fields() and then the number readers. Nothing here keeps state between calls, so the
 * functions can be used in any order. Numbers that are malformed or out of range become 0 or the
 * nearest limit rather than an error.
 */
#include "app/server/SocketMessageParser.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "runtime/crypto/Utf16.h"

namespace app {

namespace {

// Judged by the lead byte alone. Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 give
// 1, so a broken byte becomes a one-byte kind that acknowledgement() refuses.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimStart(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

SocketMessageParser::Message messageOf(std::string_view piece) {
    SocketMessageParser::Message m;
    // Measured before the line end is stripped, because the acknowledgement reports the full
    // length: "Ab\r\n" counts 4 although its text is "Ab".
    m.length = rt::Utf16::length(piece);
    std::string_view text = piece;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    m.text = std::string(text);
    if (!text.empty()) {
        size_t len = sequenceLength(static_cast<unsigned char>(text.front()));
        // A sequence cut off by the end of the text falls back to its first byte, which keeps the
        // kind inside the text.
        if (len > text.size()) len = 1;
        m.kind = std::string(text.substr(0, len));
    }
    return m;
}

}  // namespace

std::vector<SocketMessageParser::Message> SocketMessageParser::split(std::string_view arrival) {
    std::vector<Message> out;
    while (!arrival.empty()) {
        const size_t end = arrival.find('\n');
        // The line end goes with its message: "A\nB" gives "A\n" and then "B". At least one byte
        // is taken per round, so the loop ends, and a final "\n" adds no empty message.
        const size_t take = end == std::string_view::npos ? arrival.size() : end + 1;
        out.push_back(messageOf(arrival.substr(0, take)));
        arrival.remove_prefix(take);
    }
    return out;
}

std::optional<std::string> SocketMessageParser::acknowledgement(const Message& message) {
    const std::string& kind = message.kind;
    if (kind.empty() || kind == "P") return std::nullopt;
    const auto lead = static_cast<unsigned char>(kind.front());
    // The kind goes into a line of our own: no blank, no control character, no broken sequence.
    if (lead <= 0x20 || lead == 0x7F) return std::nullopt;
    if (lead >= 0x80) {
        bool continuation = kind.size() >= 2;
        for (size_t i = 1; i < kind.size(); ++i) {
            if ((static_cast<unsigned char>(kind[i]) & 0xC0) != 0x80) continuation = false;
        }
        // A four-byte sequence is a surrogate pair in UTF-16, hence two units; shorter ones are a
        // single unit. A kind whose count differs is refused.
        const size_t units = kind.size() == 4 ? 2 : 1;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. For a lone C2, kind[1] is the string's
        // terminating zero, so the access is valid.
        const bool c1Control = lead == 0xC2 && static_cast<unsigned char>(kind[1]) < 0xA0;
        if (!continuation || c1Control || rt::Utf16::length(kind) != units) return std::nullopt;
    }
    // "C5|0\n" has five units and is answered with "pC5".
    return "p" + kind + std::to_string(message.length);
}

std::vector<std::string> SocketMessageParser::fields(std::string_view body) {
    std::vector<std::string> parts;
    // Yields one field more than there are bars, so an empty body still gives one empty field.
    // coins() and limit() rely on this when they read f[0] without a size check.
    while (true) {
        const size_t bar = body.find('|');
        parts.emplace_back(body.substr(0, bar));
        if (bar == std::string_view::npos) break;
        body.remove_prefix(bar + 1);
    }
    return parts;
}

std::optional<int64_t> SocketMessageParser::leadingInteger(std::string_view text) {
    text = trimStart(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Saturates well beyond every range the messages use.
    constexpr int64_t kCap = int64_t{1} << 40;
    int64_t v = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        // Below the cap, one more digit brings the value to about 1.1e13 at most, far from
        // overflowing int64_t. Further digits are skipped without being added.
        if (v < kCap) v = v * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    if (v > kCap) v = kCap;
    return negative ? -v : v;
}

uint32_t SocketMessageParser::unsignedNumber(std::string_view text) {
    const int64_t v = leadingInteger(text).value_or(0);
    if (v <= 0) return 0;
    // "4294967296" gives 4294967295 here, while "-5" has already become 0.
    if (v > int64_t{std::numeric_limits<uint32_t>::max()}) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(v);
}

int32_t SocketMessageParser::signedNumber(std::string_view text) {
    const int64_t v = leadingInteger(text).value_or(0);
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

double SocketMessageParser::realNumber(std::string_view text) {
    text = trimStart(text);
    // Only the characters of a decimal real; strtod must not see hex, "inf" or "nan".
    size_t n = 0;
    if (n < text.size() && (text[n] == '-' || text[n] == '+')) ++n;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    size_t digits = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n, ++digits;
    if (n < text.size() && text[n] == '.') {
        ++n;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n, ++digits;
    }
    if (digits == 0) return 0;
    if (n < text.size() && (text[n] == 'e' || text[n] == 'E')) {
        size_t e = n + 1;
        if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
        // The exponent is taken only if a digit follows: "2e+" is read as 2 and "2e3" as 2000.
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
            n = e;
        }
    }
    // strtod needs a terminated string, which a string_view does not promise; the copy also ends
    // the text where the scan stopped.
    const std::string number(text.substr(0, n));
    const double d = std::strtod(number.c_str(), nullptr);
    // An overflowing number such as "1e999" becomes infinity in strtod and is turned into 0.
    return std::isfinite(d) ? d : 0;
}

int32_t SocketMessageParser::clientId(std::string_view body) { return signedNumber(body); }

AddCoinsData SocketMessageParser::coins(std::string_view body, bool isQuickAdd) {
    const auto f = fields(body);
    AddCoinsData d;
    d.couinsInBalance = unsignedNumber(f[0]);
    // Later fields may be absent: "100|20" gives 100 and 20 with both flags false. A flag is set
    // by exactly "T".
    d.couinsInGame = f.size() > 1 ? unsignedNumber(f[1]) : 0;
    d.isBonus = f.size() > 2 && f[2] == "T";
    d.isOffer = f.size() > 3 && f[3] == "T";
    d.isQuickAdd = isQuickAdd;
    return d;
}

LimitCoinsData SocketMessageParser::limit(std::string_view body) {
    const auto f = fields(body);
    LimitCoinsData d;
    d.delta = signedNumber(f[0]);
    d.gameCredit = f.size() > 1 ? unsignedNumber(f[1]) : 0;
    return d;
}

WinSpin SocketMessageParser::winSpin(std::string_view body) {
    const auto f = fields(body);
    // A missing field reads as empty text, which the number readers turn into 0.
    auto at = [&](size_t i) { return i < f.size() ? std::string_view(f[i]) : std::string_view(); };
    WinSpin w;
    w.win = unsignedNumber(at(0));
    w.bet = unsignedNumber(at(1));
    w.mainWin = unsignedNumber(at(2));
    w.bonusWin = unsignedNumber(at(3));
    w.superBonusWin = unsignedNumber(at(4));
    // Without a sixth field, risk keeps the value a new WinSpin starts with.
    if (f.size() > 5) w.risk = realNumber(f[5]);
    w.freeSpinsCount = unsignedNumber(at(6));
    return w;
}

std::optional<std::vector<std::array<std::string, 3>>> SocketMessageParser::achievements(std::string_view body) {
    const auto f = fields(body);
    // An empty body counts as one field, so it gives none rather than an empty list.
    if (f.size() % 3 != 0) return std::nullopt;
    std::vector<std::array<std::string, 3>> out;
    for (size_t i = 0; i + 2 < f.size(); i += 3) out.push_back({f[i], f[i + 1], f[i + 2]});
    return out;
}

}  // namespace app

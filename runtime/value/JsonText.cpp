/*
 * Reads JSON text directly into Value by recursive descent and writes Value back as compact text.
 * Reading moves one cursor over the caller's bytes; parseValue picks a routine from the first
 * byte, and lists and objects call it again one level deeper. The first failure records a reason
 * and a place, every caller then returns false, and line and column are worked out only at the
 * end. Writing recurses over the value and appends to a single string, which is dropped if the
 * value nests too deeply. Both directions classify string bytes through the same table.
 */
#include "runtime/value/JsonText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <tuple>
#include <vector>

#include "runtime/core/Utf8.h"
#include "runtime/value/Value.h"

namespace rt::json {
namespace {

// What a byte means inside a string: plain, the closing quote, an escape, a control character
// (never allowed raw) or the start of a multi-byte sequence.
enum : uint8_t { kPlain = 0, kQuote, kEscape, kControl, kHigh };

// Lookup table built at compile time, so that the reader and the writer sort a byte with a single
// load. The quote and the backslash are set after the loop because the loop has already marked
// them plain. 0x7F counts as plain: JSON only bars control characters below 0x20.
struct StringClasses {
    uint8_t of[256];
    constexpr StringClasses() : of{} {
        for (int c = 0; c < 256; ++c) {
            of[c] = c < 0x20 ? kControl : c >= 0x80 ? kHigh : kPlain;
        }
        of[static_cast<int>('"')] = kQuote;
        of[static_cast<int>('\\')] = kEscape;
    }
};
constexpr StringClasses kClasses;

// Length of the valid UTF-8 sequence at p (lead byte >= 0x80), or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned c = p[0];
    const size_t left = static_cast<size_t>(end - p);
    // Tests the index against the bytes left before it reads, so a sequence cut off by the end of
    // the text yields 0 and nothing past the end is touched.
    auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return i < left && p[i] >= lo && p[i] <= hi; };
    // Lead bytes C0 and C1 are left out because they could only spell ASCII in two bytes. They
    // reach the final return 0, as do stray continuation bytes (80 to BF) and F5 to FF.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // Only the second byte needs a narrower range. After E0 it starts at A0, since E0 9F would
        // encode something that fits two bytes; after ED it stops at 9F, since ED A0 would begin
        // the surrogates at U+D800.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 90 is where U+10000 begins, and F4 8F is the last pair before U+110000.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

// Bytes of the longest prefix of a valid sequence at p (at least 1): the part one U+FFFD stands
// for when the sequence is broken.
size_t brokenPrefixLength(const unsigned char* p, const unsigned char* end) {
    const unsigned c = p[0];
    // Stays 0 for a byte that cannot lead a sequence, so the loop below does not run and the
    // answer is 1.
    size_t need = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) need = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    }
    // Counts the lead byte, so the result is at least 1 and the caller always moves on. For E2 82
    // 41 the loop accepts 82 and stops at 41: the answer is 2, and the 'A' is left to be read as
    // itself.
    size_t n = 1;
    while (n <= need && p + n < end && p[n] >= lo && p[n] <= hi) {
        // The narrowed range holds for the second byte alone; later bytes take the full
        // continuation range.
        ++n;
        lo = 0x80;
        hi = 0xBF;
    }
    return n;
}

// Value of a hex digit in either case, or -1 for any other byte, which hex4 turns into a failure.
int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// An integral real that a 32-bit kind holds reads as that kind; -0 stays a real.
Value fromReal(double d) {
    // The size test comes before the cast to int64, which would be undefined for a huge real. Thus
    // 1e3 becomes int 1000 and 3e9 becomes uint, while -3e9 passes the test but comes back from
    // fromInteger as a real, since no 32-bit kind holds it.
    if (std::trunc(d) == d && std::fabs(d) <= 4294967295.0 && !(d == 0.0 && std::signbit(d))) {
        return Value::fromInteger(static_cast<int64_t>(d));
    }
    return Value(d);
}

// Reader for one text and one run: the cursor, the failure record and the item stack are not reset
// afterwards. It points into the caller's text without copying it, so the text must outlive the
// reader. Each parse routine returns true with p_ just past what it read, or false after fail()
// has recorded why.
class JsonReader {
public:
    JsonReader(std::string_view text, int maxDepth, Numbers numbers)
        : begin_(reinterpret_cast<const unsigned char*>(text.data())),
          p_(begin_),
          end_(begin_ + text.size()),
          maxDepth_(maxDepth),
          asWritten_(numbers == Numbers::AsWritten) {}

    std::optional<Value> run(ParseError& error) {
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;
        Value out;
        skipSpace();
        if (parseValue(out, 0)) {
            skipSpace();
            // A value is accepted only when nothing but white space follows it, so "1 2" fails at
            // the 2.
            if (p_ == end_) return out;
            fail("unexpected text after the value");
        }
        // Each path to this point has gone through fail(), so reason_ and failAt_ are set, as
        // describe needs.
        describe(error);
        return std::nullopt;
    }

private:
    // Keeps the first reason only, because that one lies closest to the fault. Returns false so
    // that a caller can report and leave in one statement. Callers that want a better place move
    // p_ before the call.
    bool fail(const char* reason) {
        if (reason_ == nullptr) {
            reason_ = reason;
            failAt_ = p_ < end_ ? p_ : end_;
        }
        return false;
    }

    void describe(ParseError& error) const {
        error.line = 1;
        error.column = 1;
        // Rescans from the start, a cost paid only on failure, which spares the parse loops any
        // line counting. Columns count bytes, so a two-byte character advances the column by two.
        for (const unsigned char* q = begin_; q < failAt_; ++q) {
            if (*q == '\n') {
                ++error.line;
                error.column = 1;
            } else {
                ++error.column;
            }
        }
        error.kind = tooDeep_      ? ParseError::Kind::TooDeep
                     : outOfRange_ ? ParseError::Kind::OutOfRange
                                   : ParseError::Kind::Syntax;
        // The depth message names the limit in place of a position; line and column are still
        // filled in above.
        if (tooDeep_) {
            error.message = "JSON nested too deeply (more than " + std::to_string(maxDepth_) + " levels)";
        } else {
            error.message = "not valid JSON (at line " + std::to_string(error.line) + ", column " +
                            std::to_string(error.column) + ": " + reason_ + ")";
        }
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Starts comparing at index 1 because parseValue has already matched the first letter. It does
    // not look past the word: in "truex" the x is left for the caller, which finds it where a
    // comma, a bracket or the end should be.
    bool literal(const char* word, size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) return fail("unknown literal");
        for (size_t i = 1; i < n; ++i) {
            if (p_[i] != static_cast<unsigned char>(word[i])) return fail("unknown literal");
        }
        p_ += n;
        return true;
    }

    // depth is the number of containers already open around this value. With a limit of 2, [[1]]
    // passes and [[[1]]] fails, while a scalar costs no level. On false, out may hold a half-built
    // value, so callers must drop it.
    bool parseValue(Value& out, int depth) {
        if (p_ == end_) return fail("unexpected end of text");
        switch (*p_) {
            case '{': return parseObject(out, depth + 1);
            case '[': return parseArray(out, depth + 1);
            case '"': {
                std::string s;
                if (!parseString(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            // The value is set before the word is checked; if literal fails, the whole parse is
            // given up and the value with it.
            case 't': out = Value(true); return literal("true", 4);
            case 'f': out = Value(false); return literal("false", 5);
            case 'n': out = Value(); return literal("null", 4);
            // Anything that starts no other kind lands here, so a stray character is reported by
            // parseNumber as "unexpected character".
            default: return parseNumber(out);
        }
    }

    // Called before a container's contents are read, so it bounds the recursion of the parser
    // itself as well as the depth of the result.
    bool enter(int depth) {
        if (depth <= maxDepth_) return true;
        tooDeep_ = true;
        return fail("nested too deeply");
    }

    bool parseArray(Value& out, int depth) {
        if (!enter(depth)) return false;
        ++p_;
        skipSpace();
        // The empty list has to be handled before the loop, which insists on a value. For the same
        // reason "[1,]" fails: after the comma the loop asks for a value and meets the bracket.
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = Value::makeList();
            return true;
        }
        // Items gather on one stack shared by every level, so a list is allocated once, at its
        // final size.
        const size_t base = stack_.size();
        while (true) {
            skipSpace();
            Value item;
            if (!parseValue(item, depth)) return false;
            stack_.push_back(std::move(item));
            skipSpace();
            if (p_ == end_) return fail("unexpected end of text in a list");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return fail("expected ',' or ']'");
            ++p_;
            break;
        }
        // Taken only now because nested lists push onto the same vector and may reallocate it,
        // which would invalidate an earlier iterator. In [1,[2,3]] the inner list starts at base
        // 1, takes 2 and 3 and leaves the 1; the outer list then pushes the finished inner list
        // beside it.
        const auto first = stack_.begin() + static_cast<std::ptrdiff_t>(base);
        out = Value::makeList(Value::List(std::make_move_iterator(first), std::make_move_iterator(stack_.end())));
        // Removes the moved-from slots, so the top of the stack again belongs to the enclosing
        // list.
        stack_.erase(first, stack_.end());
        return true;
    }

    bool parseObject(Value& out, int depth) {
        if (!enter(depth)) return false;
        ++p_;
        out = Value::makeMap();
        // Refers to the map that out holds. It stays valid through the loop because out is not
        // assigned again while the members are read.
        Value::Map& map = *out.map();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        while (true) {
            skipSpace();
            // Also rejects a trailing comma: in {"a":1,} the loop comes back here and finds the
            // brace.
            if (p_ == end_ || *p_ != '"') return fail("expected a key");
            std::string key;
            if (!parseString(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            skipSpace();
            // Keys that arrive in order append at the end with one comparison; the value is read
            // into its place, so the last of duplicate keys wins.
            const auto at = map.emplace_hint(map.end(), std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                             std::forward_as_tuple());
            // Every successful branch of parseValue assigns the whole value, so a repeated key
            // keeps nothing of its earlier one: {"a":[1],"a":2} ends with a as 2.
            if (!parseValue(at->second, depth)) return false;
            skipSpace();
            if (p_ == end_) return fail("unexpected end of text in an object");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return fail("expected ',' or '}'");
            ++p_;
            return true;
        }
    }

    // Past the bytes that stand for themselves, eight at a time while no quote, backslash,
    // control or non-ASCII byte is among them (each test below is exact for "some lane is").
    void skipPlain() {
        constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        const unsigned char* p = p_;  // a local, so that the loops keep it in a register
        const unsigned char* const end = end_;
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            // XOR turns a lane that equals the wanted byte into zero, and the subtraction below
            // then sets that lane's high bit. The first term flags bytes under 0x20 in the same
            // way, and the plain w flags bytes from 0x80 up.
            const uint64_t quote = w ^ (ones * 0x22), backslash = w ^ (ones * 0x5C);
            const uint64_t special =
                ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | w;
            // Only the top bit of each lane counts. For the bytes abc"defg on a little-endian
            // machine the lowest flagged bit is 31, and 31 / 8 = 3 is the index of the quote. On
            // other byte orders p stays put and the byte loop below finds the place.
            if (const uint64_t found = special & highs; found != 0) {
                // The lowest flagged lane is exact (borrows only run upward from it).
                if constexpr (std::endian::native == std::endian::little) p += std::countr_zero(found) / 8;
                break;
            }
            p += 8;
        }
        while (p < end && kClasses.of[*p] == kPlain) ++p;
        // The cursor now rests at the end of the text or on a byte that parseString must handle
        // itself.
        p_ = p;
    }

    // p_ at the opening quote.
    bool parseString(std::string& out) {
        ++p_;
        // Start of the bytes not yet copied. Valid multi-byte sequences stay in the run, so a
        // string without escapes is copied in one append at its closing quote.
        const unsigned char* run = p_;
        while (true) {
            skipPlain();
            if (p_ == end_) return fail("unterminated string");
            switch (kClasses.of[*p_]) {
                case kQuote:
                    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p_ - run));
                    ++p_;
                    return true;
                case kHigh: {
                    const size_t n = utf8Length(p_, end_);
                    // p_ still points at the lead byte here, so the error names where the bad
                    // sequence starts.
                    if (n == 0) return fail("invalid UTF-8 in a string");
                    p_ += n;
                    break;
                }
                case kControl: return fail("control character in a string");
                case kEscape: {
                    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p_ - run));
                    if (!parseEscape(out)) return false;
                    // parseEscape has appended the decoded character and moved past the escape;
                    // restarting the run keeps the raw escape out of the result.
                    run = p_;
                    break;
                }
                default: break;
            }
        }
    }

    // Reads four hex digits, the first being the most significant: 00e9 gives 0xE9. The cursor
    // moves only after all four are valid, so a failure is placed at the first of them.
    bool hex4(uint32_t& value) {
        if (end_ - p_ < 4) return fail("incomplete \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p_[i]);
            if (d < 0) return fail("invalid \\u escape");
            value = (value << 4) | static_cast<uint32_t>(d);
        }
        p_ += 4;
        return true;
    }

    // p_ at the backslash.
    bool parseEscape(std::string& out) {
        ++p_;
        if (p_ == end_) return fail("unterminated string");
        const unsigned char c = *p_++;
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            // Steps back so that the error points at the unknown letter and not after it.
            default: --p_; return fail("invalid escape");
        }
        uint32_t cp = 0;
        if (!hex4(cp)) return false;
        // A low half can only follow a high one, and the branch below consumes that pair together,
        // so one met here stands alone.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("unpaired low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("unpaired high surrogate");
            p_ += 2;
            uint32_t low = 0;
            if (!hex4(low)) return false;
            // This check also keeps the subtraction of 0xDC00 below from wrapping around.
            if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired high surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, cp);
        return true;
    }

    // Checks the JSON grammar by hand and gathers the integer part on the way, so whole numbers
    // that fit need no floating-point conversion. Only reals and oversized integers go on to
    // from_chars, over the span already checked. The caller guarantees at least one byte at p_.
    bool parseNumber(Value& out) {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail(negative ? "expected a digit" : "unexpected character");
        const unsigned char* digits = p_;
        uint64_t magnitude = 0;
        bool overflow = false;
        // A leading zero ends the integer part, so "012" leaves 12 unread and the caller rejects
        // it.
        if (*p_ == '0') {
            ++p_;
        } else {
            const unsigned char* p = p_;
            const unsigned char* const end = end_;
            // Nineteen digits always fit 64 bits; only longer numbers need the check.
            const unsigned char* const safe = end - p > 19 ? p + 19 : end;
            while (p < safe && isDigit(*p)) magnitude = magnitude * 10 + static_cast<uint64_t>(*p++ - '0');
            // Tests before multiplying, so the product cannot wrap. For 18446744073709551615 the
            // first nineteen digits equal the limit for a last digit of 5 and it fits; with a last
            // digit of 6 the limit is one lower and overflow is set. The remaining digits are
            // still consumed.
            while (p < end && isDigit(*p)) {
                const auto d = static_cast<uint64_t>(*p - '0');
                if (magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10) overflow = true;
                else magnitude = magnitude * 10 + d;
                ++p;
            }
            p_ = p;
        }
        // End of the integer digits, which magnitudeIsLarge needs to find the fraction and the
        // exponent.
        const unsigned char* intEnd = p_;
        bool real = false;
        if (p_ < end_ && *p_ == '.') {
            real = true;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit after '.'");
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            real = true;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit in the exponent");
            while (p_ < end_ && isDigit(*p_)) ++p_;
        }
        if (!real && !overflow) {
            if (!negative) {
                if (!asWritten_ || magnitude <= std::numeric_limits<uint32_t>::max()) {
                    out = Value::fromInteger(magnitude);
                    return true;
                }
            } else if (asWritten_ ? magnitude != 0 && magnitude <= uint64_t{1} << 31
                                  : magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                // The magnitude is at most 2^63 - 1 here, so the cast and the negation cannot
                // overflow. With AsWritten the limit is 2^31, which admits -2147483648. "-0" gives
                // int 0 under IntegralAsInteger; AsWritten skips this branch for it, and it
                // becomes the real -0.0.
                out = Value::fromInteger(-static_cast<int64_t>(magnitude));
                return true;
            }
            // Else a real: an integer that no 64-bit kind holds, or that the kinds asked for do not.
        }
        double d = 0;
        const auto* first = reinterpret_cast<const char*>(start);
        const auto* last = reinterpret_cast<const char*>(p_);
        // from_chars ignores the locale, so the decimal point is a dot everywhere, and it accepts
        // the leading minus.
        const auto result = std::from_chars(first, last, d);
        // This code covers both too large and too small and leaves d unchanged, so the text has to
        // tell which it was: 1e999 fails and 1e-999 becomes zero.
        if (result.ec == std::errc::result_out_of_range) {
            if (magnitudeIsLarge(digits, intEnd)) {
                // Moves back so that the error points at the first character of the number, its
                // sign included.
                p_ = start;
                outOfRange_ = true;
                return fail("number out of range");
            }
            // Keeps the sign of a number that vanished, so -1e-999 reads as -0.0.
            d = negative ? -0.0 : 0.0;
        } else if (result.ec != std::errc() || result.ptr != last || !std::isfinite(d)) {
            p_ = start;
            outOfRange_ = true;
            return fail("number out of range");
        }
        out = asWritten_ ? Value(d) : fromReal(d);
        return true;
    }

    // Whether an out-of-range number is too large (rather than too small): its decimal exponent,
    // counted from its first significant digit, is positive.
    bool magnitudeIsLarge(const unsigned char* digits, const unsigned char* intEnd) const {
        const unsigned char* q = digits;
        int64_t position = 0;  // power of ten of the first significant digit
        while (q < intEnd && *q == '0') ++q;
        if (q < intEnd) {
            // In 1200 three digits follow the first significant one, so the position is 3.
            position = intEnd - q - 1;
        } else {
            q = intEnd;
            if (q < p_ && *q == '.') {
                ++q;
                int64_t zeros = 0;
                while (q < p_ && *q == '0') {
                    ++zeros;
                    ++q;
                }
                // In 0.001 two zeros come before the first significant digit, which gives -3, its
                // power of ten.
                position = -(zeros + 1);
            }
        }
        const unsigned char* e = intEnd;
        while (e < p_ && *e != 'e' && *e != 'E') ++e;
        int64_t exponent = 0;
        if (e < p_) {
            ++e;
            const bool negativeExponent = *e == '-';
            // The grammar check has made sure that a digit follows the sign, so e stays inside the
            // number.
            if (*e == '+' || *e == '-') ++e;
            for (; e < p_; ++e) {
                // Stops growing once it reaches a thousand million, which keeps a very long
                // exponent within int64; its sign and rough size are all that matter.
                if (exponent < 1000000000) exponent = exponent * 10 + (*e - '0');
            }
            if (negativeExponent) exponent = -exponent;
        }
        // The sign is enough here: a number already known to be out of range has a power of ten
        // far from zero on one side or the other.
        return position + exponent > 0;
    }

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    // Null until the first failure; then a string literal, so nothing has to be freed.
    const char* reason_ = nullptr;
    const unsigned char* failAt_ = nullptr;
    int maxDepth_;
    bool asWritten_;
    bool tooDeep_ = false;
    bool outOfRange_ = false;
    // Items of all lists still open, the outermost first; each level owns the part from its own
    // base upwards.
    std::vector<Value> stack_;
};

template <class T>
void appendInteger(std::string& out, T v) {
    // The longest 64-bit integer takes 20 characters, so to_chars always has room and its error
    // code is not looked at.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

bool writeValue(const Value& v, std::string& out, int depth);

// Writes the entries in the map's own order. Typed objects come through here with their fields
// only, so their alias does not reach the text and they read back as plain maps.
bool writeMembers(const Value::Map& map, std::string& out, int depth) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : map) {
        if (!first) out += ',';
        first = false;
        appendQuoted(out, key);
        out += ':';
        if (!writeValue(item, out, depth + 1)) return false;
    }
    out += '}';
    return true;
}

bool writeValue(const Value& v, std::string& out, int depth) {
    // Also what ends a cyclic value: each trip round the cycle goes deeper until this stops it.
    // The top value has depth 0, so whatever the reader accepts can be written again.
    if (depth > Value::kMaxDepth) return false;
    switch (v.kind()) {
        case ValueKind::Null: out += "null"; return true;
        case ValueKind::String: appendQuoted(out, *v.stringPtr()); return true;
        case ValueKind::Int: appendInteger(out, v.asInt()); return true;
        case ValueKind::UInt: appendInteger(out, v.asUInt()); return true;
        case ValueKind::Number: appendNumber(out, v.asNumber()); return true;
        case ValueKind::Boolean: out += v.asBool() ? "true" : "false"; return true;
        // JSON has no byte type, so the bytes 0 and 255 become [0,255], which reads back as a list
        // of ints and not as a byte block.
        case ValueKind::Bytes: {
            out += '[';
            bool first = true;
            for (uint8_t b : *v.bytes()) {
                if (!first) out += ',';
                first = false;
                appendInteger(out, static_cast<unsigned>(b));
            }
            out += ']';
            return true;
        }
        case ValueKind::List: {
            out += '[';
            bool first = true;
            for (const auto& item : *v.list()) {
                if (!first) out += ',';
                first = false;
                if (!writeValue(item, out, depth + 1)) return false;
            }
            out += ']';
            return true;
        }
        case ValueKind::Map:
        case ValueKind::Typed: return writeMembers(*v.map(), out, depth);
    }
    return false;
}

}  // namespace

std::optional<Value> parse(std::string_view text, ParseError& error, int maxDepth, Numbers numbers) {
    // Clears what an earlier call left in it, so Kind::None after the call means success.
    error = ParseError{};
    return JsonReader(text, std::min(maxDepth, Value::kMaxDepth), numbers).run(error);
}

std::optional<Value> parse(std::string_view text, std::string* error) {
    ParseError e;
    auto value = JsonReader(text, Value::kMaxDepth, Numbers::IntegralAsInteger).run(e);
    // On success the caller's string is left as it was.
    if (!value && error != nullptr) *error = std::move(e.message);
    return value;
}

std::optional<std::string> write(const Value& value) {
    std::string out;
    // The text may have been written part way at this point; it is discarded and not handed out.
    if (!writeValue(value, out, 0)) return std::nullopt;
    return out;
}

void appendQuoted(std::string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    out += '"';
    // Start of the input not yet copied. flush copies from here up to p, so run has to be moved
    // past any byte that was replaced, or that byte would appear twice.
    const unsigned char* run = p;
    auto flush = [&] { out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run)); };
    while (p < end) {
        const uint8_t cls = kClasses.of[*p];
        if (cls == kPlain) {
            ++p;
            continue;
        }
        if (cls == kHigh) {
            if (const size_t n = utf8Length(p, end)) {
                p += n;
                continue;
            }
            flush();
            out += "\xEF\xBF\xBD";
            // Skips the whole broken piece at once, so E2 82 followed by 'A' gives one U+FFFD and
            // then the A.
            p += brokenPrefixLength(p, end);
            run = p;
            continue;
        }
        flush();
        switch (*p) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static const char kHex[] = "0123456789abcdef";
                const char esc[] = {'\\', 'u', '0', '0', kHex[*p >> 4], kHex[*p & 0xF]};
                out.append(esc, sizeof esc);
            }
        }
        ++p;
        run = p;
    }
    flush();
    out += '"';
}

void appendNumber(std::string& out, double d) {
    // JSON has no spelling for NaN or the infinities, so such a number comes back as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Below 2^53 the cast to int64 is exact. Negative zero is kept out because the cast would lose
    // its sign.
    if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0 && !(d == 0.0 && std::signbit(d))) {
        // Integral reals are written without a fraction, as script engines write them.
        appendInteger(out, static_cast<int64_t>(d));
        return;
    }
    // Positive zero was written above, so only -0.0 gets here; the fraction makes it read back as
    // a real with its sign.
    if (d == 0.0) {
        out += "-0.0";
        return;
    }
    // Shortest round-trip digits, laid out as fixed point for decimal exponents -4 to 15 and
    // as d.ddde+XX beyond.
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    std::string_view s(sci, static_cast<size_t>(r.ptr - sci));
    if (s.front() == '-') {
        out += '-';
        s.remove_prefix(1);
    }
    const size_t e = s.find('e');
    std::string digits;
    digits += s[0];
    // Drops the decimal point: 1.2345e+03 gives the digits 12345. With a single digit, as in
    // 5e-07, the e sits at index 1 and there is no point to skip.
    if (e > 1) digits.append(s.substr(2, e - 2));
    int exponent = 0;
    // from_chars does not accept a plus sign, so that one is stepped over while a minus is passed
    // along.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // the decimal point sits after n digits
    if (k <= n && n <= 15) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        // 1234.5 has the digits 12345 and exponent 3, so n is 4 and the point goes after 1234.
        out.append(digits, 0, static_cast<size_t>(n));
        out += '.';
        out.append(digits, static_cast<size_t>(n));
    } else if (-4 < n && n <= 0) {
        // 0.00012 has the digits 12 and exponent -4, so n is -3 and three zeros go between the
        // point and the digits.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        const int x = n - 1;
        out += x < 0 ? '-' : '+';
        const int ax = x < 0 ? -x : x;
        // The exponent gets at least two digits: 1.5e-07, but 1e+100.
        if (ax < 10) out += '0';
        appendInteger(out, ax);
    }
}

}  // namespace rt::json

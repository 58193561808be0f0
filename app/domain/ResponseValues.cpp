/*
 * Converts loosely typed reply values into fixed C++ types without failing. Whole numbers go
 * through readWholeNumber, which accepts numbers, booleans and numeric text; toInt and toUInt then
 * replace an unreadable value by 0 and saturate to their range. Text input is read by parseReal,
 * which insists on the whole string, and numbers become text through numberText. Callers that must
 * tell a missing value from 0 or "" use readWholeNumber, isPresent or toOptionalText.
 */
#include "app/domain/ResponseValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace app {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal real from the whole of a text; none when something else is in it.
std::optional<double> parseReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        // from_chars does not accept a leading plus, so it is removed by hand; "+-5" is refused,
        // as it would otherwise read as -5.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double out = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
    // "1e3" gives 1000, while "12abc" stops early and "1e999" is out of range, so both give none.
    // from_chars also reads "inf" and "nan", which the last test turns away.
    if (ec != std::errc() || ptr != end || !std::isfinite(out)) return std::nullopt;
    return out;
}

std::optional<int64_t> wholeOfReal(double real) {
    if (!std::isfinite(real)) return std::nullopt;
    // Casting a double beyond the int64 range is undefined. This limit lies just below that
    // range's end of about 9.22e18, so larger values stop here. Fractions are cut toward zero:
    // -2.7 gives -2.
    constexpr double kLimit = 9.0e18;
    if (real >= kLimit) return static_cast<int64_t>(kLimit);
    if (real <= -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(std::trunc(real));
}

template <class T>
T saturate(int64_t n) {
    // Out-of-range numbers stick to the nearest end instead of wrapping: 3000000000 becomes
    // 2147483647 as int32_t, and -5 becomes 0 as uint32_t.
    if (n < static_cast<int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (n > static_cast<int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(n);
}

}  // namespace

const rt::Value& ResponseValues::path(const rt::Value& root, std::string_view dotted) {
    const rt::Value* at = &root;
    while (true) {
        const auto dot = dotted.find('.');
        // Without a further dot the substring is the whole rest, so the last name is looked up
        // before the loop returns. "notify.tournament_next" takes two rounds. The result is a
        // reference, so the root must outlive its use.
        at = &at->get(dotted.substr(0, dot));
        if (dot == std::string_view::npos) return *at;
        dotted.remove_prefix(dot + 1);
    }
}

std::optional<int64_t> ResponseValues::readWholeNumber(const rt::Value& value) {
    switch (value.kind()) {
        case rt::ValueKind::Int: return value.asInt();
        case rt::ValueKind::UInt: return static_cast<int64_t>(value.asUInt());
        case rt::ValueKind::Number: return wholeOfReal(value.asNumber());
        case rt::ValueKind::Boolean: return value.asBool() ? 1 : 0;
        case rt::ValueKind::String: {
            const auto real = parseReal(*value.stringPtr());
            return real ? wholeOfReal(*real) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

int32_t ResponseValues::toInt(const rt::Value& value) { return saturate<int32_t>(readWholeNumber(value).value_or(0)); }

std::vector<int32_t> ResponseValues::toIntList(const rt::Value& list) {
    std::vector<int32_t> out;
    if (const auto* items = list.list()) {
        out.reserve(items->size());
        // An unreadable element becomes 0 rather than being dropped, so the positions match the
        // reply's list.
        for (const auto& item : *items) out.push_back(toInt(item));
    }
    return out;
}

uint32_t ResponseValues::toUInt(const rt::Value& value) {
    return saturate<uint32_t>(readWholeNumber(value).value_or(0));
}

double ResponseValues::toNumber(const rt::Value& value) {
    if (value.isNumeric()) {
        const double d = value.asNumber();
        return std::isfinite(d) ? d : 0.0;
    }
    if (value.isString()) return parseReal(*value.stringPtr()).value_or(0.0);
    return 0.0;
}

bool ResponseValues::toBool(const rt::Value& value) {
    switch (value.kind()) {
        case rt::ValueKind::Boolean: return value.asBool();
        case rt::ValueKind::Int:
        case rt::ValueKind::UInt:
        case rt::ValueKind::Number: {
            const double d = value.asNumber();
            // NaN compares unequal to 0, so it needs its own test to count as false.
            return d != 0.0 && !std::isnan(d);
        }
        // Only the length matters: "0" and "false" are both true.
        case rt::ValueKind::String: return !value.stringPtr()->empty();
        case rt::ValueKind::Null: return false;
        default: return true;
    }
}

std::string ResponseValues::toText(const rt::Value& value) {
    switch (value.kind()) {
        case rt::ValueKind::String: return *value.stringPtr();
        case rt::ValueKind::Int: return std::to_string(value.asInt());
        case rt::ValueKind::UInt: return std::to_string(value.asUInt());
        case rt::ValueKind::Number: return numberText(value.asNumber());
        case rt::ValueKind::Boolean: return value.asBool() ? "true" : "false";
        default: return "";
    }
}

std::optional<std::string> ResponseValues::toOptionalText(const rt::Value& value) {
    if (!isPresent(value)) return std::nullopt;
    return toText(value);
}

std::string ResponseValues::numberText(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0.0) return "0";  // also -0
    // Fixed notation of a double can run past 300 characters, both for the largest values and for
    // the tiniest fractions; the buffer holds either.
    char buf[400];
    // Without a precision the shortest digits that read back to the same value are written, so an
    // id sent as 42.0 becomes "42", and large numbers get no exponent.
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

}  // namespace app

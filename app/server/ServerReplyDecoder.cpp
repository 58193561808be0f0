/*
 * Parses a reply text and judges whether it counts as a completed reply. The parsed value and the
 * accepted reply are kept apart, so a caller can still inspect a reply that was not accepted.
 */
#include "app/server/ServerReplyDecoder.h"

#include <cmath>

namespace app {

bool ServerReplyDecoder::isTrue(const rt::Value& value) {
    switch (value.kind()) {
        case rt::ValueKind::Null: return false;
        case rt::ValueKind::Boolean: return value.asBool();
        case rt::ValueKind::Int:
        case rt::ValueKind::UInt:
        case rt::ValueKind::Number: {
            const double d = value.asNumber(std::nan(""));
            return !std::isnan(d) && d != 0.0;
        }
        case rt::ValueKind::String: return !value.stringPtr()->empty();
        default: return true;
    }
}

ServerReplyDecoder::Result ServerReplyDecoder::decode(std::string_view text) {
    const size_t brace = text.find('{');
    // Without a brace the text is parsed whole: "12" sets parsed and parsedValue, but reply stays
    // null.
    if (brace != std::string_view::npos && brace > 0) text.remove_prefix(brace);
    Result result;
    auto value = rt::Value::fromJsonText(text);
    if (!value) return result;
    result.parsed = true;
    result.parsedValue = *value;
    if (value->isMap() && isTrue(value->get("complete"))) result.reply = std::move(*value);
    return result;
}

}  // namespace app

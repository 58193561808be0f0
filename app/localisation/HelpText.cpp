/*
 * Turns the server's loosely typed tip into a HelpText, then works out the argument of its action
 * and checks its network list. parseResponse looks up the members, and textOf and wholeOf convert
 * them from whatever type arrived, so an unusable type gives a default and not an error. The
 * action steers the rest: getValue picks the address or the slot by it, and isValidate reads the
 * network list only for a social-connect tip.
 */
#include "app/localisation/HelpText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace app {

namespace {

const rt::Value* member(const rt::Value& object, const char* key) {
    const rt::Value& v = object.get(key);
    return v.isNull() ? nullptr : &v;
}

// Decimal notation without an exponent, in the shortest form that reads back as the same number:
// 2.5 gives "2.5", 12.0 gives "12". The zero test also catches -0.0, which would print as "-0".
std::string realText(double d) {
    if (!std::isfinite(d) || d == 0.0) return "0";
    // Room for both extremes in fixed form: 309 digits for the largest double, about 340
    // characters for the tiniest.
    char buf[400];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, ptr) : "0";
}

std::string textOf(const rt::Value* value) {
    if (value == nullptr) return "";
    if (const std::string* s = value->stringPtr()) return *s;
    // Integers are taken before the general number case, so large ids keep all their digits and
    // are not rounded by double.
    if (value->isInt()) return std::to_string(value->asInt());
    if (value->isUInt()) return std::to_string(value->asUInt());
    if (value->isNumber()) return realText(value->asNumber());
    if (value->isBool()) return value->asBool() ? "true" : "false";
    return "";
}

int32_t clampToInt(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    // The limits are tested before the cast because casting a double outside the int32_t range is
    // undefined. 3e9 becomes 2147483647; -2.9 becomes -2.
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}

// A whole number from a number or a decimal text, the fraction cut off; 0 otherwise.
int32_t wholeOf(const rt::Value* value) {
    if (value == nullptr) return 0;
    if (value->isInt() || value->isUInt()) return value->asIntClamped();
    if (value->isNumber()) return clampToInt(value->asNumber());
    if (value->isBool()) return value->asBool() ? 1 : 0;
    if (const std::string* s = value->stringPtr()) {
        std::string_view text = *s;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        // from_chars accepts neither leading blanks nor a plus sign, so both are removed first: "
        // +12.7 " gives 12.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double d = 0;
        const auto* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, d, std::chars_format::general);
        // The whole text must be consumed, so "12abc" gives 0 and not 12.
        if (text.empty() || ec != std::errc() || ptr != end) return 0;
        return clampToInt(d);
    }
    return 0;
}

}  // namespace

HelpText::HelpText(std::string id, std::string text, std::string buttonText, std::optional<LinkAction> action,
                   std::string url, int32_t slotId, rt::Value socialIds)
    : id_(std::move(id)),
      text_(std::move(text)),
      buttonText_(std::move(buttonText)),
      action_(std::move(action)),
      url_(std::move(url)),
      slotId_(slotId),
      socialIds_(std::move(socialIds)) {}

HelpText HelpText::parseResponse(const rt::Value& message) {
    if (!message.isMap()) return HelpText();
    std::optional<LinkAction> action;
    if (const auto* a = member(message, "action")) action = LinkAction(textOf(a));
    rt::Value socialIds = message.get("social_id");
    return HelpText(textOf(member(message, "id")), textOf(member(message, "text")), textOf(member(message, "button")),
                    std::move(action), textOf(member(message, "link")), wholeOf(member(message, "slot_id")),
                    std::move(socialIds));
}

std::string HelpText::getValue() const {
    if (!action_) return "";
    if (action_->getId() == LinkAction::FOLLOW_LINK) return url_;
    if (action_->getId() == LinkAction::SLOT) return std::to_string(slotId_);
    return "";
}

bool HelpText::isValidate() const {
    if (!action_ || action_->getId() != LinkAction::SOCIAL_CONNECT) return true;
    const rt::Value::List* ids = socialIds_.list();
    if (ids == nullptr || ids->empty()) return true;
    // One known name is enough: a list of "xx" and "vk" passes, a list of "xx" alone does not.
    // Entries that are not strings are passed over.
    for (const auto& id : *ids) {
        if (const std::string* s = id.stringPtr(); s != nullptr && (*s == "cm" || *s == "vk" || *s == "fb")) {
            return true;
        }
    }
    return false;
}

}  // namespace app

#include "app/localisation/HelpText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace app {

namespace {

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string realText(double d) {
    if (!std::isfinite(d) || d == 0.0) return "0";
    char buf[400];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, ptr) : "0";
}

std::string textOf(const nlohmann::json* value) {
    if (value == nullptr) return "";
    if (value->is_string()) return value->get_ref<const std::string&>();
    if (value->is_number_unsigned()) return std::to_string(value->get<uint64_t>());
    if (value->is_number_integer()) return std::to_string(value->get<int64_t>());
    if (value->is_number_float()) return realText(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
    return "";
}

int32_t clampToInt(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}

// A whole number from a number or a decimal text, the fraction cut off; 0 otherwise.
int32_t wholeOf(const nlohmann::json* value) {
    if (value == nullptr) return 0;
    if (value->is_number_unsigned()) {
        const auto u = value->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                               : static_cast<int32_t>(u);
    }
    if (value->is_number_integer()) {
        const auto i = value->get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        if (i > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(i);
    }
    if (value->is_number_float()) return clampToInt(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) {
        std::string_view text = value->get_ref<const std::string&>();
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double d = 0;
        const auto* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, d, std::chars_format::general);
        if (text.empty() || ec != std::errc() || ptr != end) return 0;
        return clampToInt(d);
    }
    return 0;
}

}  // namespace

HelpText::HelpText(std::string id, std::string text, std::string buttonText, std::optional<LinkAction> action,
                   std::string url, int32_t slotId, std::optional<nlohmann::json> socialIds)
    : id_(std::move(id)),
      text_(std::move(text)),
      buttonText_(std::move(buttonText)),
      action_(std::move(action)),
      url_(std::move(url)),
      slotId_(slotId),
      socialIds_(std::move(socialIds)) {}

HelpText HelpText::parseResponse(const nlohmann::json& message) {
    if (!message.is_object()) return HelpText();
    std::optional<LinkAction> action;
    if (const auto* a = member(message, "action")) action = LinkAction(textOf(a));
    std::optional<nlohmann::json> socialIds;
    if (const auto* s = member(message, "social_id")) socialIds = *s;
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
    if (!socialIds_ || !socialIds_->is_array() || socialIds_->empty()) return true;
    for (const auto& id : *socialIds_) {
        if (id.is_string()) {
            const auto& s = id.get_ref<const std::string&>();
            if (s == "cm" || s == "vk" || s == "fb") return true;
        }
    }
    return false;
}

}  // namespace app

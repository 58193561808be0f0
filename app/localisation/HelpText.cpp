#include "app/localisation/HelpText.h"

#include <utility>

namespace app {

HelpText::HelpText(std::string id, std::string text, std::string buttonText, std::optional<LinkAction> action,
                   std::string url, int32_t slotId, std::optional<nlohmann::json> socialIds)
    : id_(std::move(id)),
      text_(std::move(text)),
      buttonText_(std::move(buttonText)),
      action_(std::move(action)),
      url_(std::move(url)),
      slotId_(slotId),
      socialIds_(std::move(socialIds)) {}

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

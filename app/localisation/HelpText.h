#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/localisation/LinkAction.h"
#include "runtime/value/Value.h"

namespace app {

// A menu tip: its id (named by analytics), text, button label and the action behind the
// button, with the action's address, slot and network list where it has them. Never changed
// after creation.
class HelpText {
public:
    HelpText(std::string id = "", std::string text = "", std::string buttonText = "",
             std::optional<LinkAction> action = std::nullopt, std::string url = "", int32_t slotId = 0,
             rt::Value socialIds = {});

    // The server's tip from the init reply's "main_menu.message" object. A member that is
    // absent or null leaves its field at the default; a number given for a text becomes its
    // decimal text. Anything but an object gives the empty tip.
    static HelpText parseResponse(const rt::Value& message);

    const std::string& getId() const { return id_; }
    const std::string& getText() const { return text_; }
    const std::string& getButtonText() const { return buttonText_; }
    const std::optional<LinkAction>& getAction() const { return action_; }
    const std::string& getUrl() const { return url_; }
    int32_t getSlotId() const { return slotId_; }
    // Null when the tip names none.
    const rt::Value& getSocialIds() const { return socialIds_; }

    // The argument of the action: the address for "follow_link", the slot id as decimal text
    // for "slot", "" otherwise.
    std::string getValue() const;
    // False only for a social-connect tip whose non-empty network list names none of the
    // known networks ("cm", "vk", "fb").
    bool isValidate() const;

private:
    std::string id_;
    std::string text_;
    std::string buttonText_;
    std::optional<LinkAction> action_;
    std::string url_;
    int32_t slotId_;
    rt::Value socialIds_;
};

}  // namespace app

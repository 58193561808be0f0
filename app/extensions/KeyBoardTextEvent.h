#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// The soft keyboard's text changed; the event carries the new text.
class KeyBoardTextEvent : public rt::Event {
public:
    static constexpr const char* CHANGE_TEXT = "CHANGE_TEXT";

    KeyBoardTextEvent(std::string eventType, std::string text)
        : rt::Event(std::move(eventType)), text_(std::move(text)) {}

    const std::string& getText() const { return text_; }

private:
    std::string text_;
};

}  // namespace app

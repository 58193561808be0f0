#pragma once
#include <functional>
#include <string>

namespace app {

// The debug console on screen: a full-screen text field with Copy, Clear and Close buttons,
// drawn by the display layer. Only Log drives it.
class ILogConsole {
public:
    virtual ~ILogConsole() = default;

    // Puts the console on screen (topmost) with this text, scrolled to the end; nothing when
    // it is on screen already.
    virtual void show(const std::string& text) = 0;
    // Adds to or replaces the field's text and scrolls to the end.
    virtual void appendText(const std::string& text) = 0;
    virtual void setText(const std::string& text) = 0;
    // Takes the console off screen and empties its field.
    virtual void hide() = 0;
    virtual bool isOnScreen() const = 0;
    // What a tap on each of the three buttons calls.
    virtual void setButtonHandlers(std::function<void()> onCopy, std::function<void()> onClear,
                                   std::function<void()> onClose) = 0;
};

}  // namespace app

/*
 * Turns the menu's message into a tip with a countdown. A missing message gives none silently,
 * while one that is not an object also leaves a warning in the trace. Construction and later
 * updates both go through setTimeLeft, which keeps the seconds from going negative.
 */
#include "app/domain/MenuMessage.h"

#include <utility>

#include "app/domain/ResponseValues.h"
#include "runtime/core/Trace.h"

namespace app {

MenuMessage::MenuMessage(HelpText tip, int32_t secondsLeft) : mTip(std::move(tip)) { setTimeLeft(secondsLeft); }

std::optional<MenuMessage> MenuMessage::createFromResponse(const rt::Value& mainMenu) {
    const rt::Value& message = mainMenu.get("message");
    if (!ResponseValues::isPresent(message)) return std::nullopt;
    if (!message.isMap()) {
        rt::traceWarning("records", "menu message is not an object; none shown");
        return std::nullopt;
    }
    return MenuMessage(HelpText::parseResponse(message), ResponseValues::toInt(message.get("time_left")));
}

void MenuMessage::setTimeLeft(int32_t seconds) { mTimeLeft = seconds > 0 ? seconds : 0; }

}  // namespace app

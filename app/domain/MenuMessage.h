#pragma once
#include <cstdint>
#include <optional>

#include "app/localisation/HelpText.h"
#include "runtime/value/Value.h"

namespace app {

// The server's menu message: a tip that the menu shows instead of the built-in ones while its
// seconds last.
class MenuMessage {
public:
    MenuMessage(HelpText tip, int32_t secondsLeft);

    // The message of an init reply's "main_menu" object: none unless it holds a "message"
    // object; the message's "time_left" gives the seconds (missing: 0).
    static std::optional<MenuMessage> createFromResponse(const rt::Value& mainMenu);

    const HelpText& getText() const { return mTip; }
    int32_t getTimeLeft() const { return mTimeLeft; }
    // Never below 0.
    void setTimeLeft(int32_t seconds);

private:
    HelpText mTip;
    int32_t mTimeLeft = 0;
};

}  // namespace app

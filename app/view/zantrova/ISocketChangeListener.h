#pragma once
#include <string>

#include "app/view/zantrova/SlotState.h"

namespace app {

// The lobby's observer of every text that passes the math socket (the lobby controller). The
// socket relies on no effect of these calls.
class ISocketChangeListener {
public:
    virtual ~ISocketChangeListener() = default;
    // A non-empty text about to be written: one line with its "\n", keep-alive lines included.
    virtual void parseSocketDataOut(const std::string& text) = 0;
    // A non-empty text as read: possibly several lines, the last possibly unfinished.
    virtual void parseSocketDataIn(const std::string& text) = 0;
    // A new connection is up: an unfinished line of the old one never ends.
    virtual void onSocketConnect() {}
    // The slot state last read from the socket's text; MAIN_GAME until the first change.
    virtual const SlotState& getLastGameState() const = 0;
};

}  // namespace app

#pragma once
#include <string>

#include "app/slots/frame/ISlotScreen.h"

namespace app {

// The main reel game as its shell drives it.
class IMainGame : public ISlotScreen {
public:
    // Ends the display of won lines.
    virtual void resetLines() = 0;
    // All reels back to their rest layout.
    virtual void resetRails() = 0;
    // The still window of a "GTRE" reply.
    virtual void setRails(const std::string& text) = 0;
    // A "ROTA" reply: the reels spin to its strips.
    virtual void startRails(const std::string& text) = 0;
    // The server refused a request for the credit limit.
    virtual void creditLimit() = 0;
    virtual void setRailsMotionBlur(bool on) = 0;
};

}  // namespace app

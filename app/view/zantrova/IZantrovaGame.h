#pragma once
#include <map>
#include <memory>
#include <string>

#include "runtime/clip/Clip.h"

namespace app {

class QuibloButtons;
class CryptOpen;

// The start parameters of a machine: text keys to text values, in no fixed order.
using GameParams = std::map<std::string, std::string>;

// The hosting contract: what every machine clip that the slot host shows offers, built in or
// loaded. The host puts the clip into its button screen, lets the panel wrap the buttons, and
// then calls setButtons, setCrypt and init, once each and in that order. The machine raises
// "lowCreditEvent", "spinBeginEvent" and "creditAddedEvent" on itself, plays sounds on request
// (the panel's click), offers its screen area as the child "blue_screen" (or derives from
// GameLoader), and tears itself down when it is taken off the display.
//
// The classic display list raises no removal notice of its own, so whoever takes the clip off
// delivers it: removedFromDisplay() right after the clip has left its parent. The clip object
// itself is destroyed later, never during one of its own calls.
class IZantrovaGame : public rt::Clip {
public:
    static constexpr const char* LOW_CREDIT_EVENT = "lowCreditEvent";
    static constexpr const char* SPIN_BEGIN_EVENT = "spinBeginEvent";
    static constexpr const char* CREDIT_ADDED_EVENT = "creditAddedEvent";

    using rt::Clip::Clip;

    // The panel; the machine drives its buttons only through it.
    virtual void setButtons(QuibloButtons* panel) = 0;
    // The socket holder; the machine takes its socket from getCrypt().
    virtual void setCrypt(CryptOpen* holder) = 0;
    // Starts the machine. Null: the parameters the machine's module was loaded with.
    virtual void init(const GameParams* params) = 0;
    // Nothing while the panel's SOUND toggle is on.
    virtual void playSound(const std::string& name, double volume = 1) = 0;
    // The teardown: per-frame work and timers stop, screens and connection are released, the
    // panel's buttons are disabled and the panel removed.
    virtual void removedFromDisplay() = 0;
};

}  // namespace app

#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// A listener of the lobby's one-second tick, registered once under its id.
class IOnTimeChangeObject {
public:
    virtual ~IOnTimeChangeObject() = default;

    // Called once per tick with the tick event.
    virtual void onTimer(rt::Event& event) = 0;
    // The key under which the listener is registered; one registration per id.
    virtual std::string getId() const = 0;
};

}  // namespace app

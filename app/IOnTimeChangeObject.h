#pragma once
#include <memory>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

// A listener of the lobby's one-second tick, registered once under its id.
class IOnTimeChangeObject {
public:
    IOnTimeChangeObject() = default;
    // A copy is another listener with a life of its own.
    IOnTimeChangeObject(const IOnTimeChangeObject&) {}
    IOnTimeChangeObject& operator=(const IOnTimeChangeObject&) { return *this; }
    virtual ~IOnTimeChangeObject() = default;

    // Called once per tick with the tick event.
    virtual void onTimer(rt::Event& event) = 0;
    // The key under which the listener is registered; one registration per id.
    virtual std::string getId() const = 0;

    // Expires when the listener is destroyed, so the tick never calls one that is gone.
    std::weak_ptr<bool> tickLife() const { return mTickLife.token(); }

private:
    rt::Life mTickLife;
};

}  // namespace app

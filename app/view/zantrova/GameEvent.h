#pragma once
#include <any>
#include <string>

#include "runtime/core/Events.h"

namespace app {

// An event with a name and an optional data object.
class GameEvent : public rt::Event {
public:
    static constexpr const char* CHANGE_SLOT = "CHANGE_SLOT";

    explicit GameEvent(std::string name, std::any payload = {}, bool bubbling = false)
        : rt::Event(std::move(name), bubbling, std::move(payload)) {}
};

}  // namespace app

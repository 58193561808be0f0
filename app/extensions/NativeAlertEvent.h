#pragma once
#include <string>

#include "runtime/core/Events.h"

namespace app {

// An alert dialog was closed; index is the pressed button's number as text ("0" the close
// button, "1" and on the further buttons).
class NativeAlertEvent : public rt::Event {
public:
    static constexpr const char* CLOSE = "CLICK";

    NativeAlertEvent(std::string eventType, std::string index_)
        : rt::Event(std::move(eventType)), index(std::move(index_)) {}

    std::string index;
};

}  // namespace app

#pragma once
#include <optional>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/value/Value.h"

namespace app {

// Raised by the archive: "load" and "save" without key or values, "write" with the key, the
// old and the new value, "delete" with the key and the old value.
class ArchiveEvent : public rt::Event {
public:
    static constexpr const char* LOAD = "load";
    static constexpr const char* WRITE = "write";
    static constexpr const char* DELETE = "delete";
    static constexpr const char* SAVE = "save";

    explicit ArchiveEvent(std::string type_, std::optional<std::string> key_ = std::nullopt, rt::Value oldValue_ = {},
                          rt::Value newValue_ = {}, bool secret_ = false);

    std::optional<std::string> key;
    rt::Value oldValue;
    rt::Value newValue;
    // The values belong to an encrypted item: the text form leaves them out.
    bool secret = false;

    ArchiveEvent clone() const { return *this; }
    // [ArchiveEvent type="write" key="help_id" oldValue=1 newValue=2]
    std::string toString() const;
};

}  // namespace app

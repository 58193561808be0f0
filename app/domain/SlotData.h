#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value/Value.h"

namespace app {

// One slot of the init reply's "slots" list.
class SlotData {
public:
    SlotData(int32_t id_, std::string swfUrl_, std::string name_);

    // From one "slots" entry; a null entry gives id 0 and empty texts. A module address without
    // "http" anywhere in it gains "http:" in front, so a scheme-relative "//host/x.zip" becomes
    // a plain-HTTP address.
    static SlotData create(const rt::Value& entry);
    // Whether a slot's machine can be played now (built in, or downloaded from its address).
    using IsPlayable = std::function<bool(const SlotData& slot)>;
    // The slot list of the init reply's "slots": every entry that has an "id", the playable
    // ones first, each group in reply order; none when the value is not a list.
    static std::optional<std::vector<SlotData>> createList(const rt::Value& slots, const IsPlayable& isPlayable);

    int32_t id;          // the server slot id as a number
    std::string swfUrl;  // where the module of a machine that is not built in is downloaded from
    std::string name;    // the slot's title; listed only when it is one of the sixteen titles
};

}  // namespace app

#pragma once
#include <cstdint>
#include <string>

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

    int32_t id;          // the server slot id as a number
    std::string swfUrl;  // where the module of a machine that is not built in is downloaded from
    std::string name;    // the slot's title; listed only when it is one of the sixteen titles
};

}  // namespace app

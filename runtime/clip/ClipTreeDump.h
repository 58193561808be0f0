#pragma once
#include "runtime/value/Value.h"

namespace rt {

class ClipNode;

// The display tree as the automation channel shows it. Every object has "name", "kind"
// ("clip" or "text"), "visible", "x" and "y"; a clip also has "frame", "label" (its current
// label, "" for none) and "children" (the present ones, bottom first); a text field has "text".
class ClipTreeDump {
public:
    static Value dump(const ClipNode& node);
};

}  // namespace rt

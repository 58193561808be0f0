#pragma once
#include <functional>

#include "runtime/value/Value.h"

namespace rt {

class DisplayObject;

// The display tree as a value (a map per node), for the automation channel and tests: every node's "name", "kind",
// "visible", "touchable", "x", "y", and where it has them "text" (text fields), "frame" (frame
// animations) and "children" (containers). The extra function, when given, adds fields of its
// own to each node (a button's label, say).
class DisplayTreeDump {
public:
    using Extra = std::function<void(const DisplayObject& node, const Value& out)>;
    static Value toValue(const DisplayObject& node, const Extra& extra = {});
};

}  // namespace rt

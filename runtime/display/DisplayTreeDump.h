#pragma once
#include <nlohmann/json.hpp>

namespace rt {

class DisplayObject;

// The display tree as JSON, for the automation channel and tests: every node's "name", "kind",
// "visible", "x", "y", and where it has them "text" (text fields), "frame" (frame animations)
// and "children" (containers).
class DisplayTreeDump {
public:
    static nlohmann::json toJson(const DisplayObject& node);
};

}  // namespace rt

#pragma once
#include <functional>
#include <nlohmann/json.hpp>

namespace rt {

class DisplayObject;

// The display tree as JSON, for the automation channel and tests: every node's "name", "kind",
// "visible", "touchable", "x", "y", and where it has them "text" (text fields), "frame" (frame
// animations) and "children" (containers). The extra function, when given, adds fields of its
// own to each node (a button's label, say).
class DisplayTreeDump {
public:
    using Extra = std::function<void(const DisplayObject& node, nlohmann::json& out)>;
    static nlohmann::json toJson(const DisplayObject& node, const Extra& extra = {});
};

}  // namespace rt

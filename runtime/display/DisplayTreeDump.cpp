#include "runtime/display/DisplayTreeDump.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"

namespace rt {

nlohmann::json DisplayTreeDump::toJson(const DisplayObject& node, const Extra& extra) {
    nlohmann::json j;
    j["name"] = node.name();
    j["kind"] = node.kind();
    j["visible"] = node.visible();
    j["touchable"] = node.touchable();
    j["x"] = node.x();
    j["y"] = node.y();
    if (const std::string* text = node.shownText()) {
        // Outside text may hold bytes that are not UTF-8; the dump must stay valid JSON.
        j["text"] = TextLayout::encodeUtf8(TextLayout::decodeUtf8(*text));
    }
    if (const auto* mc = dynamic_cast<const MovieClip*>(&node)) j["frame"] = mc->currentFrame();
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&node)) {
        nlohmann::json kids = nlohmann::json::array();
        for (const DisplayObjectPtr& child : c->children()) kids.push_back(toJson(*child, extra));
        j["children"] = std::move(kids);
    }
    if (extra) extra(node, j);
    return j;
}

}  // namespace rt

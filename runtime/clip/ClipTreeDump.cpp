#include "runtime/clip/ClipTreeDump.h"

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace rt {

nlohmann::json ClipTreeDump::dump(const ClipNode& node) {
    nlohmann::json j;
    j["name"] = node.name();
    j["kind"] = node.kindName();
    j["visible"] = node.visible();
    j["x"] = node.x();
    j["y"] = node.y();
    if (const ClipText* t = node.asText()) {
        j["text"] = t->text();
    } else if (const Clip* c = node.asClip()) {
        j["frame"] = c->currentFrame();
        j["label"] = c->currentLabel();
        nlohmann::json kids = nlohmann::json::array();
        for (const ClipNode* k : c->children()) kids.push_back(dump(*k));
        j["children"] = std::move(kids);
    }
    return j;
}

}  // namespace rt

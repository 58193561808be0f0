/*
 * Walks a display tree depth first and turns each node into a map, probing the node's dynamic type
 * for fields that only some kinds have. The same recursion converts the children, so nesting in
 * the value mirrors nesting in the tree.
 */
#include "runtime/display/DisplayTreeDump.h"

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/TextField.h"

namespace rt {

Value DisplayTreeDump::toValue(const DisplayObject& node, const Extra& extra) {
    Value j = Value::makeMap();
    j.set("name", node.name());
    j.set("kind", node.kind());
    j.set("visible", node.visible());
    j.set("touchable", node.touchable());
    j.set("x", node.x());
    j.set("y", node.y());
    if (const std::string* text = node.shownText()) {
        // Outside text may hold bytes that are not UTF-8; the dump must stay valid JSON.
        j.set("text", TextLayout::encodeUtf8(TextLayout::decodeUtf8(*text)));
    }
    if (const auto* mc = dynamic_cast<const MovieClip*>(&node)) j.set("frame", Value(mc->currentFrame()));
    if (const auto* c = dynamic_cast<const DisplayObjectContainer*>(&node)) {
        Value kids = Value::makeList();
        for (const DisplayObjectPtr& child : c->children()) kids.push(toValue(*child, extra));
        j.set("children", kids);
    }
    // Runs after the standard fields are set, and children get their extras before their parent
    // does.
    if (extra) extra(node, j);
    return j;
}

}  // namespace rt

/*
 * Remembers lookups by name and empties them all when the parent's list stamp differs from the
 * stored one.
 */
#include "runtime/clip/NamedChildren.h"

#include "runtime/clip/Clip.h"

namespace rt {

ClipNode* NamedChildren::get(const Clip& parent, std::string_view name) {
    if (parent.listStamp() != stamp_) {
        stamp_ = parent.listStamp();
        found_.clear();
    }
    for (const Found& f : found_) {
        if (f.name == name) return f.node;
    }
    ClipNode* node = parent.getChildByName(name);
    // A null result is stored too, sparing repeated searches for absent names.
    found_.push_back({std::string(name), node});
    return node;
}

Clip* NamedChildren::clip(const Clip& parent, std::string_view name) {
    ClipNode* n = get(parent, name);
    return n != nullptr ? n->asClip() : nullptr;
}

}  // namespace rt

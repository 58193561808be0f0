/*
 * Keeps up to two faces under each name and picks one, with or without thickening, for a field's
 * request.
 */
#include "runtime/render/OutlineFontRegistry.h"

namespace rt {

OutlineFontRegistry& OutlineFontRegistry::shared() {
    static OutlineFontRegistry registry;
    return registry;
}

void OutlineFontRegistry::registerFont(const std::string& name, std::shared_ptr<OutlineFont> font, bool boldFace) {
    // An empty pointer makes no entry, so a name found in the map has at least one face; resolve
    // relies on this when it reads f.regular without a check.
    if (!font) return;
    Faces& f = fonts_[name];
    (boldFace ? f.bold : f.regular) = std::move(font);
}

bool OutlineFontRegistry::unregisterFont(const std::string& name) { return fonts_.erase(name) != 0; }

OutlineFontRegistry::Resolved OutlineFontRegistry::resolve(const std::string& name, bool bold) const {
    const auto it = fonts_.find(name);
    if (it == fonts_.end()) return {};
    const Faces& f = it->second;
    if (bold) {
        if (f.bold) return {f.bold, false};
        return {f.regular, !f.regular->isBold()};
    }
    return {f.regular ? f.regular : f.bold, false};
}

}  // namespace rt

/*
 * Keeps bitmap fonts by name behind one process-wide registry. Registering under a taken name
 * replaces that font. The version rises only when the map is written or an entry leaves it; a null
 * font or an unknown name changes nothing.
 */
#include "runtime/display/FontRegistry.h"

namespace rt {

FontRegistry& FontRegistry::shared() {
    static FontRegistry registry;
    return registry;
}

void FontRegistry::registerFont(const std::string& name, std::shared_ptr<BitmapFont> font) {
    if (!font) return;
    fonts_[name] = std::move(font);
    ++version_;
}

bool FontRegistry::unregisterFont(const std::string& name) {
    if (fonts_.erase(name) == 0) return false;
    ++version_;
    return true;
}

std::shared_ptr<BitmapFont> FontRegistry::get(const std::string& name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second;
}

}  // namespace rt

#pragma once
#include <map>
#include <memory>
#include <string>

#include "runtime/render/OutlineFont.h"

namespace rt {

// The outline fonts that vector text fields may name, as embedded fonts are in the platform:
// each name has a regular and/or a bold face. A field that asks for bold gets the bold face,
// or the regular face thickened when the name has no bold face; a field that does not ask for
// bold gets the regular face, or the bold face when that is all the name has.
class OutlineFontRegistry {
public:
    struct Resolved {
        std::shared_ptr<OutlineFont> font;
        bool embolden = false;
    };

    static OutlineFontRegistry& shared();

    void registerFont(const std::string& name, std::shared_ptr<OutlineFont> font, bool boldFace = false);
    bool unregisterFont(const std::string& name);
    bool has(const std::string& name) const { return fonts_.count(name) != 0; }
    // Nothing when the name is not registered.
    Resolved resolve(const std::string& name, bool bold) const;

private:
    struct Faces {
        std::shared_ptr<OutlineFont> regular;
        std::shared_ptr<OutlineFont> bold;
    };
    std::map<std::string, Faces> fonts_;
};

}  // namespace rt

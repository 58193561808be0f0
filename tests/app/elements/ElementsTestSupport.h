#pragma once
#include <string>

#include "runtime/render/OutlineFont.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"

namespace elementstest {

// The outline fonts as the registry would register them, under a name of the tests' own.
inline const std::string& boldFont() {
    static const std::string name = [] {
        const auto dir = rt::ResourceDefaults::outlineFontDir();
        auto& fonts = rt::OutlineFontRegistry::shared();
        if (auto f = rt::OutlineFont::fromFile(dir / "DejaVuSans.ttf")) fonts.registerFont("Test Sans", f, false);
        if (auto f = rt::OutlineFont::fromFile(dir / "DejaVuSans-Bold.ttf")) fonts.registerFont("Test Sans", f, true);
        return std::string("Test Sans");
    }();
    return name;
}

}  // namespace elementstest

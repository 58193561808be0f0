/*
 * Registers the regular and bold DejaVu Sans files under one name on the first call, then returns
 * that name; a file that does not load is skipped.
 */
#include "tests/app/elements/ElementsTestSupport.h"

namespace elementstest {

const std::string& boldFont() {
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

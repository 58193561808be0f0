/*
 * Supplies two fallback directories fixed at compile time; a build that defines either macro
 * replaces the value given here.
 */
#include "runtime/render/ResourceDefaults.h"

#ifndef TOLVANE_RESOURCE_DIR
#define TOLVANE_RESOURCE_DIR "assets"
#endif
#ifndef TOLVANE_OUTLINE_FONT_DIR
#define TOLVANE_OUTLINE_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace rt {

std::filesystem::path ResourceDefaults::resourceDir() { return TOLVANE_RESOURCE_DIR; }

std::filesystem::path ResourceDefaults::outlineFontDir() { return TOLVANE_OUTLINE_FONT_DIR; }

}  // namespace rt

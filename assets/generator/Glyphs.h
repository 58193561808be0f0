#pragma once
#include <string>

#include "assets/generator/Canvas.h"

namespace assetgen {

// One-colour symbols drawn into a square box of side `size` centred on (cx, cy): what a button
// or an icon shows. False for a name that has no symbol.
bool drawGlyph(Canvas& c, const std::string& name, double cx, double cy, double size, Colour ink);
bool hasGlyph(const std::string& name);

}  // namespace assetgen

#pragma once
#include <string>

#include "assets/generator/FontFace.h"
#include "assets/generator/Image.h"

namespace assetgen {

// The look of one placeholder region: a colour from a hash of its name, a darker border no
// wider than the smallest fixed slice part, and the name written small where it fits.
struct RegionArt {
    std::string name;
    int width = 0;
    int height = 0;
    int border = 2;
    std::string look = "rect";  // rect, disc, halfdisc, wheel
};

class Placeholder {
public:
    static Image draw(const RegionArt& art, const FontFace* labelFont);
    static Rgba colourOf(const std::string& name);
};

}  // namespace assetgen

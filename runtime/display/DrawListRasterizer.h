#pragma once
#include <cstdint>
#include <string>

#include "runtime/display/Bitmap.h"
#include "runtime/display/DrawList.h"

namespace rt {

// Paints a draw list into a bitmap, for screenshots and tests: quads with their corner colours
// blended across, textured quads sampling their texture's pixels (nearest texel; a render
// texture's own drawing; a flat colour when the texture holds no pixels), alpha blending,
// scissor rects and colour-matrix filters. Blurs, glows and shadows are left out.
class DrawListRasterizer {
public:
    // The list's units are scaled by scale into a picture of width by height pixels laid over
    // the background colour (0xAARRGGBB).
    static Bitmap rasterize(const DrawList& list, int width, int height, uint32_t background = 0xFF000000,
                            double scale = 1);
    static bool writePng(const DrawList& list, int width, int height, const std::string& path,
                         uint32_t background = 0xFF000000, double scale = 1);
};

}  // namespace rt

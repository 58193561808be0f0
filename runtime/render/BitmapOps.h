#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/display/Bitmap.h"

namespace rt {

// Pixel work on bitmaps that the vector display list does on the CPU: compositing, channel
// copies and box blurs. Bitmaps are RGBA, not premultiplied.
class BitmapOps {
public:
    enum class Channel { Red = 0, Green = 1, Blue = 2, Alpha = 3 };

    // A channel value rounded into a byte; below 0 and NaN give 0, above 255 gives 255.
    static uint8_t toByte(double v) {
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        return static_cast<uint8_t>(std::lround(v));
    }

    // src drawn over dst with its top-left at (dx, dy) ("normal" blending).
    static void drawOver(Bitmap& dst, const Bitmap& src, int dx = 0, int dy = 0);
    // One pixel of colour (0xRRGGBB) with alpha (0 to 1) drawn over dst.
    static void blendPixel(Bitmap& dst, int x, int y, uint32_t rgb, double alpha);
    // Copies one channel of src's rectangle into a channel of dst at (dx, dy); the parts outside
    // either bitmap are left alone.
    static void copyChannel(Bitmap& dst, const Bitmap& src, int srcX, int srcY, int width, int height, int dx, int dy,
                            Channel from, Channel to);

    // The alpha channel as values 0 to 1, row by row.
    static std::vector<float> alphaOf(const Bitmap& b);
    // A box blur over a w by h plane: each value becomes the mean of a window blurX wide and
    // blurY high around it (1 or less: no blur on that axis); outside the plane counts as 0.
    static std::vector<float> boxBlur(const std::vector<float>& plane, int w, int h, double blurX, double blurY);
    // The plane moved by (dx, dy) whole pixels, with 0 where nothing moved in.
    static std::vector<float> shifted(const std::vector<float>& plane, int w, int h, int dx, int dy);
};

}  // namespace rt

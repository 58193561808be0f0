#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/DrawList.h"

namespace rt {

class Texture;

// Paints draw lists into 32-bit pixels, premultiplied 0xAARRGGBB: quads with their corner
// colours blended across, textured quads sampling their texture's pixels (nearest texel; a
// render texture's own drawing; a flat colour when the texture holds no content), alpha
// blending, scissor rects and colour-matrix filters. Blurs, glows and shadows are left out.
// The window paints its frames with one (keeping the textures' pixels between frames), the PNG
// painter below with a fresh one, so both show the same pixels for the same list.
class DrawListPainter {
public:
    // Pixels to paint into: width by height, rows pitch pixels apart.
    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;
    };
    // A rectangle of target pixels (the part that is painted).
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // keepTexels: the textures' painted pixels stay here from one paint to the next; then the
    // texture's own copy of them is let go once they are here, when it can make them again.
    explicit DrawListPainter(bool keepTexels = false) : keep_(keepTexels) {}

    // Paints the list's quads over what the target holds, within area only; list units are
    // scaled by scale and moved by (offsetX, offsetY) to target pixels.
    void paint(const DrawList& list, const Target& target, const Area& area, double scale = 1, double offsetX = 0,
               double offsetY = 0);

    // Lets go of the pixels of textures not painted in the last keepFrames paints, or freed.
    void forgetUnused(uint64_t keepPaints);
    void forgetAll() { texels_.clear(); }
    size_t textureCount() const { return texels_.size(); }
    // Bytes held for the textures' pixels.
    size_t textureBytes() const;

    // 0xAARRGGBB with the colour premultiplied by alpha, and back.
    static uint32_t premultiply(uint32_t argb);
    static uint32_t unpremultiply(uint32_t premultiplied);

private:
    struct Texels {
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        uint64_t used = 0;
    };
    const Texels* texelsOf(const Texture& root, int depth);

    bool keep_;
    uint64_t paints_ = 0;
    std::unordered_map<const Texture*, Texels> texels_;
    int depth_ = 0;
};

// The PNG painter: a draw list as a picture, for screenshots, snapshots and tests.
class DrawListRasterizer {
public:
    // The list's units are scaled by scale into a picture of width by height pixels laid over
    // the background colour (0xAARRGGBB).
    static Bitmap rasterize(const DrawList& list, int width, int height, uint32_t background = 0xFF000000,
                            double scale = 1);
    static bool writePng(const DrawList& list, int width, int height, const std::string& path,
                         uint32_t background = 0xFF000000, double scale = 1);
    // Premultiplied 0xAARRGGBB pixels as a bitmap, and a bitmap as them.
    static Bitmap toBitmap(const std::vector<uint32_t>& pixels, int width, int height);
    static std::vector<uint32_t> fromBitmap(const Bitmap& bitmap);
};

}  // namespace rt

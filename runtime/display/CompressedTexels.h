#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/display/Bitmap.h"

namespace rt {

// A picture's texels (premultiplied 0xAARRGGBB, as the painter draws them) kept deflated in
// square tiles, so that any rectangle of it can be had again in a moment without decoding the
// picture: only the tiles under the rectangle are inflated. A clear tile takes no bytes.
class CompressedTexels {
public:
    static constexpr int kTile = 64;  // texels on a side of a tile

    explicit CompressedTexels(const Bitmap& picture);

    // False when the tiles could not be made (they hold nothing then).
    bool valid() const { return valid_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes the tiles take.
    size_t bytes() const;

    // The rectangle's part inside the picture, rows one after the other; nothing outside it.
    std::vector<uint32_t> cut(int x, int y, int width, int height) const;

private:
    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    bool valid_ = false;
    std::vector<std::vector<uint8_t>> tiles_;  // row by row; empty: all clear
};

}  // namespace rt

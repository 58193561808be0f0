/*
 * Cuts a bitmap into square tiles, deflates each one in the constructor, and later rebuilds a
 * rectangle by inflating just the tiles it touches. Both sides share one layout: tiles stand row
 * by row at index ty * tilesX_ + tx, and a tile at the right or bottom edge is packed at its
 * clipped width, so cut must work out that width as the constructor did. An empty tile stands for
 * all-zero texels, which is why cut starts from a zeroed result.
 */
#include "runtime/display/CompressedTexels.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runtime/display/DrawListRasterizer.h"

namespace rt {

namespace {

// The part [first, first + count) of [at, at + size) inside [0, limit).
void inside(int at, int size, int limit, int& first, int& count) {
    // For at -10, size 30 and limit 100, first is 0 and the end is 20, so count is 20. The end is
    // summed in 64 bits so it cannot overflow, and clamped to at least first so count is not
    // negative.
    first = std::clamp(at, 0, limit);
    count = static_cast<int>(std::clamp<int64_t>(int64_t{at} + size, first, limit) - first);
}

}  // namespace

CompressedTexels::CompressedTexels(const Bitmap& picture) : width_(picture.width()), height_(picture.height()) {
    // An empty picture is valid without tiles: cut clamps every rectangle to nothing and returns
    // before it looks for a tile.
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = 0;
        valid_ = true;
        return;
    }
    // Rounded up: a width of 130 gives 193 / 64 = 3 tiles, the last one 2 texels wide.
    tilesX_ = (width_ + kTile - 1) / kTile;
    const int tilesY = (height_ + kTile - 1) / kTile;
    tiles_.resize(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY));
    z_stream z{};
    // The fastest level: a tile is made once, and inflating is as fast at any level.
    if (deflateInit(&z, 1) != Z_OK) return;
    valid_ = true;
    // Room for the worst case of a full tile, so one deflate call can finish any tile.
    std::vector<uint8_t> out(compressBound(kTile * kTile * 4));
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const int x = tx * kTile, y = ty * kTile;
            const int w = std::min(kTile, width_ - x), h = std::min(kTile, height_ - y);
            std::vector<uint32_t> texels = DrawListRasterizer::fromBitmap(picture, x, y, w, h);
            if (std::all_of(texels.begin(), texels.end(), [](uint32_t t) { return t == 0; })) continue;
            // The reset keeps zlib's buffers and sets total_out back to zero, so total_out below
            // is this tile's size alone.
            deflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(texels.data());
            z.avail_in = static_cast<uInt>(texels.size() * sizeof(uint32_t));
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
                valid_ = false;
                break;
            }
            tiles_[static_cast<size_t>(ty * tilesX_ + tx)].assign(out.data(), out.data() + z.total_out);
        }
    }
    deflateEnd(&z);
}

size_t CompressedTexels::bytes() const {
    size_t n = 0;
    for (const auto& t : tiles_) n += t.size();
    return n;
}

std::vector<uint32_t> CompressedTexels::cut(int x, int y, int width, int height) const {
    // x goes in by value and comes back by reference, so overwriting it does not disturb the sum.
    inside(x, width, width_, x, width);
    inside(y, height, height_, y, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (out.empty()) return out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    std::vector<uint32_t> tile(static_cast<size_t>(kTile) * kTile);
    // The last tile is found from the last texel inside: x 60 and width 4 end at 63, still tile 0.
    for (int ty = y / kTile; ty <= (y + height - 1) / kTile; ++ty) {
        for (int tx = x / kTile; tx <= (x + width - 1) / kTile; ++tx) {
            const std::vector<uint8_t>& packed = tiles_[static_cast<size_t>(ty * tilesX_ + tx)];
            if (packed.empty()) continue;  // clear, as out already is
            const int tileX = tx * kTile, tileY = ty * kTile;
            const int tileW = std::min(kTile, width_ - tileX), tileH = std::min(kTile, height_ - tileY);
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(packed.data());
            z.avail_in = static_cast<uInt>(packed.size());
            z.next_out = reinterpret_cast<Bytef*>(tile.data());
            z.avail_out = static_cast<uInt>(tile.size() * sizeof(uint32_t));
            // A tile that does not inflate to its end leaves its part of the result zero.
            if (inflate(&z, Z_FINISH) != Z_STREAM_END) continue;
            // The tile's rows that fall in the rectangle, each copied at once.
            const int x0 = std::max(x, tileX), x1 = std::min(x + width, tileX + tileW);
            const int y0 = std::max(y, tileY), y1 = std::min(y + height, tileY + tileH);
            for (int row = y0; row < y1; ++row) {
                // In a picture 100 wide, a cut at x 50 of width 30 takes 16 texels per row from
                // tile 1, from its column 0 to column 14 of the result.
                std::memcpy(out.data() + static_cast<size_t>(row - y) * static_cast<size_t>(width) +
                                static_cast<size_t>(x0 - x),
                            tile.data() + static_cast<size_t>(row - tileY) * static_cast<size_t>(tileW) +
                                static_cast<size_t>(x0 - tileX),
                            static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            }
        }
    }
    inflateEnd(&z);
    return out;
}

}  // namespace rt

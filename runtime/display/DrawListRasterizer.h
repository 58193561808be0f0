#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/CompressedTexels.h"
#include "runtime/display/DrawList.h"

namespace rt {

class Texture;

// Paints draw lists into 32-bit pixels, premultiplied 0xAARRGGBB: quads with their corner
// colours blended across, textured quads sampling their texture's pixels (nearest texel; a
// render texture's own drawing; a flat colour when the texture holds no content), alpha
// blending, scissor rects and colour-matrix filters. Blurs, glows and shadows are left out.
// The window paints its frames with one (keeping the textures' pixels between frames), the PNG
// painter below with a fresh one, so both show the same pixels for the same list.
//
// A painter that keeps texels holds a large picture (an atlas) not whole but as the parts its
// quads sample, each cut out with a texel of margin (so every texel a quad samples, edge
// rounding included, is in its part). The picture is decoded once: its texels are kept deflated
// in tiles (CompressedTexels), which later parts are cut from in a moment, and its own pixels
// are let go when it can make them again. Parts no frame has drawn for a while are let go too.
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

    // Pictures of more texels than this are held as the parts that are drawn.
    static constexpr size_t kCutAbove = 512 * 512;
    // Bytes of resampled rows a painter that keeps texels holds at most, the sets of columns
    // kept per piece, and the frames a set stays unused before it is let go.
    static constexpr size_t kResampledBytes = 8u << 20;
    static constexpr size_t kResampledPerPiece = 16;
    static constexpr uint64_t kResampledKeepFrames = 60;

    // keepTexels: the textures' painted pixels stay here from one frame to the next; then the
    // texture's own copy of them is let go once they are here, when it can make them again.
    // cutAbove: with keepTexels, the size in texels above which a picture is held in parts.
    explicit DrawListPainter(bool keepTexels = false, size_t cutAbove = kCutAbove)
        : keep_(keepTexels), cutAbove_(cutAbove) {}

    // Off, every pixel takes the general per-pixel path (what the row loops are held to).
    void setRowLoops(bool on) { rowLoops_ = on; }
    // Whether the row loops blend eight pixels at a time, where the processor can (the default
    // there); for every painter. Whether they do now.
    static bool setEightWide(bool on);

    // Paints the list's quads over what the target holds, within area only; list units are
    // scaled by scale and moved by (offsetX, offsetY) to target pixels.
    void paint(const DrawList& list, const Target& target, const Area& area, double scale = 1, double offsetX = 0,
               double offsetY = 0);
    // An area and the commands painted in it, from first up to end (both outside every filter
    // group): painting the commands up to one and then the rest paints the same pixels as
    // painting them all.
    struct Span {
        Area area;
        size_t first = 0;
        size_t end = SIZE_MAX;
    };
    // Paints each span as above, in one pass over the commands: a command is set up once for
    // every span it paints in.
    void paint(const DrawList& list, const Target& target, const std::vector<Span>& spans, double scale = 1,
               double offsetX = 0, double offsetY = 0);

    // The pieces are looked over once in this many frames: marking every piece a frame shows and
    // walking them all cost more each frame than painting a spinning reel.
    static constexpr uint64_t kSweepFrames = 16;

    // Starts a frame. In a frame that looks over the pieces, the pixels the list's textured quads
    // sample count as in use, also where nothing of the frame is painted (what is on screen stays).
    void beginFrame(const DrawList& list);
    // Ends a frame: has the large pictures whose tiles are kept let go of their own pixels
    // (decoded in this frame, or again since by another painter). In a frame that looks over the
    // pieces, also lets go of the pixels of textures not in use in the last keepFrames frames, or
    // freed, and of resampled rows unused for kResampledKeepFrames. The bytes let go.
    size_t forgetUnused(uint64_t keepFrames);
    void forgetAll();
    // Root textures with pixels here, the pieces held (a whole texture is one) and their bytes.
    size_t textureCount() const;
    size_t pieceCount() const { return texels_.size(); }
    size_t textureBytes() const;
    // Bytes of the deflated tiles kept of the large pictures.
    size_t storedBytes() const;
    // Bytes of resampled texel rows held, and the rows made so far (each once until let go).
    size_t resampledBytes() const { return resampledBytes_; }
    uint64_t resampledRowsMade() const { return rowsMade_; }

    // 0xAARRGGBB with the colour premultiplied by alpha, and back.
    static uint32_t premultiply(uint32_t argb);
    static uint32_t unpremultiply(uint32_t premultiplied);

private:
    // A texture's pixels held here: the rectangle x, y, width, height of its root.
    struct Piece {
        const Texture* root = nullptr;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Piece&) const = default;
    };
    struct PieceHash {
        size_t operator()(const Piece& p) const;
    };
    // A piece's texel rows as an upright scaled or tinted quad samples them: the texels at
    // columns ((fx + k * fdtx) >> 16) - piece x for k below n, tinted and faded by tint
    // (0xAARRGGBB; white and opaque leaves them as they are), each row made when first painted.
    // They stay from frame to frame, so a quad that only moves up and down (a spinning reel)
    // gathers and tints no texel again. They are made only for columns asked for in the frame
    // before too: what is painted once (a tile's backdrop) or moves sideways would fill the
    // room with rows that are not painted again.
    struct Resampled {
        int64_t fx = 0;
        int64_t fdtx = 0;
        int n = 0;
        uint32_t tint = 0xFFFFFFFFu;
        uint64_t used = 0;
        // The rows one after another (what a quad paints next lies next in memory), and
        // which of them are made.
        std::vector<uint32_t> texels;
        std::vector<uint8_t> made;
        size_t bytes = 0;
    };
    struct Texels {
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        Piece piece;
        std::vector<uint32_t> pixels;
        uint64_t used = 0;
        std::vector<Resampled> resampled;
        // Columns asked for lately that no resampled rows held (at most kResampledPerPiece),
        // and the last frame each was asked for in.
        struct Asked {
            int64_t fx = 0;
            int64_t fdtx = 0;
            int n = 0;
            uint32_t tint = 0;
            uint64_t frame = 0;
        };
        std::vector<Asked> asked;
    };
    // A large picture's deflated tiles.
    struct Stored {
        std::weak_ptr<const Texture> owner;
        uint64_t version = 0;
        std::unique_ptr<CompressedTexels> texels;
    };
    // The piece of its root a textured quad samples; nothing for a root without content.
    std::optional<Piece> pieceOf(const DrawCommand& c) const;
    Texels* texelsOf(const Piece& piece, int depth);
    Texels* make(const Piece& piece, const Texture& root, int depth);
    // The root's tiles, made from its pixels the first time; nothing when the texture keeps its
    // pixels in memory anyway (it cannot make them again), or holds none.
    const CompressedTexels* storeOf(const Texture& root);

    // The resampled rows of tex for a quad, made when the frame before asked for them too and
    // there is room for them; nothing when not.
    Resampled* resampledOf(Texels& tex, int64_t fx, int64_t fdtx, int n, uint32_t tint);
    // Texel row y of the piece through rs's columns, made the first time.
    const uint32_t* rowOf(Resampled& rs, const Texels& tex, int y);

    // The texels a quad's pixel row samples along one texel row: the columns, worked out once
    // for the rows that start alike, and the row of texels last gathered through them. Reset
    // for each quad.
    class RowTexels {
    public:
        void reset() { valid_ = false; }
        // The n texels at columns ((fx + k * fdtx) >> 16) - ox of texelRow (row texelY, tw wide),
        // each clamped to the row's edges.
        const uint32_t* take(const uint32_t* texelRow, int texelY, int tw, int ox, int64_t fx, int64_t fdtx, int n);

    private:
        bool valid_ = false;
        int64_t fx_ = 0;
        int64_t fdtx_ = 0;
        int n_ = 0;
        int texelY_ = -1;
        std::vector<int> columns_;
        std::vector<uint32_t> texels_;
    };

    bool keep_;
    size_t cutAbove_;
    bool rowLoops_ = true;
    RowTexels rows_;
    std::vector<int> texelRows_;  // an area's texel row per pixel row (-1: none), kept for its memory
    uint64_t frames_ = 0;
    uint64_t nextSweep_ = 0;
    bool sweeping_ = false;  // this frame looks over the pieces
    std::unordered_map<Piece, Texels, PieceHash> texels_;
    std::unordered_map<const Texture*, Stored> stored_;
    size_t released_ = 0;  // bytes of pictures decoded and let go since the last frame's end
    size_t resampledBytes_ = 0;
    uint64_t rowsMade_ = 0;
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
    // The rectangle x, y, width, height of a bitmap (inside it) as them.
    static std::vector<uint32_t> fromBitmap(const Bitmap& bitmap, int x, int y, int width, int height);
};

}  // namespace rt

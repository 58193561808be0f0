#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "runtime/clip/ArtSymbol.h"
#include "runtime/clip/RecentUseMap.h"
#include "runtime/display/DrawLayer.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/TextAlign.h"
#include "runtime/display/Texture.h"
#include "runtime/render/PackedBitmap.h"

namespace rt {

class Clip;
class ClipNode;
class ClipStage;
class ClipText;

// Draws the classic display list into a draw list, as the layer above the GPU list: each clip's
// own shapes, its images (quads of their atlas regions) and its text fields, then its children;
// a mask clips its clip's other children to the mask's rectangle. Hidden and fully transparent
// objects draw nothing.
//
// Shapes and texts become textures of their pixels at the scale they are shown (in steps of a
// quarter, up to 4), made only when a backend first reads their pixels, and kept while they are
// drawn: a run that never looks at the pixels (headless) never paints them. Text fields that
// would paint the same pixels (the same text, font, size, colour, weight, alignment and box at
// the scale shown) share one texture, kept while any of them draws it; a field's texture is
// made again when its text or format changes.
//
// Letting go of what was not drawn looks only at the entries used longest ago, in the order
// they were last used: a frame costs nothing for the entries drawn in it.
class ClipRenderer : public DrawLayer {
public:
    // A texture not drawn for this many frames is let go. Four seconds: what a spin hides (the
    // win lines, faces off the reels) comes back within them and is not made again.
    static constexpr int kKeepFrames = 240;
    // The painted pixels of a shape group that comes and goes outlive its texture by this many
    // frames: what shows now and then (a win's lines, a spin's symbols) is not painted again
    // each time it comes back.
    static constexpr int kKeepPictureFrames = 3600;
    // Those of a symbol that is gone are let go within this many frames of their texture.
    static constexpr int kGoneSymbolFrames = kKeepFrames;

    explicit ClipRenderer(const ClipStage& stage, std::filesystem::path fontDir = {});
    ~ClipRenderer() override;
    ClipRenderer(const ClipRenderer&) = delete;
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    void drawInto(DrawList& out) override;
    // One tree (a node with its ancestors' transform) into out.
    void drawNode(const ClipNode& node, DrawList& out);

    // Shape groups' and text fields' entries.
    size_t cachedTextures() const { return shapes_.size() + texts_.size(); }
    // Text pictures kept (one per look, shared by the fields showing it), and how often text
    // pixels were painted.
    size_t textPictures() const { return looks_.size(); }
    uint64_t textPaints() const { return *textPaints_; }
    // Shape groups' pixels kept, and how often shape groups were painted (not taken from those).
    size_t keptPictures() const { return pictures_.size(); }
    uint64_t shapePaints() const { return *paints_; }

    // The outline font name the classic fonts ("" or "sans", "mono", "serif") are drawn in,
    // registered from the font directory on first use.
    static std::string outlineFontFor(const std::string& artFont, const std::filesystem::path& fontDir);

private:
    struct ShapeKey {
        const ArtSymbol* symbol;
        size_t first;  // index of the group's first shape
        int scale;     // quarters
        auto operator<=>(const ShapeKey&) const = default;
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey& k) const {
            return std::hash<const void*>()(k.symbol) ^ (k.first * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<size_t>(k.scale) << 48);
        }
    };
    // A shape group's pixels, shared with the maker of its texture. They are kept only once
    // a texture of the group was let go: one that stays on screen keeps its texture instead.
    struct ShapePicture {
        std::weak_ptr<const ArtSymbol> symbol;
        bool returns = false;  // a texture of it was let go
        std::optional<PackedBitmap> packed;
        uint64_t used = 0;  // the last frame a texture of it was drawn in, once that texture went
    };
    struct ShapeEntry {
        std::shared_ptr<const ArtSymbol> symbol;  // keeps the key's symbol alive
        std::shared_ptr<ShapePicture> picture;
        TexturePtr texture;
        Rect local;
    };
    // Everything a text field's pixels depend on.
    struct TextLook {
        std::string text;  // as drawn: a single-line field's first line
        std::string font;  // the outline font
        double size = 0;   // at the scale shown
        uint32_t color = 0;
        bool bold = false;
        HAlign align = HAlign::Left;
        bool multiline = false;
        int width = 0;  // pixels
        int height = 0;
        bool operator==(const TextLook&) const = default;
    };
    struct TextLookHash {
        size_t operator()(const TextLook& k) const;
    };
    // One look's texture, held by the fields' entries that show it.
    struct TextPicture {
        TextLook look;
        TexturePtr texture;
    };
    struct TextEntry {
        uint64_t serial = 0;    // the field's: another made where it was has a picture of its own
        uint64_t revision = 0;  // the field's, when its look was taken
        int quarters = 0;
        std::shared_ptr<TextPicture> picture;
        Rect local;
    };

    void drawTree(const ClipNode& node, const Matrix& parent, double alpha, const std::optional<Rect>& clip,
                  DrawList& out);
    void drawShapes(const Clip& clip, const Matrix& m, double alpha, const std::optional<Rect>& scissor, DrawList& out);
    void drawText(const ClipText& text, const Matrix& m, double alpha, const std::optional<Rect>& scissor,
                  DrawList& out);
    const ShapeEntry* shapeGroup(const std::shared_ptr<const ArtSymbol>& symbol, size_t first, size_t end,
                                 int quarters);
    std::shared_ptr<TextPicture> textPicture(const ClipText& text, int quarters);
    // Drops the entry's hold on its picture, and the picture with the last hold.
    void release(TextEntry& entry);
    void forgetUnused();

    const ClipStage& stage_;
    std::filesystem::path fontDir_;
    uint64_t frame_ = 0;
    // Looked up for every shape group and text drawn, each frame.
    RecentUseMap<ShapeKey, ShapeEntry, ShapeKeyHash> shapes_;
    std::unordered_map<ShapeKey, std::shared_ptr<ShapePicture>, ShapeKeyHash> pictures_;
    // Pictures no entry holds, in the order their last texture went (so, of their last use).
    std::deque<std::pair<ShapeKey, uint64_t>> unheldPictures_;
    uint64_t goneScanAt_ = 0;  // the frame pictures were last looked over for gone symbols
    std::shared_ptr<uint64_t> paints_ = std::make_shared<uint64_t>(0);
    RecentUseMap<const ClipText*, TextEntry> texts_;
    std::unordered_map<TextLook, std::weak_ptr<TextPicture>, TextLookHash> looks_;
    std::shared_ptr<uint64_t> textPaints_ = std::make_shared<uint64_t>(0);
};

}  // namespace rt

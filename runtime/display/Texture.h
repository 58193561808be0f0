#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Rect.h"
#include "runtime/display/TextureFormat.h"

namespace rt {

class GpuContext;

// A texture: either a root texture that holds content of its own (pixels uploaded from a bitmap
// or a PNG file, or a render texture's draw list), or a region of another texture (an atlas entry,
// a glyph) that shares its root's content.
//
// A region may be trimmed (frame: where the region sits inside its untrimmed picture; frame.x and
// frame.y are zero or negative) and may be stored turned 90 degrees clockwise in its parent
// (rotated). width() and height() are the untrimmed, upright size.
//
// Textures are always held by std::shared_ptr. Disposing a region does nothing to its root, so a
// shared atlas stays usable; disposing a root frees its content.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    using RestoreFn = std::function<void(Texture&)>;

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Root textures; nothing (and a trace line) when the size is unusable, larger than the
    // context's largest texture, or the current context is lost.
    static std::shared_ptr<Texture> fromBitmap(const Bitmap& bitmap, bool mipmaps = false,
                                               TextureFormat format = TextureFormat::Bgra,
                                               const std::string& name = "");
    static std::shared_ptr<Texture> fromPngFile(const std::string& path, bool mipmaps = false,
                                                TextureFormat format = TextureFormat::Bgra);
    // A clear texture of the size; empty() holds no content at all.
    static std::shared_ptr<Texture> empty(int width, int height, TextureFormat format = TextureFormat::Bgra,
                                          const std::string& name = "");
    static std::shared_ptr<Texture> fromColor(int width, int height, uint32_t argb, const std::string& name = "");
    // A root texture of a known size whose pixels are made by make when they are first asked
    // for (drawn), and made again the same way after a lost context. A maker that gives nothing
    // or a bitmap of another size leaves the texture clear.
    using PixelMaker = std::function<std::optional<Bitmap>()>;
    static std::shared_ptr<Texture> deferred(int width, int height, PixelMaker make, const std::string& name = "",
                                             TextureFormat format = TextureFormat::Bgra);
    // A PNG file read only when its pixels are first asked for; its size comes from the file's
    // header. Nothing when the header cannot be read.
    static std::shared_ptr<Texture> fromPngFileDeferred(const std::string& path, bool mipmaps = false);
    // The width and height a PNG file's header states; nothing for a file that is no PNG.
    static std::optional<std::pair<int, int>> pngSize(const std::string& path);
    // How many deferred textures have made their pixels, over the process.
    static uint64_t deferredPixelsMade();
    // A region of parent in the parent's upright content coordinates.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent, const Rect& region,
                                                std::optional<Rect> frame = std::nullopt, bool rotated = false,
                                                const std::string& name = "");

    const std::string& name() const { return name_; }
    double width() const;
    double height() const;
    // Upright size of the stored pixels (the region without trimming).
    double contentWidth() const { return rotated_ ? region_.height : region_.width; }
    double contentHeight() const { return rotated_ ? region_.width : region_.height; }
    const std::optional<Rect>& frame() const { return frame_; }
    bool rotated() const { return rotated_; }
    // The region in the parent's upright content coordinates (the whole texture for a root).
    const Rect& region() const { return region_; }
    // Where the stored pixels land inside width() x height().
    Rect drawRect() const;
    // Root-texture pixel positions of the content's top-left, top-right, bottom-left and
    // bottom-right corners.
    std::array<Point, 4> uvCorners() const;
    // Maps upright content coordinates to root-texture pixels.
    const Matrix& contentToRoot() const { return toRoot_; }

    bool isRoot() const { return parent_ == nullptr; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }
    // Inline: every size, version and content question of a region asks its root.
    Texture& root() {
        Texture* t = this;
        while (t->parent_) t = t->parent_.get();
        return *t;
    }
    const Texture& root() const {
        const Texture* t = this;
        while (t->parent_) t = t->parent_.get();
        return *t;
    }

    // Root properties (a region answers for its root).
    int nativeWidth() const { return root().nativeWidth_; }
    int nativeHeight() const { return root().nativeHeight_; }
    TextureFormat format() const { return root().format_; }
    bool mipmaps() const { return root().mipmaps_; }
    const std::string& sourcePath() const { return root().sourcePath_; }
    virtual bool isRenderTexture() const { return false; }
    // Whether the root holds uploaded content (false once disposed, after a loss, or when cleared).
    bool hasContent() const;
    // The uploaded pixels (in the texture's format) of the root; nothing for render textures.
    // A deferred texture makes them here, the first time.
    std::shared_ptr<const Bitmap> pixels() const;
    // Lets the root's pixels go from memory when it can make them again (a deferred texture),
    // once a backend holds its own copy; pixels() makes them anew when asked.
    void releasePixels() const;
    // Whether the root makes its pixels again when asked after releasePixels() (a deferred one).
    bool remakesPixels() const { return static_cast<bool>(root().maker_) && !root().disposed_; }
    // Whether the root's pixels are in memory now (a deferred one that was never drawn: not).
    bool pixelsMade() const { return root().pixels_ != nullptr; }
    // Counts each upload and clearing, so caches built from the content can tell it changed.
    uint64_t contentVersion() const { return root().version_; }

    // Uploads new pixels into the same root texture (after a lost context, for example). The
    // bitmap must have the texture's native size. False for regions, disposed textures and while
    // the context is lost.
    bool uploadBitmap(const Bitmap& bitmap);
    // Root only: forgets the content (the texture shows nothing until the next upload).
    virtual void clearContent();
    // Called on a re-created context instead of the default restore; it should upload again.
    void setOnRestore(RestoreFn fn) { root().onRestore_ = std::move(fn); }
    bool hasOnRestore() const { return static_cast<bool>(root().onRestore_); }

    void dispose();
    bool disposed() const { return root().disposed_; }

    // Called by the context.
    virtual void contextLost();
    virtual void restore();

protected:
    Texture() = default;
    static bool admit(int width, int height, const std::string& what);
    void track();

    std::string name_;
    std::shared_ptr<Texture> parent_;
    Rect region_;
    std::optional<Rect> frame_;
    bool rotated_ = false;
    Matrix toRoot_;

    // Root state.
    int nativeWidth_ = 0;
    int nativeHeight_ = 0;
    TextureFormat format_ = TextureFormat::Bgra;
    bool mipmaps_ = false;
    std::string sourcePath_;
    mutable std::shared_ptr<const Bitmap> pixels_;
    PixelMaker maker_;
    bool contentPresent_ = false;
    bool disposed_ = false;
    uint64_t version_ = 0;
    RestoreFn onRestore_;

private:
    static std::shared_ptr<Texture> makeRoot(int width, int height, TextureFormat format, bool mipmaps,
                                             const std::string& name);
    void setPixels(const Bitmap& bitmap) const;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace rt

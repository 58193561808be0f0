/*
 * Builds root textures that own a bitmap, and regions that only hold a parent pointer and a matrix
 * into the root's pixels. Each root factory passes its size through admit() and then makeRoot(),
 * which registers the texture with the current GPU context. Content is set by setPixels() or, for
 * deferred textures, made by a callback inside pixels(). Setting or clearing content raises
 * version_, which is how caches notice a change. After a lost context, contextLost() drops the
 * content and restore() brings it back from a callback, the maker or the source file.
 */
#include "runtime/display/Texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/core/Trace.h"
#include "runtime/display/DisplayTrace.h"
#include "runtime/display/GpuContext.h"

namespace rt {

namespace {
uint64_t nextTextureNumber = 1;
uint64_t deferredMade = 0;

// The counter moves only for unnamed textures and is shared by all kinds, so "bitmap:1" may be
// followed by "empty:2".
std::string autoName(const std::string& given, const char* kind) {
    if (!given.empty()) return given;
    return std::string(kind) + ":" + std::to_string(nextTextureNumber++);
}

// What the pixels look like once stored in the texture's format.
Bitmap convert(Bitmap out, TextureFormat format) {
    // Any format other than Bgra is treated as 5-6-5 bits without alpha.
    if (format == TextureFormat::Bgra) return out;
    auto& px = out.rgba();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        const auto r5 = static_cast<unsigned>(px[i]) >> 3, g6 = static_cast<unsigned>(px[i + 1]) >> 2,
                   b5 = static_cast<unsigned>(px[i + 2]) >> 3;
        // The top bits are copied into the freed low bits so the full range survives: 255 becomes
        // 31 and then 248 | 7 = 255, while 200 becomes 25 and then 200 | 6 = 206.
        px[i] = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
        px[i + 1] = static_cast<uint8_t>((g6 << 2) | (g6 >> 4));
        px[i + 2] = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
        px[i + 3] = 255;
    }
    return out;
}
}  // namespace

Texture::~Texture() = default;

// Without a current context the default size limit applies and the lost-context test is skipped,
// so textures can be made before a context exists. Each refusal leaves a trace line and makes the
// factories return null.
bool Texture::admit(int width, int height, const std::string& what) {
    GpuContext* ctx = GpuContext::current();
    const int maxSize = ctx ? ctx->maxTextureSize() : GpuContext::kDefaultMaxTextureSize;
    if (width <= 0 || height <= 0) {
        traceWarning(kDisplayTrace, "texture " + what + " has no size");
        return false;
    }
    if (width > maxSize || height > maxSize) {
        traceWarning(kDisplayTrace, "texture " + what + " of " + std::to_string(width) + "x" + std::to_string(height) +
                                        " exceeds the largest texture size " + std::to_string(maxSize));
        return false;
    }
    if (ctx && !ctx->valid()) {
        traceWarning(kDisplayTrace, "texture " + what + " cannot be made while the GPU context is lost");
        return false;
    }
    return true;
}

// shared_from_this() needs an owning shared_ptr, so this cannot run from a constructor; makeRoot()
// calls it once t exists.
void Texture::track() {
    if (GpuContext* ctx = GpuContext::current()) ctx->track(shared_from_this());
}

std::shared_ptr<Texture> Texture::makeRoot(int width, int height, TextureFormat format, bool mipmaps,
                                           const std::string& name) {
    // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = name;
    t->nativeWidth_ = width;
    t->nativeHeight_ = height;
    t->format_ = format;
    t->mipmaps_ = mipmaps;
    t->region_ = Rect(0, 0, width, height);
    t->track();
    return t;
}

std::shared_ptr<Texture> Texture::fromBitmap(const Bitmap& bitmap, bool mipmaps, TextureFormat format,
                                             const std::string& name) {
    const std::string n = autoName(name, "bitmap");
    if (!admit(bitmap.width(), bitmap.height(), n)) return nullptr;
    auto t = makeRoot(bitmap.width(), bitmap.height(), format, mipmaps, n);
    t->setPixels(bitmap);
    return t;
}

std::shared_ptr<Texture> Texture::fromPngFile(const std::string& path, bool mipmaps, TextureFormat format) {
    std::optional<Bitmap> bmp = Bitmap::loadPng(path);
    if (!bmp || !admit(bmp->width(), bmp->height(), path)) return nullptr;
    auto t = makeRoot(bmp->width(), bmp->height(), format, mipmaps, path);
    // Kept so that restore() can read the file again after a lost context.
    t->sourcePath_ = path;
    t->setPixels(*bmp);
    return t;
}

// contentPresent_ stays false here, so hasContent() is false and pixels() returns null until
// something is uploaded.
std::shared_ptr<Texture> Texture::empty(int width, int height, TextureFormat format, const std::string& name) {
    const std::string n = autoName(name, "empty");
    if (!admit(width, height, n)) return nullptr;
    return makeRoot(width, height, format, false, n);
}

std::shared_ptr<Texture> Texture::fromColor(int width, int height, uint32_t argb, const std::string& name) {
    const std::string n = autoName(name, "color");
    if (!admit(width, height, n)) return nullptr;
    auto t = makeRoot(width, height, TextureFormat::Bgra, false, n);
    t->setPixels(Bitmap(width, height, argb));
    return t;
}

std::shared_ptr<Texture> Texture::deferred(int width, int height, PixelMaker make, const std::string& name,
                                           TextureFormat format) {
    const std::string n = autoName(name, "deferred");
    if (!make || !admit(width, height, n)) return nullptr;
    auto t = makeRoot(width, height, format, false, n);
    t->maker_ = std::move(make);
    // Content counts as present before any pixel exists; pixels() runs the maker only while this
    // flag is set.
    t->contentPresent_ = true;
    return t;
}

std::optional<std::pair<int, int>> Texture::pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // These 24 bytes are the 8-byte signature, the IHDR chunk's length and type, then width at
    // offset 16 and height at offset 20. A shorter file fails the read and gives nothing.
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), h) || std::memcmp(h + 12, "IHDR", 4) != 0)
        return std::nullopt;
    // PNG integers are big-endian: bytes 0, 0, 1, 0 give 256. Widening to uint32_t before the
    // shift keeps a high first byte from overflowing int.
    auto be = [&](int at) {
        return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | uint32_t{h[at + 3]};
    };
    const uint32_t w = be(16), hgt = be(20);
    // The cap of 1048576 per side also guarantees that both values fit the int casts below.
    if (w == 0 || hgt == 0 || w > (1u << 20) || hgt > (1u << 20)) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(hgt));
}

std::shared_ptr<Texture> Texture::fromPngFileDeferred(const std::string& path, bool mipmaps) {
    const auto size = pngSize(path);
    if (!size) {
        traceWarning(kDisplayTrace, "texture " + path + ": not a readable PNG file");
        return nullptr;
    }
    // The lambda copies path because it runs long after this call. If the file by then decodes to
    // a size other than its header gave, pixels() refuses the bitmap.
    auto t = deferred(
        size->first, size->second, [path] { return Bitmap::loadPng(path); }, path);
    if (t) {
        t->sourcePath_ = path;
        t->mipmaps_ = mipmaps;
    }
    return t;
}

uint64_t Texture::deferredPixelsMade() { return deferredMade; }

// Const, yet it fills the mutable pixels_ on first use. A cleared, lost or disposed root skips the
// maker and returns null. The caller's shared_ptr keeps the bitmap alive even if the texture drops
// it later.
std::shared_ptr<const Bitmap> Texture::pixels() const {
    const Texture& r = root();
    if (!r.pixels_ && r.maker_ && r.contentPresent_ && !r.disposed_) {
        std::optional<Bitmap> bmp = r.maker_();
        // Counts every run of a maker, including failed ones and repeats after releasePixels().
        ++deferredMade;
        if (bmp && bmp->width() == r.nativeWidth_ && bmp->height() == r.nativeHeight_) {
            // The content it stands for is the same, made or not: its version stays.
            r.pixels_ = std::make_shared<const Bitmap>(convert(std::move(*bmp), r.format_));
        } else {
            traceWarning(kDisplayTrace, "texture " + r.name_ + ": its pixels could not be made");
            // Storing a clear bitmap after a failure stops the maker from being run again on each
            // later call.
            r.pixels_ = std::make_shared<const Bitmap>(r.nativeWidth_, r.nativeHeight_, 0);
        }
    }
    return r.pixels_;
}

// contentPresent_ and version_ stay as they are, so hasContent() remains true and the next
// pixels() call runs the maker again. Textures without a maker keep their pixels, since these
// could not be rebuilt here.
void Texture::releasePixels() const {
    const Texture& r = root();
    if (r.maker_ && !r.disposed_) r.pixels_.reset();
}

// The region holds its parent by shared_ptr, so the root outlives it. Bounds are not tested here;
// TextureAtlas::addRegion() does that before calling.
std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rect& region,
                                              std::optional<Rect> frame, bool rotated, const std::string& name) {
    if (!parent) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->parent_ = parent;
    t->name_ = name.empty() ? parent->name_ + "#region" : name;
    t->region_ = region;
    t->frame_ = frame;
    t->rotated_ = rotated;
    // Rotated regions are stored turned clockwise: upright (u, v) sits at (x + w - v, y + u).
    const Matrix local =
        rotated ? Matrix(0, 1, -1, 0, region.x + region.width, region.y) : Matrix::translation(region.x, region.y);
    // The parent's matrix is applied last, so a region of a region still maps straight to root
    // pixels. For a rotated region at (10, 20) stored 8 wide and 4 high, the upright size is 4x8:
    // upright (0, 0) lands at (18, 20) and (0, 8) at (10, 20).
    t->toRoot_ = local.then(parent->toRoot_);
    return t;
}

double Texture::width() const { return frame_ ? frame_->width : contentWidth(); }
double Texture::height() const { return frame_ ? frame_->height : contentHeight(); }

// The frame offset is zero or negative, so negating it gives the margin: a 64x32 region with frame
// (-2, -2, 68, 36) is drawn at (2, 2) inside 68x36.
Rect Texture::drawRect() const {
    if (!frame_) return {0, 0, contentWidth(), contentHeight()};
    return {-frame_->x, -frame_->y, contentWidth(), contentHeight()};
}

// Corners are taken in upright space and then mapped, so their order follows the upright picture
// even when it is stored turned.
std::array<Point, 4> Texture::uvCorners() const {
    const double w = contentWidth(), h = contentHeight();
    return {toRoot_.transform({0, 0}), toRoot_.transform({w, 0}), toRoot_.transform({0, h}), toRoot_.transform({w, h})};
}

bool Texture::hasContent() const {
    const Texture& r = root();
    return !r.disposed_ && r.contentPresent_;
}

// Acts on this object and not on root(), so callers must hold a root. A new bitmap replaces the
// old one instead of overwriting it, leaving earlier results of pixels() unchanged.
void Texture::setPixels(const Bitmap& bitmap) const {
    auto& self = const_cast<Texture&>(*this);
    self.pixels_ = std::make_shared<const Bitmap>(convert(bitmap, format_));
    self.contentPresent_ = true;
    ++self.version_;
}

bool Texture::uploadBitmap(const Bitmap& bitmap) {
    if (!isRoot() || disposed_ || isRenderTexture()) return false;
    GpuContext* ctx = GpuContext::current();
    if (ctx && !ctx->valid()) return false;
    // The size is fixed for life because regions hold matrices in root pixels.
    if (bitmap.width() != nativeWidth_ || bitmap.height() != nativeHeight_) {
        traceWarning(kDisplayTrace, "texture " + name_ + ": upload of a bitmap of another size refused");
        return false;
    }
    setPixels(bitmap);
    return true;
}

// Called on a region, this clears the shared root and so every region of it. The maker is kept but
// stays idle until restore() or an upload marks content present again.
void Texture::clearContent() {
    Texture& r = root();
    r.pixels_.reset();
    r.contentPresent_ = false;
    ++r.version_;
}

void Texture::dispose() {
    if (!isRoot() || disposed_) return;  // regions share their root: nothing to free
    clearContent();
    // Dropping both callbacks also frees whatever they captured, and with no maker left pixels()
    // has nothing to rebuild from.
    onRestore_ = nullptr;
    maker_ = nullptr;
    disposed_ = true;
}

// The callback, maker and source path survive, since restore() depends on them.
void Texture::contextLost() {
    if (!isRoot() || disposed_) return;
    clearContent();
}

// Sources are tried in order: callback, maker, file. A texture with none of them stays without
// content until the next upload.
void Texture::restore() {
    if (!isRoot() || disposed_) return;
    if (onRestore_) {
        RestoreFn fn = onRestore_;  // the callback may replace itself
        fn(*this);
        return;
    }
    // Deferred PNG textures have a source path too, but stop here, so their file is not read until
    // the pixels are wanted.
    if (maker_) {
        contentPresent_ = true;  // made again when next drawn
        ++version_;
        return;
    }
    if (!sourcePath_.empty()) {
        std::optional<Bitmap> bmp = Bitmap::loadPng(sourcePath_);
        // The file may have changed on disk since it was first loaded; another size would no
        // longer match the native size and the regions.
        if (bmp && bmp->width() == nativeWidth_ && bmp->height() == nativeHeight_) {
            setPixels(*bmp);
        } else {
            traceWarning(kDisplayTrace, "texture " + name_ + " could not be restored from its file");
        }
    }
}

}  // namespace rt

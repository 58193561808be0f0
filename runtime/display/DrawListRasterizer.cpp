#include "runtime/display/DrawListRasterizer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TOLVANE_EIGHT_WIDE 1
#endif

#include "runtime/display/ColorMatrix.h"
#include "runtime/display/RenderTexture.h"

namespace rt {
namespace {

constexpr int kMaxNesting = 8;  // render textures showing render textures
constexpr int kCutMargin = 1;   // texels around the part of a picture a quad samples
// Bounds that keep texel positions in 64 bits for quads far beyond any window: columns before
// the target and texel steps per pixel (16.16 fixed point).
constexpr int kFarColumn = 1 << 20;
constexpr double kFarStep = 1ll << 40;
// Quads wider, or pieces taller, than this gather their rows each time instead of keeping them.
constexpr int kMaxResampledColumns = 4096;
constexpr int kMaxResampledRows = 4096;

// a * b / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Premultiplied src over premultiplied dst.
inline uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (src == 0) return dst;
    const uint32_t inv = 255 - sa;
    uint32_t rb = (dst & 0x00FF00FFu) * inv + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// A premultiplied texel tinted by a colour and faded by a.
inline uint32_t modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (mul255(t >> 24, a) << 24) | (mul255(mul255((t >> 16) & 0xFF, r), a) << 16) |
           (mul255(mul255((t >> 8) & 0xFF, g), a) << 8) | mul255(mul255(t & 0xFF, b), a);
}

// std::llround of x clamped to [lo, hi] (NaN to lo), without the library call: halves away from
// zero, as there. Truncation and the rest are exact for values this size.
inline int64_t roundClamped(double x, double lo, double hi) {
    x = x > hi ? hi : (x >= lo ? x : lo);
    const auto whole = static_cast<int64_t>(x);
    const double rest = x - static_cast<double>(whole);
    // Compares as numbers, not branches: which way a texel position's fraction rounds is no
    // pattern a branch predictor learns.
    return whole + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5);
}

inline uint32_t channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

// Row loops, each equal pixel for pixel to the per-pixel functions above: four pixels at a time
// in 16-bit lanes where SSE2 is there (a byte product fits a lane), the functions otherwise.
#if defined(__SSE2__)
// x * y / 255 rounded, per 16-bit lane of bytes.
inline __m128i mul255x8(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// The alphas of the pixels a lane's bytes came from, in every lane of each pixel.
inline __m128i alphas(__m128i spread) {
    const __m128i a = _mm_shufflelo_epi16(spread, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// over() for four pixels: the destination faded by what the source leaves, a 32-bit add as there.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i lo = mul255x8(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alphas(_mm_unpacklo_epi8(s, zero))));
    const __m128i hi = mul255x8(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, alphas(_mm_unpackhi_epi8(s, zero))));
    return _mm_add_epi32(s, _mm_packus_epi16(lo, hi));
}

// modulate() for four pixels: tint holds b, g, r and 255 per pixel, fade the alpha in every lane.
inline __m128i modulate4(__m128i t, __m128i tint, __m128i fade) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = mul255x8(mul255x8(_mm_unpacklo_epi8(t, zero), tint), fade);
    const __m128i hi = mul255x8(mul255x8(_mm_unpackhi_epi8(t, zero), tint), fade);
    return _mm_packus_epi16(lo, hi);
}

inline __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

#if defined(__SSE2__)
// Whether all four pixels are opaque, and whether all four are clear: most texels of a picture
// are one or the other, and those need no blend (over() gives the source, or the destination).
inline bool opaque4(__m128i s) {
    const __m128i full = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, full), full)) == 0xFFFF;
}
inline bool clear4(__m128i s) { return _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF; }
#endif

#if defined(TOLVANE_EIGHT_WIDE)
// The blend of overRow eight pixels at a time, where the processor has AVX2: the same lanes
// and sums as the four-pixel one, in two halves side by side.
__attribute__((target("avx2"))) inline __m256i mul255x16(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
__attribute__((target("avx2"))) inline __m256i alphas8(__m256i spread) {
    const __m256i a = _mm256_shufflelo_epi16(spread, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}
__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    const __m256i lo =
        mul255x16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alphas8(_mm256_unpacklo_epi8(s, zero))));
    const __m256i hi =
        mul255x16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, alphas8(_mm256_unpackhi_epi8(s, zero))));
    return _mm256_add_epi32(s, _mm256_packus_epi16(lo, hi));
}
// The pixels blended: a multiple of eight.
__attribute__((target("avx2"))) int overRow8(const uint32_t* src, uint32_t* dst, int n) {
    const __m256i full = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i* to = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, full), full)) == -1) _mm256_storeu_si256(to, s);
        else if (!_mm256_testz_si256(s, s)) _mm256_storeu_si256(to, over8(s, _mm256_loadu_si256(to)));
    }
    return i;
}
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
bool eightWide = hasAvx2();
#endif

// dst[i] = over(src[i], dst[i]).
void overRow(const uint32_t* src, uint32_t* dst, int n) {
    int i = 0;
#if defined(TOLVANE_EIGHT_WIDE)
    if (eightWide) i = overRow8(src, dst, n);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load4(src + i);
        if (opaque4(s)) store4(dst + i, s);
        else if (!clear4(s)) store4(dst + i, over4(s, load4(dst + i)));
    }
#endif
    for (; i < n; ++i) dst[i] = over(src[i], dst[i]);
}

// dst[i] = over(src, dst[i]).
void overRow(uint32_t src, uint32_t* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(static_cast<int>(src));
    for (; i + 4 <= n; i += 4) store4(dst + i, over4(s, load4(dst + i)));
#endif
    for (; i < n; ++i) dst[i] = over(src, dst[i]);
}

// dst[i] = over(modulate(src[i], r, g, b, a), dst[i]).
void overTintedRow(const uint32_t* src, uint32_t* dst, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    int i = 0;
#if defined(__SSE2__)
    const auto lane = [](uint32_t v) { return static_cast<short>(v); };
    const __m128i tint = _mm_set_epi16(255, lane(r), lane(g), lane(b), 255, lane(r), lane(g), lane(b));
    const __m128i fade = _mm_set1_epi16(lane(a));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load4(src + i);
        if (!clear4(s)) store4(dst + i, over4(modulate4(s, tint, fade), load4(dst + i)));
    }
#endif
    for (; i < n; ++i) dst[i] = over(modulate(src[i], r, g, b, a), dst[i]);
}

// The pixels x in [first, end) whose centres (x + 0.5) give 0 <= a + b * centre < 1.
void span(double a, double b, int& first, int& end) {
    if (std::abs(b) < 1e-15) {
        if (!(a >= 0 && a < 1)) end = first;
        return;
    }
    const double r0 = -a / b, r1 = (1 - a) / b;
    int lo = 0, hi = 0;
    if (b > 0) {
        lo = static_cast<int>(std::ceil(r0 - 0.5));
        hi = static_cast<int>(std::ceil(r1 - 0.5));
    } else {
        lo = static_cast<int>(std::floor(r1 - 0.5)) + 1;
        hi = static_cast<int>(std::floor(r0 - 0.5)) + 1;
    }
    first = std::max(first, lo);
    end = std::min(end, hi);
}

int clampToInt(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

}  // namespace

uint32_t DrawListPainter::premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    return (a << 24) | (mul255(channel(argb, 16), a) << 16) | (mul255(channel(argb, 8), a) << 8) |
           mul255(channel(argb, 0), a);
}

uint32_t DrawListPainter::unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un(channel(p, 16)) << 16) | (un(channel(p, 8)) << 8) | un(channel(p, 0));
}

size_t DrawListPainter::PieceHash::operator()(const Piece& p) const {
    uint64_t h = std::hash<const Texture*>()(p.root);
    for (int v : {p.x, p.y, p.width, p.height}) h = (h ^ static_cast<uint32_t>(v)) * uint64_t{0x100000001B3};
    return static_cast<size_t>(h);
}

size_t DrawListPainter::textureBytes() const {
    size_t n = 0;
    for (const auto& [key, t] : texels_) n += t.pixels.size() * sizeof(uint32_t);
    return n;
}

size_t DrawListPainter::textureCount() const {
    std::unordered_set<const Texture*> roots;
    for (const auto& [key, t] : texels_) roots.insert(key.root);
    return roots.size();
}

size_t DrawListPainter::storedBytes() const {
    size_t n = 0;
    for (const auto& [root, s] : stored_) n += s.texels ? s.texels->bytes() : 0;
    return n;
}

void DrawListPainter::forgetAll() {
    texels_.clear();
    stored_.clear();
    resampledBytes_ = 0;
}

DrawListPainter::Resampled* DrawListPainter::resampledOf(Texels& tex, int64_t fx, int64_t fdtx, int n, uint32_t tint) {
    for (Resampled& rs : tex.resampled) {
        if (rs.fx == fx && rs.fdtx == fdtx && rs.n == n && rs.tint == tint) {
            rs.used = frames_;
            return &rs;
        }
    }
    if (n <= 0 || n > kMaxResampledColumns || tex.piece.height > kMaxResampledRows) return nullptr;
    // Columns asked for in this frame, not in the one before: painted from rows gathered anew.
    auto& asked = tex.asked;
    auto was = std::find_if(asked.begin(), asked.end(), [&](const Texels::Asked& a) {
        return a.fx == fx && a.fdtx == fdtx && a.n == n && a.tint == tint;
    });
    if (was == asked.end() || was->frame + 1 < frames_) {
        if (was == asked.end()) {
            if (asked.size() < kResampledPerPiece) {
                was = asked.insert(asked.end(), Texels::Asked{fx, fdtx, n, tint, 0});
            } else {
                was = std::min_element(asked.begin(), asked.end(), [](const Texels::Asked& a, const Texels::Asked& b) {
                    return a.frame < b.frame;
                });
                *was = Texels::Asked{fx, fdtx, n, tint, 0};
            }
        }
        was->frame = frames_;
        return nullptr;
    }
    if (was->frame == frames_) return nullptr;
    asked.erase(was);
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(tex.piece.height) * sizeof(uint32_t);
    // The set used longest ago makes room when the piece has its fill, unless it is in use in
    // this frame.
    Resampled* slot = nullptr;
    if (tex.resampled.size() >= kResampledPerPiece) {
        slot = &*std::min_element(tex.resampled.begin(), tex.resampled.end(),
                                  [](const Resampled& a, const Resampled& b) { return a.used < b.used; });
        if (slot->used == frames_) return nullptr;
    }
    const size_t freed = slot ? slot->bytes : 0;
    if (resampledBytes_ - freed + bytes > kResampledBytes) return nullptr;
    if (slot == nullptr) slot = &tex.resampled.emplace_back();
    resampledBytes_ -= freed;
    *slot = Resampled{fx, fdtx, n, tint, frames_, {}, {}, bytes};
    slot->texels.resize(static_cast<size_t>(n) * static_cast<size_t>(tex.piece.height));
    slot->made.assign(static_cast<size_t>(tex.piece.height), 0);
    resampledBytes_ += bytes;
    return slot;
}

const uint32_t* DrawListPainter::rowOf(Resampled& rs, const Texels& tex, int y) {
    uint32_t* row = rs.texels.data() + static_cast<ptrdiff_t>(y) * rs.n;
    if (rs.made[static_cast<size_t>(y)]) return row;
    const int tw = tex.piece.width, ox = tex.piece.x;
    const uint32_t* texelRow = tex.pixels.data() + static_cast<ptrdiff_t>(y) * tw;
    int64_t at = rs.fx;
    for (int k = 0; k < rs.n; ++k, at += rs.fdtx)
        row[k] = texelRow[std::clamp(static_cast<int>(at >> 16) - ox, 0, tw - 1)];
    if (rs.tint != 0xFFFFFFFFu) {
        const uint32_t r = channel(rs.tint, 16), g = channel(rs.tint, 8), b = channel(rs.tint, 0), a = rs.tint >> 24;
        for (int k = 0; k < rs.n; ++k) row[k] = modulate(row[k], r, g, b, a);
    }
    rs.made[static_cast<size_t>(y)] = 1;
    ++rowsMade_;
    return row;
}

size_t DrawListPainter::forgetUnused(uint64_t keepFrames) {
    size_t freed = std::exchange(released_, 0);
    std::erase_if(stored_, [&](const auto& kv) {
        const std::shared_ptr<const Texture> owner = kv.second.owner.lock();
        if (!owner) {
            if (kv.second.texels) freed += kv.second.texels->bytes();
            return true;
        }
        // Pixels that another painter (a snapshot) had the texture make again: the tiles here
        // stand for them.
        if (owner->pixelsMade() && owner->contentVersion() == kv.second.version) {
            freed += static_cast<size_t>(owner->nativeWidth()) * static_cast<size_t>(owner->nativeHeight()) * 4;
            owner->releasePixels();
        }
        return false;
    });
    if (!sweeping_) return freed;
    sweeping_ = false;
    nextSweep_ = frames_ + kSweepFrames;
    // One pass: the pieces let go, and of those kept the resampled rows not drawn for a while.
    resampledBytes_ = 0;
    for (auto it = texels_.begin(); it != texels_.end();) {
        Texels& t = it->second;
        const bool gone = t.owner.expired() || t.used + keepFrames < frames_;
        for (const Resampled& rs : t.resampled) {
            if (gone || rs.used + kResampledKeepFrames < frames_) freed += rs.bytes;
            else resampledBytes_ += rs.bytes;
        }
        if (gone) {
            freed += t.pixels.size() * sizeof(uint32_t);
            it = texels_.erase(it);
            continue;
        }
        std::erase_if(t.resampled, [&](const Resampled& rs) { return rs.used + kResampledKeepFrames < frames_; });
        ++it;
    }
    return freed;
}

std::optional<DrawListPainter::Piece> DrawListPainter::pieceOf(const DrawCommand& c) const {
    const Texture& root = c.texture->root();
    if (!root.hasContent()) return std::nullopt;
    const int w = root.nativeWidth(), h = root.nativeHeight();
    Piece whole{&root, 0, 0, w, h};
    if (!keep_ || root.isRenderTexture() || w <= 0 || h <= 0 ||
        static_cast<size_t>(w) * static_cast<size_t>(h) <= cutAbove_)
        return whole;
    // The quad samples the parallelogram of its first three corners' texel positions; its
    // nearest texels lie within a texel of it.
    const Point& a = c.uvs[0];
    const Point b = c.uvs[1], d = c.uvs[2], e = c.uvs[1] + c.uvs[2] - c.uvs[0];
    const double minX = std::min({a.x, b.x, d.x, e.x}), maxX = std::max({a.x, b.x, d.x, e.x});
    const double minY = std::min({a.y, b.y, d.y, e.y}), maxY = std::max({a.y, b.y, d.y, e.y});
    if (!std::isfinite(minX + maxX + minY + maxY)) return whole;
    // Sampling clamps to the root's edges: the piece holds the edge texels a quad beyond it uses.
    const auto range = [](double lo, double hi, int size, int& first, int& count) {
        first = std::clamp(clampToInt(std::floor(lo)) - kCutMargin, 0, size - 1);
        const int end = std::clamp(clampToInt(std::ceil(hi)) + kCutMargin, first + 1, size);
        count = end - first;
    };
    Piece p{&root};
    range(minX, maxX, w, p.x, p.width);
    range(minY, maxY, h, p.y, p.height);
    return p;
}

DrawListPainter::Texels* DrawListPainter::texelsOf(const Piece& piece, int depth) {
    const Texture& root = *piece.root;
    auto it = texels_.find(piece);
    if (it != texels_.end()) {
        // The key holds the root's address, so a live owner is that root (a new texture at the
        // address of a freed one finds the owner expired); no reference is taken to ask.
        if (!it->second.owner.expired() && it->second.version == root.contentVersion()) {
            it->second.used = frames_;
            return &it->second;
        }
        texels_.erase(it);
    }
    return make(piece, root, depth);
}

DrawListPainter::Texels* DrawListPainter::make(const Piece& piece, const Texture& root, int depth) {
    Texels t;
    t.owner = root.weak_from_this();
    t.version = root.contentVersion();
    t.piece = piece;
    t.used = frames_;
    const bool whole =
        piece.x == 0 && piece.y == 0 && piece.width == root.nativeWidth() && piece.height == root.nativeHeight();
    if (piece.width <= 0 || piece.height <= 0) return nullptr;
    if (const auto* rtex = dynamic_cast<const RenderTexture*>(&root)) {
        if (depth >= kMaxNesting) return nullptr;
        t.pixels.assign(static_cast<size_t>(piece.width) * static_cast<size_t>(piece.height), 0);
        ++depth_;
        paint(rtex->drawList(), Target{t.pixels.data(), piece.width, piece.height, piece.width},
              Area{0, 0, piece.width, piece.height});
        --depth_;
    } else if (const CompressedTexels* store = whole ? nullptr : storeOf(root)) {
        t.pixels = store->cut(piece.x, piece.y, piece.width, piece.height);
    } else {
        const std::shared_ptr<const Bitmap> px = root.pixels();
        if (!px || px->width() != root.nativeWidth() || px->height() != root.nativeHeight()) return nullptr;
        if (whole) {
            t.pixels = DrawListRasterizer::fromBitmap(*px);
            // The painted copy is the one in use now; the texture makes its own again if asked.
            if (keep_) root.releasePixels();
        } else {
            t.pixels = DrawListRasterizer::fromBitmap(*px, piece.x, piece.y, piece.width, piece.height);
        }
    }
    return &(texels_[piece] = std::move(t));
}

const CompressedTexels* DrawListPainter::storeOf(const Texture& root) {
    auto it = stored_.find(&root);
    if (it != stored_.end()) {
        if (it->second.owner.lock().get() == &root && it->second.version == root.contentVersion())
            return it->second.texels.get();
        stored_.erase(it);
    }
    // A texture that keeps its pixels anyway has its pieces cut from them.
    if (!root.remakesPixels()) return nullptr;
    const std::shared_ptr<const Bitmap> px = root.pixels();
    if (!px || px->width() != root.nativeWidth() || px->height() != root.nativeHeight()) return nullptr;
    auto texels = std::make_unique<CompressedTexels>(*px);
    if (!texels->valid()) return nullptr;
    root.releasePixels();
    released_ += px->rgba().size();
    Stored& s = stored_[&root];
    s.owner = root.weak_from_this();
    s.version = root.contentVersion();
    s.texels = std::move(texels);
    return s.texels.get();
}

void DrawListPainter::beginFrame(const DrawList& list) {
    ++frames_;
    sweeping_ = frames_ >= nextSweep_;
    if (!sweeping_) return;
    for (const DrawCommand& c : list.commands()) {
        if (c.type != DrawCommand::Type::Quad || !c.texture || c.alpha <= 0) continue;
        const std::optional<Piece> piece = pieceOf(c);
        if (!piece) continue;
        if (auto it = texels_.find(*piece); it != texels_.end()) it->second.used = frames_;
    }
}

void DrawListPainter::paint(const DrawList& list, const Target& target, const Area& area, double scale, double offsetX,
                            double offsetY) {
    paint(list, target, std::vector<Span>{{area, 0, SIZE_MAX}}, scale, offsetX, offsetY);
}

void DrawListPainter::paint(const DrawList& list, const Target& target, const std::vector<Span>& spansIn, double scale,
                            double offsetX, double offsetY) {
    if (target.pixels == nullptr) return;
    // The spans' areas within the target; the commands from the first any paints to the last.
    struct Clamped {
        int x0, y0, x1, y1;
        size_t first, end;
    };
    std::vector<Clamped> spans;
    size_t first = SIZE_MAX, end = 0;
    for (const Span& sp : spansIn) {
        const Clamped cs{std::max(0, sp.area.x),
                         std::max(0, sp.area.y),
                         std::min(target.width, sp.area.x + sp.area.width),
                         std::min(target.height, sp.area.y + sp.area.height),
                         sp.first,
                         sp.end};
        if (cs.x1 <= cs.x0 || cs.y1 <= cs.y0 || cs.end <= cs.first) continue;
        spans.push_back(cs);
        first = std::min(first, cs.first);
        end = std::max(end, cs.end);
    }
    if (spans.empty()) return;
    std::vector<bool> groups;  // per open filter: whether it is a colour matrix
    std::vector<ColorMatrix> matrices;
    const int depth = depth_;
    // Consecutive quads mostly share a piece: its texels are looked up once.
    std::optional<Piece> lastPiece;
    Texels* lastTexels = nullptr;
    const std::vector<DrawCommand>& commands = list.commands();
    for (size_t at = first; at < std::min(end, commands.size()); ++at) {
        const DrawCommand& c = commands[at];
        if (c.type == DrawCommand::Type::BeginFilter) {
            const bool matrix = c.filter && c.filter->kind == FilterKind::ColorMatrix;
            groups.push_back(matrix);
            if (matrix) matrices.emplace_back(ColorMatrix(c.filter->matrix));
            continue;
        }
        if (c.type == DrawCommand::Type::EndFilter) {
            if (!groups.empty()) {
                if (groups.back()) matrices.pop_back();
                groups.pop_back();
            }
            continue;
        }
        const uint32_t alpha = static_cast<uint32_t>(roundClamped(c.alpha * 255, 0, 255));
        if (alpha == 0) continue;
        Point p[4];
        for (int i = 0; i < 4; ++i) {
            const Point& q = c.corners[static_cast<size_t>(i)];
            p[i] = {q.x * scale + offsetX, q.y * scale + offsetY};
        }
        const Point eu = p[1] - p[0], ev = p[2] - p[0];
        const double det = eu.x * ev.y - eu.y * ev.x;
        if (std::abs(det) < 1e-12) continue;
        // The pixels whose centres lie in the quad's bounds, its clip and the area.
        double left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        double top = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        // Texel positions along a row are stepped from the quad's own first column, so that a
        // pixel samples the same texel whatever area or clip its row starts at.
        const int anchor = std::max(clampToInt(std::ceil(left - 0.5)), -kFarColumn);
        const int quadEnd = clampToInt(std::ceil(right - 0.5));
        if (c.clip) {
            left = std::max(left, c.clip->x * scale + offsetX);
            right = std::min(right, (c.clip->x + c.clip->width) * scale + offsetX);
            top = std::max(top, c.clip->y * scale + offsetY);
            bottom = std::min(bottom, (c.clip->y + c.clip->height) * scale + offsetY);
        }
        const int qx0 = clampToInt(std::ceil(left - 0.5)), qx1 = clampToInt(std::ceil(right - 0.5));
        const int qy0 = clampToInt(std::ceil(top - 0.5)), qy1 = clampToInt(std::ceil(bottom - 0.5));
        const auto paints = [&](const Clamped& sp) {
            return at >= sp.first && at < sp.end && std::max(sp.x0, qx0) < std::min(sp.x1, qx1) &&
                   std::max(sp.y0, qy0) < std::min(sp.y1, qy1);
        };
        if (std::none_of(spans.begin(), spans.end(), paints)) continue;
        Texels* tex = nullptr;
        if (c.texture) {
            const std::optional<Piece> piece = pieceOf(c);
            if (piece && piece == lastPiece && lastTexels) {
                tex = lastTexels;
                tex->used = frames_;
            } else {
                tex = piece ? texelsOf(*piece, depth) : nullptr;
                lastPiece = piece;
                lastTexels = tex;
            }
        }

        const bool uniform = c.colors[0] == c.colors[1] && c.colors[0] == c.colors[2] && c.colors[0] == c.colors[3];
        const uint32_t cr = channel(c.colors[0], 16), cg = channel(c.colors[0], 8), cb = channel(c.colors[0], 0);
        const bool plain = uniform && (c.colors[0] & 0xFFFFFF) == 0xFFFFFF && alpha == 255 && matrices.empty();
        const uint32_t solid = (alpha << 24) | (mul255(cr, alpha) << 16) | (mul255(cg, alpha) << 8) | mul255(cb, alpha);

        // u and v of a pixel centre (0..1 across the quad's two edges), and their steps per pixel.
        const double dudx = ev.y / det, dvdx = -eu.y / det;
        // Texel position steps, in root pixels.
        const Point tu = c.uvs[1] - c.uvs[0], tv = c.uvs[2] - c.uvs[0];
        const double dtx = tu.x * dudx + tv.x * dvdx, dty = tu.y * dudx + tv.y * dvdx;
        const auto fixed = [](double steps) { return roundClamped(steps * 65536, -kFarStep, kFarStep); };
        const int64_t fdtx = fixed(dtx), fdty = fixed(dty);

        // Texels taken along one texel row for each pixel row (no turn against the texture), with
        // one colour over the quad and no filter: the row's texels are gathered, then blended in a
        // row loop.
        const bool rowLoop = rowLoops_ && tex && fdty == 0 && uniform && matrices.empty();
        rows_.reset();
        // A scaled upright quad of the window's painter keeps its rows resampled between frames.
        const uint32_t tint = (alpha << 24) | (cr << 16) | (cg << 8) | cb;
        const bool keepRows = rowLoop && keep_ && (fdtx != 65536 || !plain) && anchor > -kFarColumn &&
                              quadEnd - anchor <= kMaxResampledColumns && depth == 0;
        Resampled* resampled = nullptr;
        bool resampledAsked = false;

        for (const Clamped& sp : spans) {
            if (!paints(sp)) continue;
            const int x0 = std::max(sp.x0, qx0), x1 = std::min(sp.x1, qx1);
            const int y0 = std::max(sp.y0, qy0), y1 = std::min(sp.y1, qy1);
            // An upright quad's rows all span the same columns: u does not change down the quad.
            const bool upright = ev.x == 0 && eu.y == 0;
            // Upright, u is the same down the quad (py * ev.x adds a zero), and with texel columns
            // that do not step with v so is the texel column each row starts at: worked out once.
            const double uaUpright = upright ? -p[0].x * ev.y / det : 0.0;
            int uprightStart = x0, uprightEnd = x1;
            if (upright) span(uaUpright, dudx, uprightStart, uprightEnd);
            const bool fxUpright = upright && tex && tv.x == 0;
            std::optional<int64_t> rowFx;
            // A row loop's pixel row of the area: its texels blended over the row from xs to xe.
            const auto loopRow = [&](uint32_t* row, int xs, int xe, int iy, int64_t fx) {
                if (keepRows) {
                    const int64_t fxAnchor = fx - (xs - anchor) * fdtx;
                    if (!resampledAsked) {
                        resampledAsked = true;
                        resampled = resampledOf(*tex, fxAnchor, fdtx, quadEnd - anchor, tint);
                    }
                    // Kept rows are tinted already.
                    if (resampled && resampled->fx == fxAnchor) {
                        overRow(rowOf(*resampled, *tex, iy) + (xs - anchor), row + xs, xe - xs);
                        return;
                    }
                }
                const uint32_t* from = rows_.take(tex->pixels.data() + static_cast<ptrdiff_t>(iy) * tex->piece.width,
                                                  iy, tex->piece.width, tex->piece.x, fx, fdtx, xe - xs);
                if (plain) overRow(from, row + xs, xe - xs);
                else overTintedRow(from, row + xs, xe - xs, cr, cg, cb, alpha);
            };
            // Upright with the texel column fixed down the quad, the rows differ only in v and
            // the texel row it gives: those are worked out for all the area's rows first, in a
            // loop of plain arithmetic whose divisions overlap (the same values as row by row).
            if (rowLoop && fxUpright && uprightStart < uprightEnd) {
                const double ua0 = uaUpright + (anchor + 0.5) * dudx;
                const int64_t fx = fixed(c.uvs[0].x + tu.x * ua0) + (uprightStart - anchor) * fdtx;
                std::vector<int>& texelRows = texelRows_;
                texelRows.resize(static_cast<size_t>(y1 - y0));
                const int oy = tex->piece.y, th = tex->piece.height;
                for (int y = y0; y < y1; ++y) {
                    const double py = y + 0.5 - p[0].y;
                    const double va = (eu.x * py + eu.y * p[0].x) / det;
                    const double va0 = va + (anchor + 0.5) * dvdx;
                    const int64_t fy = fixed(c.uvs[0].y + tu.y * ua0 + tv.y * va0);
                    const int iy = std::clamp(static_cast<int>(fy >> 16) - oy, 0, th - 1);
                    texelRows[static_cast<size_t>(y - y0)] = va >= 0 && va < 1 ? iy : -1;
                }
                for (int y = y0; y < y1; ++y) {
                    const int iy = texelRows[static_cast<size_t>(y - y0)];
                    if (iy >= 0)
                        loopRow(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch, uprightStart, uprightEnd, iy,
                                fx);
                }
                continue;
            }
            for (int y = y0; y < y1; ++y) {
                const double py = y + 0.5 - p[0].y;
                // At the centre of pixel x: u = ua + (x + 0.5) * dudx.
                const double ua = upright ? uaUpright : (-p[0].x * ev.y - py * ev.x) / det;
                const double va = (eu.x * py + eu.y * p[0].x) / det;
                int xs = x0, xe = x1;
                if (upright) {
                    xs = uprightStart;
                    xe = va >= 0 && va < 1 ? uprightEnd : xs;
                } else {
                    span(ua, dudx, xs, xe);
                    span(va, dvdx, xs, xe);
                }
                if (xe <= xs) continue;
                uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
                if (tex == nullptr && uniform && matrices.empty()) {
                    if (solid >> 24 == 255) std::fill(row + xs, row + xe, solid);
                    else if (rowLoops_) overRow(solid, row + xs, xe - xs);
                    else
                        for (int x = xs; x < xe; ++x) row[x] = over(solid, row[x]);
                    continue;
                }
                int64_t fx = 0, fy = 0;
                if (tex) {
                    const double ua0 = ua + (anchor + 0.5) * dudx, va0 = va + (anchor + 0.5) * dvdx;
                    if (!fxUpright || !rowFx) {
                        fx = fixed(c.uvs[0].x + tu.x * ua0 + tv.x * va0) + (xs - anchor) * fdtx;
                        if (fxUpright) rowFx = fx;
                    } else {
                        fx = *rowFx;
                    }
                    fy = fixed(c.uvs[0].y + tu.y * ua0 + tv.y * va0) + (xs - anchor) * fdty;
                }
                // Texel positions are the root's; the piece starts at (ox, oy) in it.
                const int ox = tex ? tex->piece.x : 0, oy = tex ? tex->piece.y : 0;
                const int tw = tex ? tex->piece.width : 0, th = tex ? tex->piece.height : 0;
                const uint32_t* texels = tex ? tex->pixels.data() : nullptr;
                if (rowLoop) {
                    loopRow(row, xs, xe, std::clamp(static_cast<int>(fy >> 16) - oy, 0, th - 1), fx);
                    continue;
                }
                if (tex && plain) {
                    for (int x = xs; x < xe; ++x, fx += fdtx, fy += fdty) {
                        const int ix = std::clamp(static_cast<int>(fx >> 16) - ox, 0, tw - 1);
                        const int iy = std::clamp(static_cast<int>(fy >> 16) - oy, 0, th - 1);
                        row[x] = over(texels[static_cast<ptrdiff_t>(iy) * tw + ix], row[x]);
                    }
                    continue;
                }
                // The general pixel: corner colours across, the texel, the filters' matrices.
                for (int x = xs; x < xe; ++x, fx += fdtx, fy += fdty) {
                    uint32_t r = cr, g = cg, b = cb;
                    if (!uniform) {
                        const double pu = ua + (x + 0.5) * dudx, pv = va + (x + 0.5) * dvdx;
                        const double su = std::clamp(pu, 0.0, 1.0), sv = std::clamp(pv, 0.0, 1.0);
                        auto mix = [&](int shift) {
                            const double top0 =
                                channel(c.colors[0], shift) * (1 - su) + channel(c.colors[1], shift) * su;
                            const double bot =
                                channel(c.colors[2], shift) * (1 - su) + channel(c.colors[3], shift) * su;
                            return static_cast<uint32_t>(roundClamped(top0 * (1 - sv) + bot * sv, 0, 255));
                        };
                        r = mix(16);
                        g = mix(8);
                        b = mix(0);
                    }
                    uint32_t src = 0;
                    if (tex) {
                        const int ix = std::clamp(static_cast<int>(fx >> 16) - ox, 0, tw - 1);
                        const int iy = std::clamp(static_cast<int>(fy >> 16) - oy, 0, th - 1);
                        src = modulate(texels[static_cast<ptrdiff_t>(iy) * tw + ix], r, g, b, alpha);
                    } else {
                        src = (alpha << 24) | (mul255(r, alpha) << 16) | (mul255(g, alpha) << 8) | mul255(b, alpha);
                    }
                    for (auto m = matrices.rbegin(); m != matrices.rend(); ++m)
                        src = premultiply(m->apply(unpremultiply(src)));
                    row[x] = over(src, row[x]);
                }
            }
        }
    }
}

bool DrawListPainter::setEightWide(bool on) {
#if defined(TOLVANE_EIGHT_WIDE)
    eightWide = on && hasAvx2();
    return eightWide;
#else
    (void)on;
    return false;
#endif
}

const uint32_t* DrawListPainter::RowTexels::take(const uint32_t* texelRow, int texelY, int tw, int ox, int64_t fx,
                                                 int64_t fdtx, int n) {
    // One texel a pixel: the row's texels themselves, when none is clamped to an edge.
    if (fdtx == 65536) {
        const int64_t first = (fx >> 16) - ox;
        if (first >= 0 && first + n <= tw) return texelRow + first;
    }
    if (!valid_ || fx != fx_ || fdtx != fdtx_ || n != n_) {
        columns_.resize(static_cast<size_t>(n));
        int64_t at = fx;
        for (int k = 0; k < n; ++k, at += fdtx)
            columns_[static_cast<size_t>(k)] = std::clamp(static_cast<int>(at >> 16) - ox, 0, tw - 1);
        valid_ = true;
        fx_ = fx;
        fdtx_ = fdtx;
        n_ = n;
        texelY_ = -1;
    }
    // A magnified quad samples a texel row for several pixel rows in turn.
    if (texelY != texelY_) {
        texels_.resize(static_cast<size_t>(n));
        for (size_t k = 0; k < columns_.size(); ++k) texels_[k] = texelRow[columns_[k]];
        texelY_ = texelY;
    }
    return texels_.data();
}

std::vector<uint32_t> DrawListRasterizer::fromBitmap(const Bitmap& bitmap) {
    return fromBitmap(bitmap, 0, 0, bitmap.width(), bitmap.height());
}

std::vector<uint32_t> DrawListRasterizer::fromBitmap(const Bitmap& bitmap, int x, int y, int width, int height) {
    // The rectangle's part inside the bitmap.
    const auto inside = [](int at, int size, int limit, int& first, int& count) {
        first = std::clamp(at, 0, limit);
        count = static_cast<int>(std::clamp<int64_t>(int64_t{at} + size, first, limit) - first);
    };
    inside(x, width, bitmap.width(), x, width);
    inside(y, height, bitmap.height(), y, height);
    const std::vector<uint8_t>& px = bitmap.rgba();
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        const uint8_t* in =
            px.data() +
            (static_cast<size_t>(y + row) * static_cast<size_t>(bitmap.width()) + static_cast<size_t>(x)) * 4;
        uint32_t* to = out.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int i = 0; i < width; ++i, in += 4) {
            const uint32_t a = in[3];
            if (a == 0) continue;
            const uint32_t r = in[0], g = in[1], b = in[2];
            to[i] = a == 255 ? (0xFF000000u | (r << 16) | (g << 8) | b)
                             : ((a << 24) | (mul255(r, a) << 16) | (mul255(g, a) << 8) | mul255(b, a));
        }
    }
    return out;
}

Bitmap DrawListRasterizer::toBitmap(const std::vector<uint32_t>& pixels, int width, int height) {
    Bitmap out(width, height, 0);
    std::vector<uint8_t>& px = out.rgba();
    const size_t n = std::min(pixels.size(), px.size() / 4);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = DrawListPainter::unpremultiply(pixels[i]);
        px[4 * i] = static_cast<uint8_t>(s >> 16);
        px[4 * i + 1] = static_cast<uint8_t>(s >> 8);
        px[4 * i + 2] = static_cast<uint8_t>(s);
        px[4 * i + 3] = static_cast<uint8_t>(s >> 24);
    }
    return out;
}

Bitmap DrawListRasterizer::rasterize(const DrawList& list, int width, int height, uint32_t background, double scale) {
    if (width <= 0 || height <= 0) return Bitmap(width, height, background);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                 DrawListPainter::premultiply(background));
    DrawListPainter painter;
    painter.paint(list, {pixels.data(), width, height, width}, {0, 0, width, height}, scale);
    return toBitmap(pixels, width, height);
}

bool DrawListRasterizer::writePng(const DrawList& list, int width, int height, const std::string& path,
                                  uint32_t background, double scale) {
    const Bitmap b = rasterize(list, width, height, background, scale);
    return !b.empty() && b.savePng(path);
}

}  // namespace rt

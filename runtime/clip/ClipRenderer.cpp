/*
 * Turns a tree of clips and text fields into quads in a DrawList, passing matrix, alpha and clip
 * rectangle down from parent to child. Runs of vector shapes and whole text boxes become textures,
 * painted in callbacks at a scale rounded to quarters; image shapes use the texture they already
 * have. Shape pictures are cached by symbol, run and scale, text pictures by their look. Both draw
 * calls raise frame_ first, and the entries they use are stamped with it. drawInto ends with
 * forgetUnused, which ages the caches by those stamps; drawNode drops nothing.
 */
#include "runtime/clip/ClipRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Trace.h"
#include "runtime/display/GpuContext.h"
#include "runtime/render/OutlineFont.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/render/ShapePainter.h"
#include "runtime/render/VectorTextField.h"

namespace rt {

namespace {

// Limits of the picture scale: 1 quarter is scale 0.25, 16 quarters is scale 4. Anything shown
// larger is stretched from the picture at scale 4, which bounds the size of textures.
constexpr int kMinQuarters = 1;
constexpr int kMaxQuarters = 16;
// The same pad that drawExtent counts. If pictures were padded by more, drawTree could pass over a
// subtree whose edge still shows.
constexpr double kPad = ClipNode::kShapePad;

// The scale a node is shown at, in quarters.
int quartersOf(const Matrix& m) {
    // Upright, as nearly all are: the same lengths without the square roots.
    const double s = m.b == 0 && m.c == 0 ? std::max(std::abs(m.a), std::abs(m.d))
                                          : std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    // NaN and infinity cannot be cast to int, so they are caught before the line below.
    if (!std::isfinite(s)) return kMinQuarters;
    // Rounded up, so a picture is shrunk rather than enlarged: scale 1.1 gives 5 quarters, that is
    // 1.25. The small subtraction keeps a scale of 1.0000000001 at 4 quarters instead of 5. Within
    // one step a slow zoom goes on using the same picture.
    return std::clamp(static_cast<int>(std::ceil(s * 4 - 1e-9)), kMinQuarters, kMaxQuarters);
}

bool isVector(const ArtShape& s) { return s.type != ArtShape::Type::Image; }

// The shape's alpha goes into the paint's alpha alone; gradient stops keep their own.
ShapePainter::Paint paintOf(const ArtFill& f, const ArtRect& box, double alpha) {
    ShapePainter::Paint p;
    p.color = f.color;
    p.alpha = f.alpha * alpha;
    p.angle = f.angle;
    p.box = Rect(box.x, box.y, box.width, box.height);
    for (const ArtGradientStop& g : f.gradient) p.gradient.push_back({g.at, g.color, g.alpha});
    return p;
}

ShapePainter::Path outlineOf(const ArtShape& s) {
    const Rect r(s.rect.x, s.rect.y, s.rect.width, s.rect.height);
    switch (s.type) {
        case ArtShape::Type::Rect: return ShapePainter::rectangle(r, s.radius);
        case ArtShape::Type::Ellipse: return ShapePainter::ellipse(r);
        default: {
            ShapePainter::Path p;
            for (const ArtPoint& q : s.points) p.push_back({q.x, q.y});
            return p;
        }
    }
}

void paintShape(ShapePainter& painter, const ArtShape& s) {
    const ShapePainter::Path outline = outlineOf(s);
    // Measured on a copy without its stroke, so that the stroke's width does not change the box
    // given to both paints.
    ArtShape bare = s;
    bare.stroke.reset();
    const ArtRect box = bare.extent();
    // The fill goes first, so the stroke lies over its edge. A polyline is open: it gets no fill,
    // and its stroke is not closed.
    if (s.fill && s.type != ArtShape::Type::Polyline) painter.fill({outline}, paintOf(*s.fill, box, s.alpha));
    if (s.stroke) {
        ArtFill f;
        f.color = s.stroke->color;
        f.alpha = s.stroke->alpha;
        painter.stroke(outline, s.type != ArtShape::Type::Polyline, s.stroke->width, paintOf(f, box, s.alpha));
    }
}

// A quad of the local rectangle through m, showing the texture's content corners.
DrawCommand quadOf(const Rect& local, const Matrix& m, double alpha, const TexturePtr& texture,
                   const std::array<Point, 4>& uvs, const std::optional<Rect>& scissor) {
    DrawCommand c;
    c.type = DrawCommand::Type::Quad;
    c.texture = texture;
    // Top left, top right, bottom left, bottom right. The uvs must come in the same order, or the
    // picture would be twisted.
    c.corners = {m.transform({local.x, local.y}), m.transform({local.right(), local.y}),
                 m.transform({local.x, local.bottom()}), m.transform({local.right(), local.bottom()})};
    c.uvs = uvs;
    c.alpha = alpha;
    c.clip = scissor;
    return c;
}

// Whether what lies in the local extent through m is wholly outside the clip, with a unit to
// spare for rounding: neither its quads nor their smoothed edges reach a pixel inside.
bool outside(const Matrix& m, const ArtRect& extent, const Rect& clip) {
    constexpr double kSpare = 1;
    if (extent.isEmpty()) return true;
    const Rect b = m.transformBounds(Rect(extent.x, extent.y, extent.width, extent.height));
    // With a clip starting at x 100, a box ending at 99 is outside, while one ending at 99.5 is
    // still drawn.
    return b.right() + kSpare <= clip.x || b.x >= clip.right() + kSpare || b.bottom() + kSpare <= clip.y ||
           b.y >= clip.bottom() + kSpare;
}

// Corners in texture pixels, in the order quadOf uses.
std::array<Point, 4> pixelCorners(double w, double h) { return {Point{0, 0}, Point{w, 0}, Point{0, h}, Point{w, h}}; }

}  // namespace

ClipRenderer::ClipRenderer(const ClipStage& stage, std::filesystem::path fontDir)
    : stage_(stage), fontDir_(fontDir.empty() ? ResourceDefaults::outlineFontDir() : std::move(fontDir)) {}

ClipRenderer::~ClipRenderer() = default;

std::string ClipRenderer::outlineFontFor(const std::string& artFont, const std::filesystem::path& fontDir) {
    struct Face {
        const char* art;
        const char* name;
        const char* regular;
        const char* bold;
    };
    static constexpr Face faces[] = {{"sans", "ClassicSans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
                                     {"mono", "ClassicMono", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
                                     {"serif", "ClassicSerif", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}};
    // An art font name that matches no row falls back to the first, sans.
    const Face* face = &faces[0];
    for (const Face& f : faces) {
        if (artFont == f.art) face = &f;
    }
    // Shared by all renderers, like the registry. A face is tried once, so a file that fails to
    // load gives one trace line and not one per text drawn; the directory given at that first try
    // is the one that counts.
    static std::set<std::string> tried;
    auto& registry = OutlineFontRegistry::shared();
    if (!registry.has(face->name) && tried.insert(face->name).second) {
        std::string error;
        if (auto regular = OutlineFont::fromFile(fontDir / face->regular, &error))
            registry.registerFont(face->name, regular, false);
        else traceWarning("clip", "font " + std::string(face->regular) + ": " + error + "; its texts draw nothing");
        if (auto bold = OutlineFont::fromFile(fontDir / face->bold, &error))
            registry.registerFont(face->name, bold, true);
    }
    return face->name;
}

void ClipRenderer::drawInto(DrawList& out) {
    ++frame_;
    drawTree(stage_.root(), Matrix(), 1, std::nullopt, out);
    forgetUnused();
}

// The parent's full matrix puts the node where it stands on the stage, but the alpha, visibility
// and masks of its ancestors are not applied.
void ClipRenderer::drawNode(const ClipNode& node, DrawList& out) {
    ++frame_;
    const Matrix parent = node.parent() != nullptr ? node.parent()->globalMatrix() : Matrix();
    drawTree(node, parent, 1, std::nullopt, out);
}

void ClipRenderer::drawTree(const ClipNode& node, const Matrix& parent, double alpha, const std::optional<Rect>& clip,
                            DrawList& out) {
    if (!node.visible()) return;
    alpha *= node.alpha();
    // Alphas multiply on the way down, so nothing below could show. Returning here also leaves the
    // pictures below unstamped, and they may age out.
    if (alpha <= 0) return;
    const Matrix m = node.transformationMatrix().then(parent);
    if (std::abs(m.determinant()) < 1e-12) return;
    // Both entry points start without a clip, so this test takes effect only below a mask.
    if (clip && outside(m, node.drawExtent(), *clip)) return;
    if (const ClipText* t = node.asText()) {
        drawText(*t, m, alpha, clip, out);
        return;
    }
    const Clip& c = *node.asClip();
    // The clip's own shapes come before its children and so lie under them. They get the outer
    // clip: a mask limits the children, not these shapes.
    drawShapes(c, m, alpha, clip, out);
    const ClipNode* mask = c.maskChild();
    if (mask == nullptr) {
        c.forEachChild([&](const ClipNode& k) { drawTree(k, m, alpha, clip, out); });
        return;
    }
    const ArtRect b = mask->contentBounds();
    // The mask cuts by the upright box round its content in stage coordinates, not by its outline.
    // A mask turned by 45 degrees lets through the whole box round it.
    const Rect r = mask->transformationMatrix().then(m).transformBounds(Rect(b.x, b.y, b.width, b.height));
    // Nested masks narrow each other: x from 0 to 100 and x from 60 to 150 leave 60 to 100.
    const std::optional<Rect> inner = clip ? clip->intersected(r) : r;
    if (inner->isEmpty()) return;
    c.forEachChild([&](const ClipNode& k) {
        if (&k != mask) drawTree(k, m, alpha, inner, out);
    });
}

const ClipRenderer::ShapeEntry* ClipRenderer::shapeGroup(const std::shared_ptr<const ArtSymbol>& symbol, size_t first,
                                                         size_t end, int quarters) {
    // The end of the run is not in the key, because loaded symbols do not change and a run from
    // the same first shape ends at the same place.
    const ShapeKey key{symbol.get(), first, quarters};
    // An entry without a texture stands for a run with an empty extent, remembered so that it is
    // not measured again at the next draw.
    if (const ShapeEntry* found = shapes_.use(key, frame_)) return found->texture ? found : nullptr;
    ArtRect ext;
    for (size_t i = first; i < end; ++i) ext = ext.united(symbol->shapes[i].extent());
    ShapeEntry e;
    e.symbol = symbol;
    // This record can outlive the entry in shapes_. It carries the packed pixels from which a run
    // drawn again after a pause is restored without painting.
    std::shared_ptr<ShapePicture>& kept = pictures_[key];
    // Another symbol where a gone one was has pictures of its own.
    if (!kept || kept->symbol.lock() != symbol) {
        kept = std::make_shared<ShapePicture>();
        kept->symbol = symbol;
    }
    // This reference and the one in the paint callback are what forgetUnused counts before it
    // drops a record.
    e.picture = kept;
    if (!ext.isEmpty()) {
        double scale = quarters / 4.0;
        const int maxSide =
            GpuContext::current() ? GpuContext::current()->maxTextureSize() : GpuContext::kDefaultMaxTextureSize;
        const double side = std::max(ext.width, ext.height) + 2 * kPad;
        // A picture too large for a texture gets a lower scale: a side of 3000 at scale 4 with a
        // limit of 8192 is made at about 2.73.
        if (side * scale > maxSide) scale = maxSide / side;
        e.local = Rect(ext.x - kPad, ext.y - kPad, ext.width + 2 * kPad, ext.height + 2 * kPad);
        // Rounded up to whole pixels, at least 1: a width of 10.3 at scale 1.25 is 12.875 and
        // gives 13. The paint matrix divides w and h by the local size instead of using scale, so
        // the drawing fills the texture exactly.
        const int w = std::max(1, static_cast<int>(std::ceil(e.local.width * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(e.local.height * scale)));
        const Rect local = e.local;
        // Held weakly by the callback, so a texture does not keep a dropped symbol alive; with the
        // symbol gone the callback gives no bitmap.
        std::weak_ptr<const ArtSymbol> weak = symbol;
        std::shared_ptr<ShapePicture> picture = kept;
        // The counter is shared, so the callback can still raise it if the renderer is gone.
        std::shared_ptr<uint64_t> paints = paints_;
        e.texture = Texture::deferred(
            w, h,
            [weak, picture, paints, first, end, local, w, h]() -> std::optional<Bitmap> {
                auto sym = weak.lock();
                if (!sym) return std::nullopt;
                // The sizes are compared because the texture limit, and with it w and h, may have
                // been different when the pixels were packed.
                if (picture->packed && picture->packed->width() == w && picture->packed->height() == h)
                    return picture->packed->unpack();
                Bitmap bmp(w, h, 0);
                const Matrix toPixels =
                    Matrix::translation(-local.x, -local.y).then(Matrix::scaling(w / local.width, h / local.height));
                ShapePainter painter(bmp, toPixels);
                for (size_t i = first; i < end; ++i) paintShape(painter, sym->shapes[i]);
                ++*paints;
                // Pixels are packed only for a run that was dropped once and then drawn again, as
                // forgetUnused sets returns. A run without such a pause costs no second copy.
                if (picture->returns) picture->packed.emplace(bmp);
                return bmp;
            },
            "clip:" + symbol->name + "#" + std::to_string(first));
    }
    const ShapeEntry& stored = shapes_.put(key, std::move(e), frame_);
    return stored.texture ? &stored : nullptr;
}

void ClipRenderer::drawShapes(const Clip& clip, const Matrix& m, double alpha, const std::optional<Rect>& scissor,
                              DrawList& out) {
    if (!clip.hasOwnShapes()) return;
    const auto& symbol = clip.symbolHandle();
    const auto& shapes = symbol->shapes;
    int quarters = 0;  // worked out for the first group of vector shapes
    size_t i = 0;
    // Neighbouring vector shapes share one picture, and an image ends the run, which keeps the
    // order of painting. Rectangle, ellipse, image, polyline gives a picture of shapes 0 and 1,
    // the image's quad, then a picture of shape 3.
    while (i < shapes.size()) {
        if (!isVector(shapes[i])) {
            // The index moves on here, so the continues below cannot loop on the same shape.
            const ArtShape& s = shapes[i++];
            if (!s.texture || s.texture->disposed()) continue;
            const std::optional<ArtRect> box = s.imageBox();
            if (!box) continue;
            const Rect local(box->x, box->y, box->width, box->height);
            // An image's own alpha goes into its quad. Vector shapes have theirs painted into the
            // picture, so their quad takes the inherited alpha alone.
            out.add(quadOf(local, m, alpha * s.alpha, s.texture, s.texture->uvCorners(), scissor));
            continue;
        }
        size_t end = i;
        while (end < shapes.size() && isVector(shapes[end])) ++end;
        if (quarters == 0) quarters = quartersOf(m);
        if (const ShapeEntry* e = shapeGroup(symbol, i, end, quarters)) {
            out.add(quadOf(e->local, m, alpha, e->texture,
                           pixelCorners(e->texture->nativeWidth(), e->texture->nativeHeight()), scissor));
        }
        i = end;
    }
}

size_t ClipRenderer::TextLookHash::operator()(const TextLook& k) const {
    size_t h = std::hash<std::string>()(k.text);
    // The running hash goes into each step, so equal values in two fields do not cancel out as
    // they would with a plain xor.
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.font));
    mix(std::hash<double>()(k.size));
    mix(k.color);
    // The flags take bits 0 and 1, the alignment the bits from 2 up.
    mix(static_cast<size_t>(k.bold) | static_cast<size_t>(k.multiline) << 1 | static_cast<size_t>(k.align) << 2);
    // The shift binds tighter than the xor: the width moves to the upper half before the height is
    // mixed in.
    mix(static_cast<size_t>(k.width) << 32 ^ static_cast<size_t>(k.height));
    return h;
}

std::shared_ptr<ClipRenderer::TextPicture> ClipRenderer::textPicture(const ClipText& t, int quarters) {
    const double scale = quarters / 4.0;
    const ArtRect box = t.contentBounds();
    TextLook look;
    // A single-line field shows its text up to the first line break, or all of it when there is
    // none. Cutting it here lets fields that differ only after the break share one picture.
    look.text = t.multiline() ? t.text() : t.text().substr(0, t.text().find_first_of("\r\n"));
    look.font = outlineFontFor(t.font(), fontDir_);
    // Size and box are scaled together, so letters are drawn at the size they are shown: size 12
    // at 6 quarters becomes 18.
    look.size = t.size() * scale;
    look.color = t.textColor();
    look.bold = t.bold();
    look.align = t.align() == ArtAlign::Center  ? HAlign::Center
                 : t.align() == ArtAlign::Right ? HAlign::Right
                                                : HAlign::Left;
    look.multiline = t.multiline();
    look.width = std::max(1, static_cast<int>(std::ceil(box.width * scale)));
    look.height = std::max(1, static_cast<int>(std::ceil(box.height * scale)));
    // The map holds pictures weakly, and the text entries using them decide how long they live. A
    // new look gets an empty slot here, filled at the end.
    std::weak_ptr<TextPicture>& slot = looks_[look];
    if (auto shared = slot.lock()) return shared;
    auto picture = std::make_shared<TextPicture>();
    picture->look = look;
    VectorTextFormat format;
    format.font = look.font;
    format.size = look.size;
    format.color = look.color;
    format.bold = look.bold;
    format.align = look.align;
    // Set up now from the look and owned by the callback, so a later change of the ClipText cannot
    // reach a picture that other fields may share.
    auto field = std::make_shared<VectorTextField>();
    field->setDefaultTextFormat(format);
    field->setMultiline(look.multiline);
    field->setSize(look.width, look.height);
    field->setText(look.text);
    const int w = look.width, h = look.height;
    std::shared_ptr<uint64_t> paints = textPaints_;
    picture->texture = Texture::deferred(
        w, h,
        [field, paints, w, h]() -> std::optional<Bitmap> {
            Bitmap bmp(w, h, 0);
            field->drawInto(bmp);
            ++*paints;
            return bmp;
        },
        "clip-text:" + t.name());
    slot = picture;
    return picture;
}

void ClipRenderer::release(TextEntry& entry) {
    // A count of 1 means that this entry is the last holder, as looks_ does not count. The slot is
    // erased before the reset because its key is read from the picture.
    if (entry.picture && entry.picture.use_count() == 1) looks_.erase(entry.picture->look);
    entry.picture.reset();
}

void ClipRenderer::drawText(const ClipText& t, const Matrix& m, double alpha, const std::optional<Rect>& scissor,
                            DrawList& out) {
    const ArtRect box = t.contentBounds();
    if (t.text().empty() || box.isEmpty()) return;
    const int quarters = quartersOf(m);
    TextEntry* e = texts_.use(&t, frame_);
    if (e == nullptr) e = &texts_.put(&t, TextEntry{}, frame_);
    // The cache key is an address, which a newer field may have taken over; the serial shows that.
    // A move within the same quarter step matches on all counts and repaints nothing.
    if (!e->picture || e->serial != t.serial() || e->revision != t.revision() || e->quarters != quarters) {
        // Taken before the old one is let go: a field back to a look it had keeps its picture.
        std::shared_ptr<TextPicture> next = textPicture(t, quarters);
        release(*e);
        e->picture = std::move(next);
        e->serial = t.serial();
        e->revision = t.revision();
        e->quarters = quarters;
        // The quad keeps the unscaled box, as the matrix does the scaling. It is set only here, so
        // it relies on revision() changing whenever the box does.
        e->local = Rect(0, 0, box.width, box.height);
    }
    const TexturePtr& texture = e->picture->texture;
    if (!texture) return;
    out.add(
        quadOf(e->local, m, alpha, texture, pixelCorners(texture->nativeWidth(), texture->nativeHeight()), scissor));
}

void ClipRenderer::forgetUnused() {
    // The counter is unsigned: without this test the subtraction would wrap round in the first
    // frames and everything would count as old.
    const uint64_t oldest = frame_ > static_cast<uint64_t>(kKeepFrames) ? frame_ - kKeepFrames : 0;
    // An entry that goes leaves its last frame in the picture and in the queue, and sets returns
    // so that a later repaint is packed.
    shapes_.dropUsedBefore(oldest, [&](const ShapeKey& key, const ShapeEntry& e, uint64_t used) {
        e.picture->used = used;
        e.picture->returns = true;
        unheldPictures_.emplace_back(key, used);
    });
    texts_.dropUsedBefore(oldest, [&](const ClipText*, TextEntry& e, uint64_t) { release(e); });

    // Held only here (no texture of it is kept), and long not drawn or of a symbol that is gone.
    const auto unheld = [](const std::shared_ptr<ShapePicture>& p) { return p.use_count() == 1; };
    const uint64_t oldestPicture = frame_ > static_cast<uint64_t>(kKeepPictureFrames) ? frame_ - kKeepPictureFrames : 0;
    // Entries are queued as they are dropped, so those gone longest stand in front and the loop
    // may stop at the first recent one.
    while (!unheldPictures_.empty() && unheldPictures_.front().second < oldestPicture) {
        const auto [key, used] = unheldPictures_.front();
        unheldPictures_.pop_front();
        // Not when a texture of it came back meanwhile (and perhaps went again, later).
        auto it = pictures_.find(key);
        // A run last used at frame 100, drawn again and last used at 900 is queued twice. The
        // entry with 100 no longer matches and is passed over; the one with 900 decides.
        if (it != pictures_.end() && unheld(it->second) && it->second->used == used) pictures_.erase(it);
    }
    // This looks through all pictures, so it runs once in kGoneSymbolFrames frames. It frees
    // pictures of symbols that are gone without waiting for their turn in the queue.
    if (frame_ - goneScanAt_ >= static_cast<uint64_t>(kGoneSymbolFrames)) {
        goneScanAt_ = frame_;
        std::erase_if(pictures_, [&](const auto& kv) { return unheld(kv.second) && kv.second->symbol.expired(); });
    }
}

}  // namespace rt

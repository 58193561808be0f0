/*
 * Changes a layer in place, one filter after another. Glow and drop shadow share one routine that
 * works on the layer's alpha as a float plane and differ only in the offset; blur averages all
 * four channels, and the colour matrix treats each pixel by itself. Sizes, offsets and pixel
 * blending rely on BitmapOps, and non-finite glow or shadow values are replaced before use.
 */
#include "runtime/render/BitmapFilterPainter.h"

#include <algorithm>
#include <cmath>

#include "runtime/render/BitmapOps.h"

namespace rt {

namespace {

// A glow or shadow: a coloured copy of the (moved, blurred) shape behind the layer, or inside it.
void shade(Bitmap& layer, const FilterParams& f, int dx, int dy) {
    const int w = layer.width(), h = layer.height();
    const std::vector<float> shape = BitmapOps::alphaOf(layer);
    const double strength = std::isfinite(f.strength) && f.strength > 0 ? f.strength : 0;
    const double alpha = std::clamp(std::isfinite(f.alpha) ? f.alpha : 0.0, 0.0, 1.0);
    std::vector<float> src = shape;
    // An inner effect starts from the inverse of the shape, so the blur carries the outside in
    // across the edge; the result is later multiplied by the shape to keep it within.
    if (f.inner) {
        for (float& v : src) v = 1.0f - v;
    }
    src = BitmapOps::boxBlur(BitmapOps::shifted(src, w, h, dx, dy), w, h, f.blurX, f.blurY);
    Bitmap effect(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // The cap comes before alpha, so strength hardens the edge but never exceeds alpha:
            // coverage 0.8 at strength 2 and alpha 0.5 gives 0.5, coverage 0.25 gives 0.25.
            double a = std::min(1.0, src[i] * strength) * alpha;
            if (f.inner) a *= shape[i];
            if (a <= 0) continue;
            effect.setPixel(x, y, (static_cast<uint32_t>(BitmapOps::toByte(a * 255.0)) << 24) | (f.color & 0xFFFFFFu));
        }
    }
    if (f.inner) {
        if (f.knockout) {
            layer = effect;
        } else {
            BitmapOps::drawOver(layer, effect);
        }
        return;
    }
    if (f.knockout) {
        // Only the part of the effect outside the shape stays.
        for (size_t i = 0; i < shape.size(); ++i) {
            uint8_t& a = effect.rgba()[i * 4 + 3];
            a = BitmapOps::toByte(a * (1.0 - shape[i]));
        }
        layer = effect;
        return;
    }
    // An outer effect lies beneath, so the layer is drawn onto it and the combined bitmap becomes
    // the layer.
    BitmapOps::drawOver(effect, layer);
    layer = std::move(effect);
}

// Colours are weighted by alpha before averaging and divided by it afterwards, so clear pixels add
// no colour. Opaque red 255 averaged with a clear black pixel gives 127.5 / 0.5 = 255 at half
// alpha, not a darker red.
void blur(Bitmap& layer, const FilterParams& f) {
    const int w = layer.width(), h = layer.height();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<float> planes[4];
    for (auto& p : planes) p.resize(n);
    const auto& px = layer.rgba();
    for (size_t i = 0; i < n; ++i) {
        const float a = px[i * 4 + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) planes[c][i] = px[i * 4 + static_cast<size_t>(c)] * a;
        planes[3][i] = a;
    }
    for (auto& p : planes) p = BitmapOps::boxBlur(p, w, h, f.blurX, f.blurY);
    auto& out = layer.rgba();
    for (size_t i = 0; i < n; ++i) {
        const float a = planes[3][i];
        for (int c = 0; c < 3; ++c)
            out[i * 4 + static_cast<size_t>(c)] = a > 0 ? BitmapOps::toByte(planes[c][i] / a) : 0;
        out[i * 4 + 3] = BitmapOps::toByte(a * 255.0);
    }
}

void colorMatrix(Bitmap& layer, const FilterParams& f) {
    auto& px = layer.rgba();
    const auto& m = f.matrix;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        // All four inputs are copied first, because each row reads every channel while the pixel
        // is being overwritten. A row is four factors and an offset in byte units: -1, 0, 0, 0,
        // 255 turns 200 into 55.
        const double in[4] = {static_cast<double>(px[i]), static_cast<double>(px[i + 1]),
                              static_cast<double>(px[i + 2]), static_cast<double>(px[i + 3])};
        for (size_t r = 0; r < 4; ++r) {
            px[i + r] = BitmapOps::toByte(m[r * 5] * in[0] + m[r * 5 + 1] * in[1] + m[r * 5 + 2] * in[2] +
                                          m[r * 5 + 3] * in[3] + m[r * 5 + 4]);
        }
    }
}
}  // namespace

void BitmapFilterPainter::apply(Bitmap& layer, const FilterParams& f) {
    if (layer.empty()) return;
    switch (f.kind) {
        case FilterKind::Glow: shade(layer, f, 0, 0); break;
        case FilterKind::DropShadow: {
            const double d = std::isfinite(f.distance) ? f.distance : 0;
            const double angle = std::isfinite(f.angle) ? f.angle : 0;
            // The offset is rounded to whole pixels: distance 4 at angle 0 (in radians) moves the
            // shape by (4, 0).
            shade(layer, f, static_cast<int>(std::lround(d * std::cos(angle))),
                  static_cast<int>(std::lround(d * std::sin(angle))));
            break;
        }
        case FilterKind::Blur: blur(layer, f); break;
        case FilterKind::ColorMatrix: colorMatrix(layer, f); break;
    }
}

void BitmapFilterPainter::apply(Bitmap& layer, const std::vector<std::shared_ptr<FragmentFilter>>& filters) {
    for (const auto& f : filters) {
        if (f) apply(layer, f->params());
    }
}

}  // namespace rt

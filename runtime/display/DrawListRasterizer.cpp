#include "runtime/display/DrawListRasterizer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "runtime/display/ColorMatrix.h"
#include "runtime/display/RenderTexture.h"

namespace rt {

namespace {

constexpr int kMaxNesting = 8;  // render textures showing render textures

struct Rgba {
    double r, g, b, a;  // 0..1
};

Rgba fromRgb(uint32_t rgb, double a) {
    return {static_cast<double>((rgb >> 16) & 0xFF) / 255, static_cast<double>((rgb >> 8) & 0xFF) / 255,
            static_cast<double>(rgb & 0xFF) / 255, a};
}

Rgba fromArgb(uint32_t argb) { return fromRgb(argb, static_cast<double>(argb >> 24) / 255); }

Rgba lerp(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

uint8_t toByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

class Painter {
public:
    Painter(Bitmap& target, double scale, int depth) : bmp_(target), scale_(scale), depth_(depth) {}

    void paint(const DrawList& list) {
        for (const DrawCommand& c : list.commands()) {
            switch (c.type) {
                case DrawCommand::Type::BeginFilter:
                    groups_.push_back(c.filter.kind == FilterKind::ColorMatrix);
                    if (groups_.back()) matrices_.emplace_back(ColorMatrix(c.filter.matrix));
                    break;
                case DrawCommand::Type::EndFilter:
                    if (!groups_.empty()) {
                        if (groups_.back()) matrices_.pop_back();
                        groups_.pop_back();
                    }
                    break;
                case DrawCommand::Type::Quad: quad(c); break;
            }
        }
    }

private:
    const Bitmap* contentOf(const Texture& tex) {
        const Texture& root = tex.root();
        if (!root.hasContent()) return nullptr;
        if (const auto* rtex = dynamic_cast<const RenderTexture*>(&root)) {
            if (depth_ >= kMaxNesting) return nullptr;
            auto it = nested_.find(rtex);
            if (it == nested_.end()) {
                Bitmap b(root.nativeWidth(), root.nativeHeight(), 0);
                Painter inner(b, 1, depth_ + 1);
                inner.paint(rtex->drawList());
                it = nested_.emplace(rtex, std::move(b)).first;
            }
            return &it->second;
        }
        return root.pixels().get();
    }

    void quad(const DrawCommand& c) {
        const Point p0 = c.corners[0] * scale_, p1 = c.corners[1] * scale_, p2 = c.corners[2] * scale_;
        const Point eu = p1 - p0, ev = p2 - p0;
        const double det = eu.x * ev.y - eu.y * ev.x;
        if (std::abs(det) < 1e-12 || c.alpha <= 0) return;
        Point scaled[4] = {p0, p1, p2, c.corners[3] * scale_};
        Rect area = Rect::fromPoints(scaled, 4).intersected(
            {0, 0, static_cast<double>(bmp_.width()), static_cast<double>(bmp_.height())});
        if (c.clip) {
            const Rect clip(c.clip->x * scale_, c.clip->y * scale_, c.clip->width * scale_, c.clip->height * scale_);
            area = area.intersected(clip);
        }
        if (area.isEmpty()) return;
        const Bitmap* texels = c.texture ? contentOf(*c.texture) : nullptr;
        const Rgba corner[4] = {fromRgb(c.colors[0], 1), fromRgb(c.colors[1], 1), fromRgb(c.colors[2], 1),
                                fromRgb(c.colors[3], 1)};
        const int x0 = static_cast<int>(std::floor(area.x)), x1 = static_cast<int>(std::ceil(area.right()));
        const int y0 = static_cast<int>(std::floor(area.y)), y1 = static_cast<int>(std::ceil(area.bottom()));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double px = x + 0.5 - p0.x, py = y + 0.5 - p0.y;
                if (!area.contains({x + 0.5, y + 0.5})) continue;
                const double u = (px * ev.y - py * ev.x) / det, v = (eu.x * py - eu.y * px) / det;
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                Rgba col = lerp(lerp(corner[0], corner[1], u), lerp(corner[2], corner[3], u), v);
                if (texels) {
                    const Point t = c.uvs[0] + (c.uvs[1] - c.uvs[0]) * u + (c.uvs[2] - c.uvs[0]) * v;
                    const Rgba s =
                        fromArgb(texels->pixel(static_cast<int>(std::floor(t.x)), static_cast<int>(std::floor(t.y))));
                    col = {col.r * s.r, col.g * s.g, col.b * s.b, s.a};
                }
                col.a *= c.alpha;
                for (auto it = matrices_.rbegin(); it != matrices_.rend(); ++it) {
                    const uint32_t argb = (uint32_t{toByte(col.a)} << 24) | (uint32_t{toByte(col.r)} << 16) |
                                          (uint32_t{toByte(col.g)} << 8) | toByte(col.b);
                    col = fromArgb(it->apply(argb));
                }
                blend(x, y, col);
            }
        }
    }

    void blend(int x, int y, const Rgba& s) {
        if (s.a <= 0) return;
        const Rgba d = fromArgb(bmp_.pixel(x, y));
        const double a = s.a + d.a * (1 - s.a);
        auto mix = [&](double sc, double dc) { return a > 0 ? (sc * s.a + dc * d.a * (1 - s.a)) / a : 0; };
        bmp_.setPixel(x, y,
                      (uint32_t{toByte(a)} << 24) | (uint32_t{toByte(mix(s.r, d.r))} << 16) |
                          (uint32_t{toByte(mix(s.g, d.g))} << 8) | toByte(mix(s.b, d.b)));
    }

    Bitmap& bmp_;
    double scale_;
    int depth_;
    std::vector<bool> groups_;
    std::vector<ColorMatrix> matrices_;
    std::map<const RenderTexture*, Bitmap> nested_;
};

}  // namespace

Bitmap DrawListRasterizer::rasterize(const DrawList& list, int width, int height, uint32_t background, double scale) {
    Bitmap out(width, height, background);
    if (out.empty()) return out;
    Painter p(out, scale, 0);
    p.paint(list);
    return out;
}

bool DrawListRasterizer::writePng(const DrawList& list, int width, int height, const std::string& path,
                                  uint32_t background, double scale) {
    const Bitmap b = rasterize(list, width, height, background, scale);
    return !b.empty() && b.savePng(path);
}

}  // namespace rt

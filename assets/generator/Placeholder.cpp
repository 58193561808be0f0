/*
 * Paints a placeholder picture whose colours depend only on the region's name. The name's hash
 * picks the fill, and a darkened copy of the fill makes the border. Drawing then takes one of
 * three paths by look: a hollow frame that returns early, a rectangle, or a disc coloured pixel by
 * pixel. The last two go on to the label, which is left out when it does not fit.
 */
#include "assets/generator/Placeholder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

// The cast to unsigned char keeps bytes above 127 from being sign-extended where char is signed,
// which would change the colours between platforms.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Takes h in degrees, not negative, and s and v from 0 to 1. In each sixth of the circle one
// channel gets c, one x and one 0; m then lifts all three. For h 210, s 0.5, v 0.85: hp is 3.5, c
// and m are 0.425, x is 0.2125, giving 108, 163, 217.
Rgba hsv(double h, double s, double v) {
    const double c = v * s;
    const double hp = std::fmod(h / 60.0, 6.0);
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c;
        g = x;
    } else if (hp < 2) {
        r = x;
        g = c;
    } else if (hp < 3) {
        g = c;
        b = x;
    } else if (hp < 4) {
        g = x;
        b = c;
    } else if (hp < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    const double m = v - c;
    auto u8 = [](double d) { return static_cast<uint8_t>(std::lround(std::clamp(d, 0.0, 1.0) * 255.0)); };
    return Rgba{u8(r + m), u8(g + m), u8(b + m), 255};
}

Rgba darker(Rgba c) {
    return Rgba{static_cast<uint8_t>(c.r * 3 / 5), static_cast<uint8_t>(c.g * 3 / 5), static_cast<uint8_t>(c.b * 3 / 5),
                c.a};
}

// The name in lines of whole path parts that each fit the width.
std::vector<std::string> labelLines(const std::string& name, const FontFace& font, int width) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        if (slash == std::string::npos) {
            parts.push_back(name.substr(start));
            break;
        }
        // The slash stays with the part before it: "ui/btn/ok" becomes "ui/", "btn/" and "ok".
        parts.push_back(name.substr(start, slash - start + 1));
        start = slash + 1;
    }
    std::vector<std::string> lines;
    std::string cur;
    for (const std::string& p : parts) {
        if (!cur.empty() && font.measure(cur + p) > width) {
            lines.push_back(cur);
            cur.clear();
        }
        cur += p;
    }
    if (!cur.empty()) lines.push_back(cur);
    for (const std::string& l : lines) {
        // A part too wide on its own cannot be broken further, so the whole label is given up.
        if (font.measure(l) > width) return {};
    }
    return lines;
}

}  // namespace

Rgba Placeholder::colourOf(const std::string& name) {
    const uint32_t h = fnv1a(name);
    // Saturation runs from 0.45 to 0.74 and uses higher bits of the hash, so names that share a
    // hue can still differ.
    return hsv(static_cast<double>(h % 360u), 0.45 + static_cast<double>((h >> 9) % 30u) / 100.0, 0.85);
}

Image Placeholder::draw(const RegionArt& art, const FontFace* labelFont) {
    Image img(art.width, art.height);
    const Rgba fill = colourOf(art.name);
    const Rgba edge = darker(fill);
    const int b = std::max(1, art.border);
    if (art.look == "frame") {
        // Only the border: what the frame stands over shows through, so it carries no label.
        img.fillRect(0, 0, art.width, art.height, edge);
        img.fillRect(b, b, art.width - 2 * b, art.height - 2 * b, Rgba{0, 0, 0, 0});
        return img;
    }
    if (art.look == "rect") {
        img.fillRect(0, 0, art.width, art.height, edge);
        img.fillRect(b, b, art.width - 2 * b, art.height - 2 * b, fill);
    } else {
        // Discs: centre in the middle, or on the left edge for the right half of a disc.
        const bool half = art.look == "halfdisc";
        // A half disc of 50 by 100 gets its centre at (0, 50) and radius 50. Any look without a
        // branch of its own is drawn as a plain disc.
        const double cx = half ? 0.0 : art.width / 2.0;
        const double cy = art.height / 2.0;
        const double radius =
            half ? std::min<double>(art.width, art.height / 2.0) : std::min(art.width, art.height) / 2.0;
        const Rgba other = colourOf(art.name + "#");
        for (int y = 0; y < art.height; ++y) {
            for (int x = 0; x < art.width; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d > radius) continue;
                Rgba c = d > radius - b ? edge : fill;
                if (art.look == "wheel" && d <= radius - b) {
                    // Ten sectors; sector i is centred on the angle i·π/5.
                    double a = std::atan2(dy, dx) + std::numbers::pi / 10.0;
                    // The added half sector puts sector 0 astride angle 0. An angle of 40 degrees
                    // becomes 58, and 58 / 36 truncates to sector 1, the other colour. The modulo
                    // catches a sum that rounds to a full turn.
                    if (a < 0) a += 2.0 * std::numbers::pi;
                    const int sector = static_cast<int>(a / (std::numbers::pi / 5.0)) % 10;
                    c = sector % 2 == 0 ? fill : other;
                }
                // A soft rim: cover the edge pixel by how much of it lies inside.
                const int cov = static_cast<int>(std::clamp((radius - d) * 255.0, 0.0, 255.0));
                // A pixel centre 0.4 inside the radius gets coverage 102; from one pixel inwards
                // it is the full 255.
                img.blend(x, y, c, cov);
            }
        }
    }
    if (labelFont != nullptr && labelFont->ok()) {
        const int inner = art.width - 2 * b - 4;
        const std::vector<std::string> lines = labelLines(art.name, *labelFont, inner);
        const int lh = labelFont->lineHeight();
        const int total = lh * static_cast<int>(lines.size());
        if (!lines.empty() && total <= art.height - 2 * b - 2) {
            // The weights add up to 1000, so lum stays within 0 to 255. The fill 108, 163, 217
            // gives 152 and so takes the dark ink.
            const int lum = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
            const Rgba ink = lum > 140 ? Rgba{20, 20, 20, 255} : Rgba{250, 250, 250, 255};
            int y = (art.height - total) / 2;
            for (const std::string& l : lines) {
                labelFont->draw(img, l, (art.width - labelFont->measure(l)) / 2, y, ink);
                y += lh;
            }
        }
    }
    return img;
}

}  // namespace assetgen

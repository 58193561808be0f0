/*
 * Pixel helpers for bitmaps with four bytes per pixel and colours not multiplied by alpha. Drawing
 * and single-pixel blending go through one source-over routine, while channel copying overwrites
 * bytes without blending. The plane functions work on one float per pixel, row by row, and return
 * new planes, so a caller can take a bitmap's alpha, shift it and blur it without changing the
 * bitmap.
 */
#include "runtime/render/BitmapOps.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
inline size_t at(int x, int y, int w) {
    return (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
}

// Source-over for straight colours: each side is weighted by its alpha and the sum divided by the
// resulting alpha. White at 0.5 over opaque black gives 127.5; over a clear pixel it gives 255 *
// 0.5 / 0.5 = 255, so the colour stays white and only alpha is half.
void over(uint8_t* d, double sr, double sg, double sb, double sa) {
    if (sa <= 0) return;
    const double da = d[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    d[0] = BitmapOps::toByte((sr * sa + d[0] * da * (1 - sa)) / oa);
    d[1] = BitmapOps::toByte((sg * sa + d[1] * da * (1 - sa)) / oa);
    d[2] = BitmapOps::toByte((sb * sa + d[2] * da * (1 - sa)) / oa);
    d[3] = BitmapOps::toByte(oa * 255.0);
}

// Window sums along one axis: out[i] = mean of in[i - before .. i + after].
void blurLine(const float* in, float* out, int n, int stride, int window) {
    const int before = (window - 1) / 2;
    const int after = window / 2;
    double sum = 0;
    for (int i = -before; i <= after && i < n; ++i) {
        if (i >= 0) sum += in[static_cast<ptrdiff_t>(i) * stride];
    }
    for (int i = 0; i < n; ++i) {
        out[static_cast<ptrdiff_t>(i) * stride] = static_cast<float>(sum / window);
        const int leave = i - before;
        const int enter = i + after + 1;
        if (leave >= 0) sum -= in[static_cast<ptrdiff_t>(leave) * stride];
        if (enter < n) sum += in[static_cast<ptrdiff_t>(enter) * stride];
    }
}
}  // namespace

void BitmapOps::drawOver(Bitmap& dst, const Bitmap& src, int dx, int dy) {
    const auto& s = src.rgba();
    auto& d = dst.rgba();
    for (int y = 0; y < src.height(); ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= dst.height()) continue;
        for (int x = 0; x < src.width(); ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= dst.width()) continue;
            const size_t si = at(x, y, src.width());
            if (s[si + 3] == 0) continue;
            over(&d[at(tx, ty, dst.width())], s[si], s[si + 1], s[si + 2], s[si + 3] / 255.0);
        }
    }
}

void BitmapOps::blendPixel(Bitmap& dst, int x, int y, uint32_t rgb, double alpha) {
    // Written as !(alpha > 0) so that NaN is turned away along with zero and negatives.
    if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height() || !(alpha > 0)) return;
    over(&dst.rgba()[at(x, y, dst.width())], (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, std::min(alpha, 1.0));
}

void BitmapOps::copyChannel(Bitmap& dst, const Bitmap& src, int srcX, int srcY, int width, int height, int dx, int dy,
                            Channel from, Channel to) {
    // The channel values serve as byte offsets within a pixel.
    const size_t fi = static_cast<size_t>(from), ti = static_cast<size_t>(to);
    for (int y = 0; y < height; ++y) {
        const int sy = srcY + y, ty = dy + y;
        if (sy < 0 || sy >= src.height() || ty < 0 || ty >= dst.height()) continue;
        for (int x = 0; x < width; ++x) {
            const int sx = srcX + x, tx = dx + x;
            // Both sides are clipped pixel by pixel, so a rectangle reaching outside either bitmap
            // copies just the common part.
            if (sx < 0 || sx >= src.width() || tx < 0 || tx >= dst.width()) continue;
            dst.rgba()[at(tx, ty, dst.width()) + ti] = src.rgba()[at(sx, sy, src.width()) + fi];
        }
    }
}

std::vector<float> BitmapOps::alphaOf(const Bitmap& b) {
    // A negative size would turn into a huge count in the cast, so it is taken as 0.
    std::vector<float> a(static_cast<size_t>(std::max(0, b.width())) * static_cast<size_t>(std::max(0, b.height())));
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(b.rgba()[i * 4 + 3] / 255.0);
    return a;
}

std::vector<float> BitmapOps::boxBlur(const std::vector<float>& plane, int w, int h, double blurX, double blurY) {
    if (w <= 0 || h <= 0) return plane;
    // A window of 1 means no blur along that axis, which is also what NaN and infinity get. Finite
    // sizes are capped at 255 and rounded: 4.6 becomes 5.
    const int wx = std::isfinite(blurX) && blurX > 1 ? static_cast<int>(std::lround(std::min(blurX, 255.0))) : 1;
    const int wy = std::isfinite(blurY) && blurY > 1 ? static_cast<int>(std::lround(std::min(blurY, 255.0))) : 1;
    std::vector<float> a = plane, b(plane.size());
    if (wx > 1) {
        for (int y = 0; y < h; ++y)
            blurLine(&a[static_cast<size_t>(y) * static_cast<size_t>(w)],
                     &b[static_cast<size_t>(y) * static_cast<size_t>(w)], w, 1, wx);
        // After each pass the swap puts the newest result in a, so the second pass and the return
        // work whether or not the first one ran.
        a.swap(b);
    }
    if (wy > 1) {
        // A column starts at index x and steps by a whole row, hence the stride w.
        for (int x = 0; x < w; ++x) blurLine(&a[static_cast<size_t>(x)], &b[static_cast<size_t>(x)], h, w, wy);
        a.swap(b);
    }
    return a;
}

std::vector<float> BitmapOps::shifted(const std::vector<float>& plane, int w, int h, int dx, int dy) {
    std::vector<float> out(plane.size(), 0.0f);
    for (int y = 0; y < h; ++y) {
        // Each target pixel looks up its source: with dx = 3, column 5 takes column 2, and columns
        // 0 to 2 keep the 0 they were filled with.
        const int sy = y - dy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            const int sx = x - dx;
            if (sx < 0 || sx >= w) continue;
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                plane[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
        }
    }
    return out;
}

}  // namespace rt

/*
 * Holds a picture as rows of 8-bit RGBA with straight alpha, changes it pixel by pixel and saves
 * it as PNG. Drawing goes through at() and set(), whose bounds checks clip shapes that reach over
 * the edge. Only writePng() reads the buffer directly, by rows.
 */
#include "assets/generator/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace assetgen {

// The sides are widened before multiplying, so the product is not limited to int; neither may be
// negative. Zero bytes make a new image fully transparent.
Image::Image(int width, int height)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Four bytes a pixel: in an image 10 wide, (3, 2) starts at (20 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return Rgba{px_[i], px_[i + 1], px_[i + 2], px_[i + 3]};
}

void Image::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    px_[i] = c.r;
    px_[i + 1] = c.g;
    px_[i + 2] = c.b;
    px_[i + 3] = c.a;
}

void Image::blend(int x, int y, Rgba c, int coverage) {
    if (coverage <= 0) return;
    const Rgba d = at(x, y);
    // Source alpha after coverage, then straight-alpha "over".
    const int sa = c.a * (coverage > 255 ? 255 : coverage) / 255;
    const int outA = sa + d.a * (255 - sa) / 255;
    // Nothing visible results, and the division by outA below would fail.
    if (outA == 0) return;
    // Weighs both colours by their alpha and divides by the result's alpha, as colours are stored
    // unmultiplied. With sa 128 over an opaque pixel, 200 over 100 gives (25600 + 12700) / 255 =
    // 150.
    auto mix = [&](int s, int dc) { return static_cast<uint8_t>((s * sa + dc * d.a * (255 - sa) / 255) / outA); };
    set(x, y, Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(outA)});
}

void Image::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
    }
}

// Replaces pixels, alpha included, so transparent source pixels erase what was there.
void Image::blit(const Image& src, int x, int y) {
    for (int yy = 0; yy < src.height(); ++yy) {
        for (int xx = 0; xx < src.width(); ++xx) set(x + xx, y + yy, src.at(xx, yy));
    }
}

bool Image::writePng(const std::string& path) const {
    // The deleter closes the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // Built before setjmp, so a jump back from libpng stays within its lifetime.
    std::vector<png_bytep> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(px_.data()) + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
    }
    // With no error handlers given, libpng reports a failure in the calls below by jumping back
    // here with a non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace assetgen

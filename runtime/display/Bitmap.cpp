/*
 * Stores pixels as a flat array of four bytes each in R, G, B, A order and converts to and from
 * 0xAARRGGBB at the pixel calls. Cropping and scaling build new bitmaps and leave the source as it
 * was. The PNG side goes through libpng's simplified API, which reads and writes the same byte
 * layout, so the array is handed over without conversion. A bitmap of refused size is left empty,
 * and the other methods rely on that state.
 */
#include "runtime/display/Bitmap.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/core/RegularFile.h"
#include "runtime/core/Trace.h"
#include "runtime/display/DisplayTrace.h"

namespace rt {

namespace {
// Larger pictures than this are refused before any memory is taken for them.
constexpr int64_t kMaxPixels = int64_t{16384} * 16384;
constexpr size_t kMaxFileBytes = size_t{256} << 20;  // a picture file larger than this is refused
}  // namespace

Bitmap::Bitmap(int width, int height, uint32_t argb) {
    // A refused size leaves a 0 by 0 bitmap without data, which callers detect with empty(). The
    // product is taken in 64 bits because two large ints would overflow.
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return;
    width_ = width;
    height_ = height;
    data_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    fill(argb);
}

uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // Byte offset of the pixel: at width 10, x 3 and y 2 it is (2 * 10 + 3) * 4 = 92. Widening to
    // size_t first keeps the arithmetic out of int.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return (uint32_t{data_[i + 3]} << 24) | (uint32_t{data_[i]} << 16) | (uint32_t{data_[i + 1]} << 8) |
           uint32_t{data_[i + 2]};
}

void Bitmap::setPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    data_[i] = static_cast<uint8_t>(argb >> 16);
    data_[i + 1] = static_cast<uint8_t>(argb >> 8);
    data_[i + 2] = static_cast<uint8_t>(argb);
    data_[i + 3] = static_cast<uint8_t>(argb >> 24);
}

void Bitmap::fill(uint32_t argb) {
    // Testing i + 3 keeps the last write inside the data whatever its length, which callers can
    // change through rgba(), and skips an empty bitmap.
    for (size_t i = 0; i + 3 < data_.size(); i += 4) {
        data_[i] = static_cast<uint8_t>(argb >> 16);
        data_[i + 1] = static_cast<uint8_t>(argb >> 8);
        data_[i + 2] = static_cast<uint8_t>(argb);
        data_[i + 3] = static_cast<uint8_t>(argb >> 24);
    }
}

Bitmap Bitmap::cropped(int x, int y, int width, int height) const {
    // Clipping can shrink the result: x = -2 with width 5 gives x0 = 0 and x1 = 3, so three
    // columns come back, starting at source column 0.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
    if (x1 <= x0 || y1 <= y0) return {};
    Bitmap out(x1 - x0, y1 - y0);
    for (int row = y0; row < y1; ++row) {
        const auto src = (static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x0)) * 4;
        const auto dst = static_cast<size_t>(row - y0) * static_cast<size_t>(out.width_) * 4;
        // Both bitmaps store rows without padding, so one copy per row is enough; only the row
        // lengths differ.
        std::memcpy(out.data_.data() + dst, data_.data() + src, static_cast<size_t>(x1 - x0) * 4);
    }
    return out;
}

Bitmap Bitmap::scaled(int width, int height) const {
    Bitmap out(width, height);
    if (out.empty() || empty()) return out;
    // Source pixels per target pixel: above 1 when shrinking, below 1 when enlarging.
    const double sx = static_cast<double>(width_) / width, sy = static_cast<double>(height_) / height;
    auto at = [&](int px, int py, int c) {
        // Samples beside the border repeat the edge pixel, since ix can be -1 and ix + 1 can be
        // width_.
        px = std::clamp(px, 0, width_ - 1);
        py = std::clamp(py, 0, height_ - 1);
        return static_cast<double>(
            data_[(static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)) * 4 +
                  static_cast<size_t>(c)]);
    };
    for (int y = 0; y < height; ++y) {
        // Maps pixel centres, not corners. Halving the height gives sy = 2, so row 0 lands at 0.5
        // and blends source rows 0 and 1 equally; doubling it gives -0.25, so floor is -1 and ty
        // is 0.75.
        const double fy = (y + 0.5) * sy - 0.5;
        const int iy = static_cast<int>(std::floor(fy));
        const double ty = fy - iy;
        for (int x = 0; x < width; ++x) {
            const double fx = (x + 0.5) * sx - 0.5;
            const int ix = static_cast<int>(std::floor(fx));
            const double tx = fx - ix;
            // Weights of the four neighbours, in the order of px and py below; they sum to 1.
            const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            const int px[4] = {ix, ix + 1, ix, ix + 1}, py[4] = {iy, iy, iy + 1, iy + 1};
            double a = 0, rgb[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Colour is summed with alpha times weight and divided by the summed alpha later.
                // An opaque red pixel and a clear one at equal weights give a = 127.5 and red 255
                // * 127.5 / 127.5 = 255, so the red stays full and only alpha drops.
                const double pa = at(px[k], py[k], 3) * w[k];
                a += pa;
                for (int c = 0; c < 3; ++c) rgb[c] += at(px[k], py[k], c) * pa;
            }
            const auto o = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                // With no alpha at all there is nothing to divide by, so the pixel becomes clear
                // black.
                out.data_[o + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(a > 0 ? std::lround(std::clamp(rgb[c] / a, 0.0, 255.0)) : 0);
            }
            out.data_[o + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 255.0)));
        }
    }
    return out;
}

std::optional<Bitmap> Bitmap::loadPng(const std::string& path) {
    FileReadResult file = readRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        traceWarning(kDisplayTrace, "cannot read picture " + path);
        return std::nullopt;
    }
    return decodePng(file.bytes, path);
}

std::optional<Bitmap> Bitmap::decodePng(const std::vector<uint8_t>& bytes, const std::string& what) {
    // The simplified reader reports errors through the image struct; no longjmp crosses our frames.
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks this field, and expects the rest of the struct zeroed, before it accepts the
    // image.
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        traceWarning(kDisplayTrace, "malformed picture " + what + ": " + (bytes.empty() ? "no data" : image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || int64_t{image.width} * image.height > kMaxPixels) {
        traceWarning(kDisplayTrace, "picture " + what + " has an unusable size");
        png_image_free(&image);
        return std::nullopt;
    }
    // Set after the header is read and before the pixels are, this makes libpng convert whatever
    // colour type the file has to the four-byte layout of data_.
    image.format = PNG_FORMAT_RGBA;
    // The size check above matches the constructor's limit, so the buffer is sure to hold width *
    // height * 4 bytes.
    Bitmap bmp(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means tightly packed rows. On success libpng releases its own state here,
    // so the return below needs no png_image_free.
    if (!png_image_finish_read(&image, nullptr, bmp.data_.data(), 0, nullptr)) {
        traceWarning(kDisplayTrace, "malformed picture " + what + ": " + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    return bmp;
}

std::vector<uint8_t> Bitmap::encodePng() const {
    if (empty()) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only measures, putting the needed byte count into size; the
    // second call writes the data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data_.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data_.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool Bitmap::savePng(const std::string& path) const {
    const std::vector<uint8_t> bytes = encodePng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // An empty bitmap, or one that fails to encode, has no bytes and is reported like a path that
    // cannot be opened.
    if (bytes.empty() || !out) {
        traceWarning(kDisplayTrace, "cannot write picture " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        traceWarning(kDisplayTrace, "cannot write picture " + path);
        return false;
    }
    return true;
}

}  // namespace rt

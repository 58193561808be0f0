#include "runtime/display/Bitmap.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "runtime/core/Trace.h"

namespace rt {

namespace {
constexpr const char* kChannel = "display";
// Larger pictures than this are refused before any memory is taken for them.
constexpr int64_t kMaxPixels = int64_t{16384} * 16384;
}  // namespace

Bitmap::Bitmap(int width, int height, uint32_t argb) {
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return;
    width_ = width;
    height_ = height;
    data_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    fill(argb);
}

uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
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
    for (size_t i = 0; i + 3 < data_.size(); i += 4) {
        data_[i] = static_cast<uint8_t>(argb >> 16);
        data_[i + 1] = static_cast<uint8_t>(argb >> 8);
        data_[i + 2] = static_cast<uint8_t>(argb);
        data_[i + 3] = static_cast<uint8_t>(argb >> 24);
    }
}

std::optional<Bitmap> Bitmap::loadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        traceWarning(kChannel, "cannot read picture " + path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodePng(bytes, path);
}

std::optional<Bitmap> Bitmap::decodePng(const std::vector<uint8_t>& bytes, const std::string& what) {
    // The simplified reader reports errors through the image struct; no longjmp crosses our frames.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        traceWarning(kChannel, "malformed picture " + what + ": " + (bytes.empty() ? "no data" : image.message));
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || int64_t{image.width} * image.height > kMaxPixels) {
        traceWarning(kChannel, "picture " + what + " has an unusable size");
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Bitmap bmp(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, bmp.data_.data(), 0, nullptr)) {
        traceWarning(kChannel, "malformed picture " + what + ": " + image.message);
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
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, data_.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data_.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool Bitmap::savePng(const std::string& path) const {
    const std::vector<uint8_t> bytes = encodePng();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (bytes.empty() || !out) {
        traceWarning(kChannel, "cannot write picture " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        traceWarning(kChannel, "cannot write picture " + path);
        return false;
    }
    return true;
}

}  // namespace rt

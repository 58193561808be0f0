#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// A picture in memory: 8-bit RGBA pixels, not premultiplied, rows from the top.
class Bitmap {
public:
    Bitmap() = default;
    // A bitmap of width by height pixels, every pixel set to argb (0xAARRGGBB).
    Bitmap(int width, int height, uint32_t argb = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    uint32_t pixel(int x, int y) const;  // 0xAARRGGBB; 0 outside
    void setPixel(int x, int y, uint32_t argb);
    void fill(uint32_t argb);
    const std::vector<uint8_t>& rgba() const { return data_; }
    std::vector<uint8_t>& rgba() { return data_; }

    // The part inside the rectangle (clipped to the bitmap).
    Bitmap cropped(int x, int y, int width, int height) const;
    // Resampled to the size (bilinear, channels weighted by alpha so clear pixels do not bleed).
    Bitmap scaled(int width, int height) const;

    // Decodes a PNG file or PNG bytes. Malformed or unreadable input gives nothing and a trace line.
    static std::optional<Bitmap> loadPng(const std::string& path);
    static std::optional<Bitmap> decodePng(const std::vector<uint8_t>& bytes, const std::string& what = "png");
    // Writes the bitmap as a PNG file; false (and a trace line) when it cannot be written.
    bool savePng(const std::string& path) const;
    std::vector<uint8_t> encodePng() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> data_;
};

}  // namespace rt

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A straight-alpha RGBA picture.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Draws c over the pixel with the given coverage (0 to 255).
    void blend(int x, int y, Rgba c, int coverage);
    void fillRect(int x, int y, int w, int h, Rgba c);
    // Copies src with its top left corner at (x, y).
    void blit(const Image& src, int x, int y);
    // Writes a PNG; false (with a message on stderr) on failure.
    bool writePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> px_;
};

}  // namespace assetgen

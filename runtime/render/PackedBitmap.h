#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/display/Bitmap.h"

namespace rt {

// A bitmap kept with its runs of clear pixels (all four bytes zero) left out: a painted shape
// is mostly clear round its outline, a line across a wide box nearly all. Unpacked, it is the
// same bitmap to the byte.
class PackedBitmap {
public:
    explicit PackedBitmap(const Bitmap& bitmap);

    int width() const { return width_; }
    int height() const { return height_; }
    Bitmap unpack() const;
    size_t bytes() const { return words_.size() * sizeof(uint32_t); }

private:
    int width_ = 0;
    int height_ = 0;
    // Over the pixels row after row: a count of clear ones, a count of others, those others.
    std::vector<uint32_t> words_;
};

}  // namespace rt

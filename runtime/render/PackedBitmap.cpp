/*
 * Packs a bitmap into counted runs and rebuilds it by stepping over the clear runs and copying the
 * others.
 */
#include "runtime/render/PackedBitmap.h"

#include <cstring>

namespace rt {

PackedBitmap::PackedBitmap(const Bitmap& bitmap) : width_(bitmap.width()), height_(bitmap.height()) {
    const std::vector<uint8_t>& bytes = bitmap.rgba();
    const size_t n = bytes.size() / 4;
    const auto pixel = [&](size_t i) {
        uint32_t p;
        std::memcpy(&p, bytes.data() + i * 4, sizeof p);
        return p;
    };
    // Pixels 0, 0, A, B, 0 become the words 2, 2, A, B, 1, 0. A bitmap that starts with a painted
    // pixel gets a clear count of 0, and each turn still moves i forward.
    size_t i = 0;
    while (i < n) {
        const size_t clearFrom = i;
        while (i < n && pixel(i) == 0) ++i;
        const size_t othersFrom = i;
        while (i < n && pixel(i) != 0) ++i;
        words_.push_back(static_cast<uint32_t>(othersFrom - clearFrom));
        words_.push_back(static_cast<uint32_t>(i - othersFrom));
        for (size_t k = othersFrom; k < i; ++k) words_.push_back(pixel(k));
    }
}

Bitmap PackedBitmap::unpack() const {
    Bitmap out(width_, height_, 0);
    uint8_t* at = out.rgba().data();
    const uint8_t* end = at + out.rgba().size();
    size_t w = 0;
    while (w + 1 < words_.size()) {
        // The output starts as all zeros, so a clear run only has to be skipped.
        at += static_cast<size_t>(words_[w]) * 4;
        const size_t others = words_[w + 1];
        w += 2;
        if (others > words_.size() - w || at + others * 4 > end) break;  // never, as packed
        std::memcpy(at, words_.data() + w, others * 4);
        at += others * 4;
        w += others;
    }
    return out;
}

}  // namespace rt

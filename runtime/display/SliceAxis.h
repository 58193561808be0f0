#pragma once
#include <array>

namespace rt {

// One axis of a sliced image: a first part of fixed length, a stretching middle part and a fixed
// rest. Edges are given in the texture (src) and in the drawn image (dst). When the drawn length
// is shorter than both fixed parts, they shrink alike and the middle vanishes.
struct SliceAxis {
    std::array<double, 4> src{};
    std::array<double, 4> dst{};

    static SliceAxis make(double textureLength, double first, double middle, double length) {
        SliceAxis s;
        if (first < 0) first = 0;
        if (middle < 0) middle = 0;
        if (first > textureLength) first = textureLength;
        if (first + middle > textureLength) middle = textureLength - first;
        const double rest = textureLength - first - middle;
        s.src = {0, first, first + middle, textureLength};
        const double fixed = first + rest;
        if (length >= fixed) {
            s.dst = {0, first, length - rest, length};
        } else {
            const double k = fixed > 0 ? length / fixed : 0;
            s.dst = {0, first * k, first * k, length};
        }
        return s;
    }
    // The whole texture stretched over the length (the axis that is not sliced).
    static SliceAxis whole(double textureLength, double length) {
        SliceAxis s;
        s.src = {0, 0, textureLength, textureLength};
        s.dst = {0, 0, length, length};
        return s;
    }
};

}  // namespace rt

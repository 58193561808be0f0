#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/DrawCommand.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Rect.h"

namespace rt {

// What a node and its subtree drew when last walked, in the draw list's space, and what it was
// drawn under. While the subtree has not changed since (stamp) and it is drawn under the same
// transform, alpha, clip and fonts, drawing it again gives exactly these commands.
struct DrawnSubtree {
    uint64_t stamp = 0;
    uint64_t fonts = 0;
    Matrix matrix;
    double alpha = 1;
    std::optional<Rect> clip;
    bool seen = false;  // drawn under this key before
    std::vector<DrawCommand> commands;

    bool sameKey(uint64_t stampNow, uint64_t fontsNow, const Matrix& m, double a, const std::optional<Rect>& c) const {
        return seen && stamp == stampNow && fonts == fontsNow && matrix == m && alpha == a && clip == c;
    }
    void rekey(uint64_t stampNow, uint64_t fontsNow, const Matrix& m, double a, const std::optional<Rect>& c) {
        stamp = stampNow;
        fonts = fontsNow;
        matrix = m;
        alpha = a;
        clip = c;
        seen = true;
        commands.clear();
    }
};

}  // namespace rt

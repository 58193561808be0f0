#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/display/FilterParams.h"
#include "runtime/display/Rect.h"
#include "runtime/display/Texture.h"

namespace rt {

// One entry of a draw list: only what drawing needs. A quad is four corners in the list's space
// (top-left, top-right, bottom-left, bottom-right of the source rectangle, after the node's
// transform), a solid colour per corner, the alpha of the node multiplied down from the root,
// an optional texture region (root-texture pixel positions per corner) and an optional scissor
// rectangle; every quad blends over what is below it. Filter groups bracket the quads of a
// filtered node. Which node drew what is the display tree's business (its dump), not the list's.
//
// Every frame's list is written, compared, copied and read command by command: what only a
// filter group's opening needs lives out of line, in its FilterGroup.
struct FilterGroup : FilterParams {
    bool cached = false;  // whether the group's output is cached
    Rect bounds;          // of the group's quads, in the list's space
};

struct DrawCommand {
    enum class Type : uint8_t { Quad, BeginFilter, EndFilter };

    Type type = Type::Quad;
    std::array<Point, 4> corners{};
    std::array<Point, 4> uvs{};
    std::array<uint32_t, 4> colors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    double alpha = 1;
    std::optional<Rect> clip;
    std::shared_ptr<const Texture> texture;     // none for a solid quad
    std::shared_ptr<const FilterGroup> filter;  // BeginFilter: what the filter does, over what

    Rect quadBounds() const { return Rect::fromPoints(corners.data(), 4); }
    // Whether two commands draw the same (textures compared by identity).
    bool sameAs(const DrawCommand& o) const;
};

}  // namespace rt

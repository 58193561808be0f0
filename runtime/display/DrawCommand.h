#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/FilterParams.h"
#include "runtime/display/Rect.h"
#include "runtime/display/Texture.h"

namespace rt {

// One entry of a draw list. A quad is four corners in the list's space (top-left, top-right,
// bottom-left, bottom-right of the source rectangle, after the node's transform), a solid colour
// per corner, the alpha of the node multiplied down from the root, an optional texture region
// (root-texture pixel positions per corner) and an optional scissor rectangle. Filter groups
// bracket the quads of a filtered node.
struct DrawCommand {
    enum class Type { Quad, BeginFilter, EndFilter };

    Type type = Type::Quad;
    std::string objectName;  // the node that drew it
    std::string objectKind;

    std::shared_ptr<const Texture> texture;  // none for a solid quad
    std::string textureName;                 // the region's name
    std::array<Point, 4> corners{};
    std::array<Point, 4> uvs{};
    std::array<uint32_t, 4> colors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    double alpha = 1;
    std::optional<Rect> clip;

    // BeginFilter: what the filter does, whether its output is cached, and the group's bounds.
    FilterParams filter;
    bool filterCached = false;
    Rect bounds;

    Rect quadBounds() const { return Rect::fromPoints(corners.data(), 4); }
};

}  // namespace rt

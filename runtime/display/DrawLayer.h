#pragma once
#include "runtime/display/DrawList.h"

namespace rt {

// A layer that the renderer composes above the GPU display list each frame (the classic layer
// of the slot machines): it appends its drawing, in the stage's coordinates, to the frame's list.
class DrawLayer {
public:
    virtual ~DrawLayer() = default;
    virtual void drawInto(DrawList& out) = 0;
};

}  // namespace rt

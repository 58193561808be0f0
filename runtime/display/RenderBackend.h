#pragma once
#include "runtime/display/DrawList.h"

namespace rt {

class DisplayStage;

// Something that shows a frame's draw list: the headless recorder, a window, a PNG writer.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void present(const DrawList& list, const DisplayStage& stage) = 0;
};

}  // namespace rt

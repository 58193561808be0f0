#pragma once
#include <cstdint>

#include "runtime/display/RenderBackend.h"

namespace rt {

// Keeps the last frame's draw list (tests and the headless client read it).
class HeadlessBackend : public RenderBackend {
public:
    void present(const DrawList& list, const DisplayStage&) override {
        last_ = list;
        ++frames_;
    }
    const DrawList& lastFrame() const { return last_; }
    uint64_t framesPresented() const { return frames_; }

private:
    DrawList last_;
    uint64_t frames_ = 0;
};

}  // namespace rt

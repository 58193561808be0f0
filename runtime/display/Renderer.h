#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/FramePulse.h"
#include "runtime/display/DrawList.h"
#include "runtime/display/Matrix.h"

namespace rt {

class DisplayObject;
class DisplayStage;
class DrawLayer;
class RenderBackend;

// The compositor: draws the stage (the GPU layer) into one draw list, then the layers added
// above it in the order they were added (the classic layer), and hands the list to the
// backend, once per frame in the Draw phase. A frame that would draw exactly what the last one
// drew (no node, clip, text or texture changed) is not handed over again: the backend keeps
// showing the last one. No frame is drawn while the current GPU context is lost.
class Renderer {
public:
    Renderer(DisplayStage& stage, RenderBackend& backend);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws in the pulse's Draw phase from now on (the pulse must outlive this).
    void attach(FramePulse& pulse);
    // No more drawing in the Draw phase until attached again.
    void detach();
    // Draws one frame now; false when the context is lost.
    bool renderFrame();
    // Frames handed to the backend, and frames composed that drew nothing new.
    uint64_t framesDrawn() const { return frames_; }
    uint64_t framesUnchanged() const { return unchanged_; }
    // The list of the last frame drawn.
    const DrawList& lastFrame() const { return list_; }
    // The whole frame as it would be drawn now, without presenting it (snapshots).
    DrawList composeFrame() const;

    // A layer drawn above the stage from the next frame on; it must outlive its membership.
    void addLayer(DrawLayer& layer);
    void removeLayer(DrawLayer& layer);

    // The draw list of one tree: the node with its own transform (or with base in its place).
    static DrawList draw(const DisplayObject& node);
    static DrawList drawWith(const DisplayObject& node, const Matrix& transform, double alpha = 1);

private:
    DisplayStage& stage_;
    RenderBackend& backend_;
    Subscription handler_;
    void compose(DrawList& out) const;

    DrawList list_;
    DrawList next_;
    double lastWidth_ = -1;
    double lastHeight_ = -1;
    uint32_t lastColor_ = 0;
    std::vector<DrawLayer*> layers_;
    uint64_t frames_ = 0;
    uint64_t unchanged_ = 0;
};

}  // namespace rt

/*
 * Composes each frame into next_ and compares it with list_, the last frame presented. If the two
 * differ, the lists are swapped and the new one goes to the backend; otherwise only a counter
 * moves. composeFrame shares the composing step but touches neither the lists nor the counters.
 */
#include "runtime/display/Renderer.h"

#include <algorithm>

#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawLayer.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/RenderBackend.h"
#include "runtime/display/RenderContext.h"

namespace rt {

Renderer::Renderer(DisplayStage& stage, RenderBackend& backend) : stage_(stage), backend_(backend) {}

void Renderer::attach(FramePulse& pulse) {
    handler_ = pulse.listen(FramePulse::Phase::Draw, [this](double) { renderFrame(); });
}

void Renderer::detach() { handler_.reset(); }

bool Renderer::renderFrame() {
    // Deferred work runs first, so it is done even when the context turns out to be lost.
    DisplayObject::flushDeferred();
    if (GpuContext* ctx = GpuContext::current(); ctx && !ctx->valid()) return false;
    next_.clear();
    compose(next_);
    const bool sameStage =
        stage_.stageWidth() == lastWidth_ && stage_.stageHeight() == lastHeight_ && stage_.color() == lastColor_;
    // The first frame is presented even if it is empty and so equals the empty list_. Stage size
    // and colour are compared separately because the backend gets them from the stage.
    if (frames_ > 0 && sameStage && next_.drawsSameAs(list_)) {
        ++unchanged_;
        return true;
    }
    list_.swap(next_);
    next_.clear();  // the old frame lets go of its textures now, not a frame later
    lastWidth_ = stage_.stageWidth();
    lastHeight_ = stage_.stageHeight();
    lastColor_ = stage_.color();
    backend_.present(list_, stage_);
    ++frames_;
    return true;
}

void Renderer::compose(DrawList& out) const {
    RenderContext rc(out, Matrix(), 1, Rect(0, 0, stage_.stageWidth(), stage_.stageHeight()));
    rc.drawObject(stage_);
    // A layer may add or remove layers while it draws; the frame keeps the set it began with.
    const std::vector<DrawLayer*> layers = layers_;
    for (DrawLayer* l : layers) {
        // Looks the layer up again before using its pointer: if A removes B while drawing, B is
        // skipped in this same frame.
        if (std::find(layers_.begin(), layers_.end(), l) != layers_.end()) l->drawInto(out);
    }
}

DrawList Renderer::composeFrame() const {
    DisplayObject::flushDeferred();
    DrawList out;
    compose(out);
    return out;
}

void Renderer::addLayer(DrawLayer& layer) {
    // Adding a layer twice keeps its first position and draws it once.
    if (std::find(layers_.begin(), layers_.end(), &layer) == layers_.end()) layers_.push_back(&layer);
}

void Renderer::removeLayer(DrawLayer& layer) { std::erase(layers_, &layer); }

DrawList Renderer::draw(const DisplayObject& node) { return drawWith(node, node.transformationMatrix()); }

DrawList Renderer::drawWith(const DisplayObject& node, const Matrix& transform, double alpha) {
    DrawList out;
    RenderContext rc(out, Matrix(), alpha);
    rc.drawObjectWithTransform(node, transform);
    return out;
}

}  // namespace rt

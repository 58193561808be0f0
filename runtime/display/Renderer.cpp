#include "runtime/display/Renderer.h"

#include "runtime/display/DisplayStage.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/RenderBackend.h"
#include "runtime/display/RenderContext.h"

namespace rt {

Renderer::Renderer(DisplayStage& stage, RenderBackend& backend) : stage_(stage), backend_(backend) {}

Renderer::~Renderer() {
    if (pulse_) pulse_->remove(handler_);
}

void Renderer::attach(FramePulse& pulse) {
    if (pulse_) pulse_->remove(handler_);
    pulse_ = &pulse;
    handler_ = pulse.add(FramePulse::Phase::Draw, [this](double) { renderFrame(); });
}

bool Renderer::renderFrame() {
    DisplayObject::flushDeferred();
    if (GpuContext* ctx = GpuContext::current(); ctx && !ctx->valid()) return false;
    list_.clear();
    RenderContext rc(list_, Matrix(), 1, Rect(0, 0, stage_.stageWidth(), stage_.stageHeight()));
    rc.drawObject(stage_);
    backend_.present(list_, stage_);
    ++frames_;
    return true;
}

DrawList Renderer::draw(const DisplayObject& node) { return drawWith(node, node.transformationMatrix()); }

DrawList Renderer::drawWith(const DisplayObject& node, const Matrix& transform, double alpha) {
    DrawList out;
    RenderContext rc(out, Matrix(), alpha);
    rc.drawObjectWithTransform(node, transform);
    return out;
}

}  // namespace rt

/*
 * Records drawings as draw-list entries in content_ instead of rasterising them. snapshot goes
 * through create and then draw, and create yields null when admit refuses the size. Each operation
 * that changes the content also raises version_, the mark that the texture has changed.
 */
#include "runtime/display/RenderTexture.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/RenderContext.h"

namespace rt {

namespace {
uint64_t nextRenderTextureNumber = 1;
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, bool persistent, TextureFormat format,
                                                     const std::string& name) {
    // The counter moves only for unnamed textures, so the first of them is "render:1".
    const std::string n = name.empty() ? "render:" + std::to_string(nextRenderTextureNumber++) : name;
    if (!admit(width, height, n)) return nullptr;
    std::shared_ptr<RenderTexture> t(new RenderTexture());
    t->name_ = n;
    t->nativeWidth_ = width;
    t->nativeHeight_ = height;
    t->format_ = format;
    t->region_ = Rect(0, 0, width, height);
    t->persistent_ = persistent;
    t->contentPresent_ = true;
    t->track();
    return t;
}

std::shared_ptr<RenderTexture> RenderTexture::snapshot(const DisplayObject& node, int width, int height, double scale,
                                                       TextureFormat format, const std::string& name) {
    auto t = create(width, height, true, format, name);
    if (!t) return nullptr;
    const Matrix toStage = node.getTransformationMatrix(nullptr);
    // Scaling comes after the stage transform, so positions scale too: a node at stage x 10 with
    // scale 2 lands at pixel 20.
    t->draw(node, toStage.then(Matrix::scaling(scale, scale)));
    return t;
}

void RenderTexture::draw(const DisplayObject& node, const std::optional<Matrix>& matrix, double alpha) {
    if (disposed_) return;
    // Clearing here makes a non-persistent texture hold just its latest drawing.
    if (!persistent_) content_.clear();
    RenderContext ctx(content_, Matrix(), alpha, Rect(0, 0, nativeWidth_, nativeHeight_));
    ctx.drawObjectWithTransform(node, matrix ? *matrix : node.transformationMatrix());
    contentPresent_ = true;
    ++version_;
}

void RenderTexture::drawList(const DrawList& list, const Matrix& matrix, double alpha) {
    if (disposed_) return;
    if (!persistent_) content_.clear();
    content_.append(list, matrix, alpha, Rect(0, 0, nativeWidth_, nativeHeight_));
    contentPresent_ = true;
    ++version_;
}

void RenderTexture::clear() {
    content_.clear();
    ++version_;
}

void RenderTexture::clearContent() {
    content_.clear();
    ++version_;
}

void RenderTexture::contextLost() {
    if (disposed_) return;
    content_.clear();
    ++version_;
}

void RenderTexture::restore() {
    if (disposed_) return;
    if (onRestore_) {
        // Calls a copy, so the callback may replace or clear onRestore_ while it runs.
        RestoreFn fn = onRestore_;
        fn(*this);
    }
}

}  // namespace rt

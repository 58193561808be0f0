/*
 * Draws children inside an optional clip, either directly or through a cached list when flattened.
 * Flattening only drops the old cache; the next render fills it, so flattening again picks up the
 * children as they are then.
 */
#include "runtime/display/Sprite.h"

#include "runtime/display/RenderContext.h"

namespace rt {

void Sprite::flatten() {
    flattened_ = true;
    flatCache_.reset();  // filled at the next drawing
    markChanged();
}

void Sprite::unflatten() {
    flattened_ = false;
    flatCache_.reset();
    markChanged();
}

void Sprite::clearCachedDrawing() {
    DisplayObjectContainer::clearCachedDrawing();
    flatCache_.reset();
}

Rect Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rect r = DisplayObjectContainer::getBounds(targetSpace);
    if (clipRect_) {
        const Rect clip = boundsOf(*clipRect_, targetSpace);
        // Both rectangles are in the target space. A clipped sprite without children gets a
        // zero-size rectangle at the clip's corner.
        r = numChildren() == 0 ? Rect(clip.x, clip.y, 0, 0) : r.intersected(clip);
    }
    return r;
}

DisplayObject* Sprite::hitTestSelf(const Point& local) {
    // Children cut away by the clip cannot be hit.
    if (clipRect_ && !clipRect_->contains(local)) return nullptr;
    return DisplayObjectContainer::hitTestSelf(local);
}

void Sprite::renderClipped(RenderContext& ctx) const {
    if (clipRect_) ctx.pushClip(*clipRect_);
    renderChildren(ctx);
    if (clipRect_) ctx.popClip();
}

void Sprite::render(RenderContext& ctx) const {
    if (!flattened_) {
        renderClipped(ctx);
        return;
    }
    if (!flatCache_) {
        auto list = std::make_shared<DrawList>();
        RenderContext sub(*list);
        // The clip is recorded inside the cached list, along with the children.
        renderClipped(sub);
        flatCache_ = std::move(list);
    }
    // This second reference keeps the list alive while it is appended, even if flatCache_ is reset
    // meanwhile.
    const std::shared_ptr<DrawList> cache = flatCache_;
    ctx.appendCached(*cache);
}

void Sprite::onDispose() {
    flatCache_.reset();
    DisplayObjectContainer::onDispose();
}

}  // namespace rt

#pragma once
#include <memory>
#include <optional>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/DrawList.h"

namespace rt {

// The general-purpose container. It can clip its children to a rectangle of its own space, and
// be flattened: its children are drawn once into a cached draw list, which is drawn from then
// on (moving, fading or filtering the sprite itself still shows; changes below it do not) until
// it is flattened again or unflattened.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;
    const char* kind() const override { return "Sprite"; }

    void flatten();
    void unflatten();
    bool isFlattened() const { return flattened_; }

    const std::optional<Rect>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> r) { change(clipRect_, r); }

    void clearCachedDrawing() override;
    Rect getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderContext& ctx) const override;

protected:
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    void renderClipped(RenderContext& ctx) const;

    bool flattened_ = false;
    std::optional<Rect> clipRect_;
    mutable std::shared_ptr<DrawList> flatCache_;
};

}  // namespace rt

#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

// A node with children, drawn in index order (index 0 lowest). The container owns its children
// through shared pointers. Adding a child that has another parent moves it; adding a child that
// is already here moves it to the new index without notices.
//
// Notices: the child hears "added" (bubbling, so ancestors hear it too) once it is in its new
// place, then, when the container is on the stage, it and each of its descendants hear
// "addedToStage". Removal is the mirror: "removed" (bubbling), then "removedFromStage" to each
// node of the subtree, while the child is still in place; then it is taken out.
//
// Index arguments out of range are refused with a trace line (nothing changes).
class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;
    const char* kind() const override { return "Container"; }

    DisplayObject* addChild(DisplayObjectPtr child);
    DisplayObject* addChildAt(DisplayObjectPtr child, int index);
    // The removed child, or nothing when it is not a child of this container.
    DisplayObjectPtr removeChild(DisplayObject* child, bool dispose = false);
    DisplayObjectPtr removeChildAt(int index, bool dispose = false);
    // Removes children from beginIndex to endIndex inclusive (-1: to the last).
    void removeChildren(int beginIndex = 0, int endIndex = -1, bool dispose = false);

    int numChildren() const { return static_cast<int>(children_.size()); }
    // A negative index counts from the end (-1 is the topmost child).
    DisplayObjectPtr getChildAt(int index) const;
    // The first child of that name.
    DisplayObjectPtr getChildByName(std::string_view name) const;
    // A descendant reached through names joined by "/" ("panel/ok"); empty parts are skipped.
    DisplayObjectPtr getChildByPath(std::string_view path) const;
    // -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    bool setChildIndex(DisplayObject* child, int index);
    bool swapChildren(DisplayObject* a, DisplayObject* b);
    bool swapChildrenAt(int a, int b);
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    // Whether the node is this container or one of its descendants.
    bool contains(const DisplayObject* node) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // A touch group takes the touches of its children as its own.
    bool touchGroup() const { return touchGroup_; }
    void setTouchGroup(bool v) { touchGroup_ = v; }

    Rect getBounds(const DisplayObject* targetSpace) const override;
    void render(RenderContext& ctx) const override;

protected:
    DisplayObjectContainer() = default;
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;
    // Draws the children in order (the flattening of Sprite calls this to fill its cache).
    void renderChildren(RenderContext& ctx) const;

private:
    // Raises type on the node and each descendant that is (still) on the stage.
    static void broadcast(DisplayObject& node, const char* type);

    std::vector<DisplayObjectPtr> children_;
    bool touchGroup_ = false;
};

}  // namespace rt

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/DrawnSubtree.h"
#include "runtime/display/FragmentFilter.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Point.h"
#include "runtime/display/Rect.h"

namespace rt {

class DisplayObjectContainer;
class DisplayStage;
class DrawList;
class RenderContext;

// A node of the GPU display list. Nodes are held by std::shared_ptr: a container owns its
// children (shared, so the code that made a node may keep a handle to it), the parent link is a
// plain back pointer.
//
// Events bubble to the parent. While any display event is being dispatched, dispose() is put
// off until the outermost dispatch ends, and a node taken out of its parent is kept alive until
// then, so a handler may remove or dispose anything (its own window included) without freeing
// an object that the dispatch still uses.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    // Replaces the node's own hit test (visible and touchable are checked before it is asked).
    using HitTestFn = std::function<DisplayObject*(DisplayObject& self, const Point& local)>;

    ~DisplayObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // A short type name for tree dumps and draw lists ("Sprite", "Image", ...).
    virtual const char* kind() const = 0;
    // The text the node shows, however it is drawn (a text field, a text drawn into a texture);
    // none for nodes that show no text of their own.
    virtual const std::string* shownText() const { return nullptr; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { change(x_, v); }
    void setY(double v) { change(y_, v); }
    void setPosition(double px, double py) {
        change(x_, px);
        change(y_, py);
    }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) { change(scaleX_, v); }
    void setScaleY(double v) { change(scaleY_, v); }
    void setScale(double v) {
        change(scaleX_, v);
        change(scaleY_, v);
    }
    // Radians, kept within (-pi, pi]; positive turns clockwise on the screen.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    double skewX() const { return skewX_; }
    double skewY() const { return skewY_; }
    void setSkewX(double radians) { change(skewX_, radians); }
    void setSkewY(double radians) { change(skewY_, radians); }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    void setPivot(double px, double py) {
        change(pivotX_, px);
        change(pivotY_, py);
    }
    double alpha() const { return alpha_; }
    void setAlpha(double v) { change(alpha_, v < 0 ? 0 : (v > 1 ? 1 : v)); }
    bool visible() const { return visible_; }
    void setVisible(bool v) { change(visible_, v); }
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }

    // Size of the bounds in the parent's space; setting it scales the node (leaves that own a
    // size of their own, like text fields and sliced images, resize instead).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double v);
    virtual void setHeight(double v);

    DisplayObjectContainer* parent() const { return parent_; }
    DisplayObject* root();
    const DisplayObject* root() const;
    // The stage this node is on, if any.
    DisplayStage* stage() const;
    bool isOnStage() const { return stage() != nullptr; }
    // A shared handle to this node (empty when it is not held by a shared_ptr).
    std::shared_ptr<DisplayObject> handle() { return weak_from_this().lock(); }

    // From the node's own space to its parent's.
    Matrix transformationMatrix() const;
    // Sets position, scale, skew and rotation so that the transform is m; the pivot becomes 0.
    void setTransformationMatrix(const Matrix& m);
    // From this node's space to targetSpace's (nullptr: the root's parent, the stage space).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // Bounds of the node in targetSpace (nullptr: stage space).
    virtual Rect getBounds(const DisplayObject* targetSpace) const = 0;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;

    // The node that a touch at this local point would reach, or nothing. Hidden, untouchable,
    // disposed nodes find nothing.
    DisplayObject* hitTest(const Point& local);
    void setHitTestOverride(HitTestFn fn) { hitOverride_ = std::move(fn); }
    bool hasHitTestOverride() const { return static_cast<bool>(hitOverride_); }

    const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> f);

    void removeFromParent(bool dispose = false);
    // Frees the node's resources and listeners (a container disposes its children). Put off while
    // a display event is being dispatched. A disposed node draws nothing and takes no touches.
    void dispose();
    bool isDisposed() const { return disposed_; }
    bool isDisposePending() const { return disposePending_; }

    // Drops the cached drawing of this node (flattened content, cached filter output).
    virtual void clearCachedDrawing();
    // Drops the cached drawing of this node and of every container up to the root.
    void clearCachedDrawingUpward();

    // Draws the node's own content in the context's current space (the context applies the
    // node's transform, alpha, filter and caches before calling it).
    virtual void render(RenderContext& ctx) const = 0;

    // Dispatches that are running on display objects right now.
    static int dispatchDepth();
    // Runs put-off disposals and releases kept nodes when no dispatch is running.
    static void flushDeferred();

protected:
    DisplayObject() = default;

    // Every change to what the node draws comes here: what it and the containers above it drew
    // before is stale from now on.
    void markChanged();
    template <class T, class V>
    void change(T& field, const V& value) {
        if (field == value) return;
        field = value;
        markChanged();
    }

    EventDispatcher* bubbleParent() const override;
    void onDispatchBegin() override;
    void onDispatchEnd() override;

    // What dispose() frees; overrides call the base last.
    virtual void onDispose();
    // The node's own hit test: by default, whether the point is inside its own bounds.
    virtual DisplayObject* hitTestSelf(const Point& local);
    // Bounds of a local rectangle seen in targetSpace.
    Rect boundsOf(const Rect& local, const DisplayObject* targetSpace) const;

private:
    friend class DisplayObjectContainer;
    friend class RenderContext;

    void disposeNow();
    // A node released from the tree while a dispatch runs lives on until the dispatch ends.
    static void keepAliveDuringDispatch(std::shared_ptr<DisplayObject> node);

    std::string name_;
    double x_ = 0, y_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    double rotation_ = 0, skewX_ = 0, skewY_ = 0;
    double pivotX_ = 0, pivotY_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool disposed_ = false;
    bool disposePending_ = false;
    int inDispatch_ = 0;
    DisplayObjectContainer* parent_ = nullptr;
    HitTestFn hitOverride_;
    std::shared_ptr<FragmentFilter> filter_;
    // Cached drawing through a caching filter, in the node's space.
    mutable std::shared_ptr<DrawList> filterCache_;
    mutable uint64_t filterCacheGeneration_ = 0;
    mutable const FragmentFilter* filterCacheOwner_ = nullptr;
    // The last change in the node's subtree, and what the subtree drew when last walked.
    uint64_t changeStamp_ = 0;
    mutable DrawnSubtree drawn_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace rt

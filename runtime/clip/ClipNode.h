#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/clip/ArtSymbol.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/display/Matrix.h"

namespace rt {

class Clip;
class ClipText;
class ClipStage;

struct ClipPoint {
    double x = 0;
    double y = 0;
};

// The payload of pointer events: where the pointer is, in stage coordinates.
struct ClipPointer {
    double stageX = 0;
    double stageY = 0;
};

// An object of the classic display list: a clip or a text field. Position, scale and rotation
// are in the parent's coordinates; display events bubble to the parent. The transform is
// scale, then rotation (degrees, clockwise on the screen), then the position.
//
// A clip holds its children by std::shared_ptr, as the GPU list does. Events dispatched on
// nodes and frame code (frame entries and their scripts) count as dispatches: a node taken off
// its parent while a dispatch runs in it or in one of its descendants is kept until the
// outermost dispatch ends, so a handler may take off its own clip or an ancestor without
// freeing an object that is still in use. Held by nothing else meanwhile, the node is released:
// it hears no more events and runs no more frame code, as if it were gone.
class ClipNode : public EventDispatcher, public std::enable_shared_from_this<ClipNode> {
public:
    // Pointer events; all of them bubble.
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";

    enum class Kind { Clip, Text };

    ~ClipNode() override;

    Kind kind() const { return kind_; }
    const char* kindName() const { return kind_ == Kind::Clip ? "clip" : "text"; }
    Clip* asClip();
    const Clip* asClip() const;
    ClipText* asText();
    const ClipText* asText() const;

    // Unique to this object among all made, so that one made where a gone one was is told apart.
    uint64_t serial() const { return serial_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) {
        x_ = v;
        moved();
    }
    void setY(double v) {
        y_ = v;
        moved();
    }
    void setPosition(double px, double py) {
        x_ = px;
        y_ = py;
        moved();
    }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) {
        scaleX_ = v;
        moved();
    }
    void setScaleY(double v) {
        scaleY_ = v;
        moved();
    }
    double rotation() const { return rotation_; }
    // Degrees, kept within -180..180.
    void setRotation(double degrees);
    // From this object's coordinates to its parent's.
    Matrix transformationMatrix() const;
    // Taken apart into position, scale and rotation (a skew is not kept).
    void setTransformationMatrix(const Matrix& m);
    // From this object's coordinates to the stage's.
    Matrix globalMatrix() const;
    double alpha() const { return alpha_; }
    void setAlpha(double v);  // clamped to 0..1
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // The parent while this object is on its parent's display list, else null.
    Clip* parent() const { return parent_; }

    // The object's extent in its own coordinates (a clip's own rectangle with its children's).
    virtual ArtRect contentBounds() const = 0;
    // Where the object and everything on its display list may draw, in its own coordinates:
    // every shape's picture (padded by kShapePad), image and text box, hidden children and the
    // mask included. Kept until something in the subtree moves, resizes, comes or goes, so that
    // drawing can pass over a subtree outside its clip without looking inside.
    ArtRect drawExtent() const;
    // Clear room round a vector shape's picture, so that its edges stay smooth.
    static constexpr double kShapePad = 1;
    // The extent in the parent's coordinates.
    ArtRect boundsInParent() const;
    // Scaled size, as the parent sees it.
    double width() const { return boundsInParent().width; }
    double height() const { return boundsInParent().height; }
    // A clip scales to the size; a text field changes its box.
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    ClipPoint localToGlobal(ClipPoint p) const;
    ClipPoint globalToLocal(ClipPoint p) const;
    ArtRect globalBounds() const;

    // The stage whose tree holds this object, else null.
    ClipStage* stage() const;
    // Visible itself and every ancestor visible.
    bool isShown() const;
    // Instance names from below the root, joined by "/": what the automation channel taps.
    std::string path() const;

    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }

    // Taken off during a dispatch and held by nothing but the list of those kept until it ends
    // (itself, or the ancestor it is held by).
    bool released() const;
    // Dispatches and frame code running in classic nodes right now.
    static int dispatchDepth();
    // Lets go of the nodes kept for the dispatches, once none is running.
    static void flushDeferred();
    // Goes up whenever a node enters or leaves a clip's display list, anywhere, except a node
    // holding no clip of more than one frame that the timeline brings or takes: what stays the
    // same while it does is the set of clips on a stage with frames to move through.
    static uint64_t treeChanges();

protected:
    ClipNode(Kind kind, std::string name);
    EventDispatcher* bubbleParent() const override;
    void onDispatchBegin() override;
    void onDispatchEnd() override;
    bool hearsEvents() const override { return !released(); }

    // Frame code of the node counts as a dispatch while this lives.
    class Running {
    public:
        explicit Running(ClipNode& node);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        Weak<ClipNode> node_;
    };
    // The draw extent of this object (and so of its ancestors) changed.
    void extentChanged();
    // Its place in the parent changed: the parent's draw extent did.
    void moved();
    virtual ArtRect ownDrawExtent() const = 0;
    void applyPlacement(const ArtPlacement& p);
    // Only what the timeline changes between the two placements; the rest keeps what code set.
    void applyPlacementChange(const ArtPlacement& from, const ArtPlacement& to);

private:
    friend class Clip;

    // Whether a dispatch runs in the node or in one of its descendants.
    bool busy() const;
    static void keepUntilDispatchEnds(std::shared_ptr<ClipNode> node);
    static void noteTreeChange();

    Kind kind_;
    uint64_t serial_;
    std::string name_;
    double x_ = 0;
    double y_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    Clip* parent_ = nullptr;
    int inDispatch_ = 0;
    bool kept_ = false;
    // Kept while no descendant changed since: a kept extent has kept ones all the way down.
    mutable bool extentKept_ = false;
    mutable ArtRect extent_;
};

using ClipNodePtr = std::shared_ptr<ClipNode>;

}  // namespace rt

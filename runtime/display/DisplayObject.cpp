/*
 * Gives every display node its transform, bounds, hit test and disposal. Setters that alter the
 * drawing stamp the node and its ancestors from one global clock, so stale drawings can be told
 * apart. Dispatch begin and end move a global depth count: while it is above zero, dispose only
 * queues the node, and when the outermost dispatch ends flushDeferred works the queue off. This
 * state has no locks, so all nodes belong on one thread.
 */
#include "runtime/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawList.h"

namespace rt {

namespace {

// The raw pointer may be used only while the token says the node lives; hold is empty for a node
// that no shared_ptr owns, so it cannot replace the token.
struct PendingDispose {
    DisplayObject* object;
    std::weak_ptr<bool> token;
    std::shared_ptr<DisplayObject> hold;  // keeps shared nodes alive until they are disposed
};

// One thread: the running display dispatches and the work they put off.
int dispatchDepthCount = 0;
// Shared by all trees and only counting up, so a later change has a greater stamp wherever it
// happens.
uint64_t changeClock = 0;
// Set while flushDeferred runs, so that a call from inside it returns and leaves the work to the
// outer loop.
bool flushing = false;
std::vector<PendingDispose>& pendingDisposals() {
    static std::vector<PendingDispose> list;
    return list;
}
std::vector<std::shared_ptr<DisplayObject>>& keptAlive() {
    static std::vector<std::shared_ptr<DisplayObject>> list;
    return list;
}

// fmod leaves the angle strictly between -2 pi and 2 pi, so one turn added or taken away is
// enough: 3 pi / 2 becomes -pi / 2, and -pi becomes pi.
double normalizeAngle(double a) {
    constexpr double twoPi = 2 * std::numbers::pi;
    a = std::fmod(a, twoPi);
    if (a <= -std::numbers::pi) a += twoPi;
    if (a > std::numbers::pi) a -= twoPi;
    return a;
}

// atan(num / den) without dividing by zero.
double atanRatio(double num, double den) {
    if (den == 0) return num > 0 ? std::numbers::pi / 2 : (num < 0 ? -std::numbers::pi / 2 : 0);
    return std::atan(num / den);
}

}  // namespace

DisplayObject::~DisplayObject() {
    // Gives back the dispatches this node still has open; otherwise the depth would stay above
    // zero and put-off disposals would not run.
    dispatchDepthCount -= inDispatch_;
    auto& pending = pendingDisposals();
    std::erase_if(pending, [this](const PendingDispose& p) { return p.object == this; });
}

void DisplayObject::setRotation(double radians) { change(rotation_, normalizeAngle(radians)); }

void DisplayObject::markChanged() {
    const uint64_t stamp = ++changeClock;
    for (DisplayObject* o = this; o; o = o->parent_) o->changeStamp_ = stamp;
}

double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

// The size at scale 1 is measured first: an upright node 50 wide at scale 0.5 measures 100, so a
// width of 200 sets scale 2. A mirrored node keeps its sign. At scale 0 nothing can be measured,
// so the scale is set to 1 beforehand, and it stays there if the node has no width.
void DisplayObject::setWidth(double v) {
    double actual;
    if (scaleX_ == 0) {
        scaleX_ = 1;
        actual = width();
    } else {
        actual = std::abs(width() / scaleX_);
    }
    if (actual != 0) scaleX_ = (scaleX_ < 0 ? -1 : 1) * v / actual;
    markChanged();
}

// Works as setWidth does, along y.
void DisplayObject::setHeight(double v) {
    double actual;
    if (scaleY_ == 0) {
        scaleY_ = 1;
        actual = height();
    } else {
        actual = std::abs(height() / scaleY_);
    }
    if (actual != 0) scaleY_ = (scaleY_ < 0 ? -1 : 1) * v / actual;
    markChanged();
}

DisplayObject* DisplayObject::root() {
    DisplayObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

DisplayStage* DisplayObject::stage() const { return dynamic_cast<DisplayStage*>(const_cast<DisplayObject*>(root())); }

Matrix DisplayObject::transformationMatrix() const {
    // Most objects stand upright: the sine of a zero angle is that zero (with its sign) and its
    // cosine 1, exactly, without working them out every frame.
    const double ty = skewY_ + rotation_, tx = skewX_ + rotation_;
    const double a = scaleX_ * (ty == 0 ? 1.0 : std::cos(ty));
    const double b = scaleX_ * (ty == 0 ? ty : std::sin(ty));
    const double c = -scaleY_ * (tx == 0 ? tx : std::sin(tx));
    const double d = scaleY_ * (tx == 0 ? 1.0 : std::cos(tx));
    // The offset places the pivot at (x_, y_): with x 100, scale 2 and pivot 10, tx is 80, and
    // local 10 lands on 20 + 80 = 100.
    return {a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d};
}

void DisplayObject::setTransformationMatrix(const Matrix& m) {
    constexpr double quarter = std::numbers::pi / 4;
    pivotX_ = pivotY_ = 0;
    x_ = m.tx;
    y_ = m.ty;
    skewX_ = atanRatio(-m.c, m.d);
    skewY_ = atanRatio(m.b, m.a);
    // Each scale is divided by the cosine or the sine, whichever is far from zero. For a = 0, b =
    // 2, c = -2, d = 0 both skews are pi / 2, the sine is used and both scales are 2.
    scaleY_ = (skewX_ > -quarter && skewX_ < quarter) ? m.d / std::cos(skewX_) : -m.c / std::sin(skewX_);
    scaleX_ = (skewY_ > -quarter && skewY_ < quarter) ? m.a / std::cos(skewY_) : m.b / std::sin(skewY_);
    // Equal skews are a plain rotation and are stored as one. The arctangent covers half a turn
    // only, so a matrix turned by pi comes back as two negative scales with rotation 0.
    if (std::abs(skewX_ - skewY_) < 1e-9) {
        rotation_ = normalizeAngle(skewX_);
        skewX_ = skewY_ = 0;
    } else {
        rotation_ = 0;
    }
    markChanged();
}

// Goes up to the root and down again through the inverse of the target's path, so both nodes must
// share a root for the result to mean anything. The parent case needs neither the walk nor the
// inversion.
Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace != nullptr && targetSpace == parent_) return transformationMatrix();
    Matrix toGlobal = transformationMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) toGlobal = toGlobal.then(p->transformationMatrix());
    if (targetSpace == nullptr) return toGlobal;
    Matrix targetToGlobal = targetSpace->transformationMatrix();
    for (const DisplayObject* p = targetSpace->parent_; p; p = p->parent_) {
        targetToGlobal = targetToGlobal.then(p->transformationMatrix());
    }
    return toGlobal.then(targetToGlobal.inverted());
}

Rect DisplayObject::boundsOf(const Rect& local, const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformBounds(local);
}

Point DisplayObject::localToGlobal(const Point& p) const { return getTransformationMatrix(nullptr).transform(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    return getTransformationMatrix(nullptr).inverted().transform(p);
}

DisplayObject* DisplayObject::hitTest(const Point& local) {
    // A node waiting for disposal is refused too, so it takes no touches between dispose and the
    // end of the dispatch.
    if (!visible_ || !touchable_ || disposed_ || disposePending_) return nullptr;
    if (hitOverride_) return hitOverride_(*this, local);
    return hitTestSelf(local);
}

DisplayObject* DisplayObject::hitTestSelf(const Point& local) {
    return getBounds(this).contains(local) ? this : nullptr;
}

void DisplayObject::setFilter(std::shared_ptr<FragmentFilter> f) {
    filter_ = std::move(f);
    // The cached drawing came from the old filter.
    filterCache_.reset();
    markChanged();
}

void DisplayObject::removeFromParent(bool disposeIt) {
    if (parent_) {
        parent_->removeChild(this, disposeIt);
    } else if (disposeIt) {
        dispose();
    }
}

void DisplayObject::dispose() {
    if (disposed_) return;
    if (dispatchDepthCount > 0) {
        // A second dispose during the same wait queues nothing.
        if (!disposePending_) {
            disposePending_ = true;
            markChanged();
            pendingDisposals().push_back({this, lifeToken(), weak_from_this().lock()});
        }
        return;
    }
    disposeNow();
}

void DisplayObject::disposeNow() {
    if (disposed_) return;
    // Set before onDispose, so that a dispose call coming back from there returns at once.
    disposed_ = true;
    disposePending_ = false;
    onDispose();
    markChanged();
}

void DisplayObject::onDispose() {
    removeAllEventListeners();
    filter_.reset();
    filterCache_.reset();
    drawn_ = {};
    // Also releases whatever the override captured.
    hitOverride_ = nullptr;
}

void DisplayObject::clearCachedDrawing() {
    filterCache_.reset();
    markChanged();
}

void DisplayObject::clearCachedDrawingUpward() {
    for (DisplayObject* o = this; o; o = o->parent_) o->clearCachedDrawing();
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

void DisplayObject::onDispatchBegin() {
    ++inDispatch_;
    ++dispatchDepthCount;
}

void DisplayObject::onDispatchEnd() {
    --inDispatch_;
    --dispatchDepthCount;
    if (dispatchDepthCount == 0) flushDeferred();
}

int DisplayObject::dispatchDepth() { return dispatchDepthCount; }

void DisplayObject::flushDeferred() {
    if (dispatchDepthCount > 0 || flushing) return;
    flushing = true;
    auto& pending = pendingDisposals();
    auto& kept = keptAlive();
    while (!pending.empty() || !kept.empty()) {
        std::vector<PendingDispose> now;
        // Swapped out first, so that work put off during the disposals goes to the emptied list
        // and does not disturb this loop.
        now.swap(pending);
        for (PendingDispose& p : now) {
            // A node destroyed meanwhile removes itself from the pending list but not from this
            // local one, so the token has to be asked before the pointer is used.
            const std::shared_ptr<bool> alive = p.token.lock();
            if (alive && *alive) p.object->disposeNow();
        }
        std::vector<std::shared_ptr<DisplayObject>> release;
        release.swap(kept);
        // Destroying the nodes may free whole subtrees; the loop picks up anything they put off.
        release.clear();
        now.clear();
    }
    flushing = false;
}

void DisplayObject::keepAliveDuringDispatch(std::shared_ptr<DisplayObject> node) {
    if (dispatchDepthCount > 0 && node) keptAlive().push_back(std::move(node));
}

}  // namespace rt

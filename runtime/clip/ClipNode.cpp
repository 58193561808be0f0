/*
 * Holds the transform, visibility and place in the tree that clips and text fields share, and
 * turns them into matrices and bounds. All nodes share the count of running dispatches, the list
 * of nodes kept alive for them and the tree change count. A node handed to the list stays there
 * until the dispatch count is back at zero and flushDeferred lets go of it. Changes of the
 * transform end in moved(), which clears the cached draw extents from the parent up; drawExtent()
 * fills them again when asked.
 */
#include "runtime/clip/ClipNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace rt {

namespace {

// One thread: the classic dispatches running and the nodes they keep.
int dispatchDepthCount = 0;
uint64_t treeChangeCount = 0;
uint64_t nodesMade = 0;
// Set while flushDeferred empties the list: a destructor run there may come back into it, and the
// inner call then returns and leaves the rest to the outer loop.
bool flushing = false;
std::vector<ClipNodePtr>& keptNodes() {
    static std::vector<ClipNodePtr> list;
    return list;
}

}  // namespace

// The count is raised before use, so serials start at 1.
ClipNode::ClipNode(Kind kind, std::string name) : kind_(kind), serial_(++nodesMade), name_(std::move(name)) {}

// Takes the node's own share off the total, since it can no longer do so one by one. With 3
// dispatches running, 2 of them in this node, 1 is left; otherwise the total would not get back to
// zero and the kept nodes would stay.
ClipNode::~ClipNode() { dispatchDepthCount -= inDispatch_; }

bool ClipNode::released() const {
    if (keptNodes().empty()) return false;
    // Held only by a parent that is held only by ... a kept node.
    for (const ClipNode* n = this; n != nullptr; n = n->parent_) {
        // One owner is the parent's slot or, for a kept node, the list. A second one, such as a
        // pointer held by calling code, means the object is still wanted.
        if (n->weak_from_this().use_count() != 1) return false;
        if (n->kept_) return true;
    }
    return false;
}

int ClipNode::dispatchDepth() { return dispatchDepthCount; }

uint64_t ClipNode::treeChanges() { return treeChangeCount; }

void ClipNode::noteTreeChange() { ++treeChangeCount; }

void ClipNode::onDispatchBegin() {
    ++inDispatch_;
    ++dispatchDepthCount;
}

// The flush may free this very node, so nothing of the object may be touched after it.
void ClipNode::onDispatchEnd() {
    --inDispatch_;
    --dispatchDepthCount;
    flushDeferred();
}

ClipNode::Running::Running(ClipNode& node) : node_(&node) { node.onDispatchBegin(); }

// The destructor of a node that is gone lowered the total without flushing, so the flush is made
// here.
ClipNode::Running::~Running() {
    // A node destroyed meanwhile took its count with it.
    if (ClipNode* node = node_.get()) node->onDispatchEnd();
    else flushDeferred();
}

// Unlike drawExtent, this also looks into slots that are not present, as code may still be running
// in their nodes.
bool ClipNode::busy() const {
    if (inDispatch_ > 0) return true;
    if (const Clip* c = asClip()) {
        for (const auto& s : c->slots_) {
            if (s.node && s.node->busy()) return true;
        }
    }
    return false;
}

// The reference is moved into the list, not copied, because released() looks for a single owner.
// The node must not be null.
void ClipNode::keepUntilDispatchEnds(ClipNodePtr node) {
    node->kept_ = true;
    keptNodes().push_back(std::move(node));
}

void ClipNode::flushDeferred() {
    if (dispatchDepthCount > 0 || flushing) return;
    flushing = true;
    auto& kept = keptNodes();
    while (!kept.empty()) {
        // The batch is swapped out first, so that nodes added by destructors do not disturb the
        // vector being cleared.
        std::vector<ClipNodePtr> now;
        now.swap(kept);
        // A node with another owner lives on, and with the flag still set released() could later
        // take it for a kept one.
        for (const ClipNodePtr& n : now) n->kept_ = false;
        // Destroying them may free whole subtrees; whatever those keep is picked up next round.
        now.clear();
    }
    flushing = false;
}

// These casts rest on a subclass passing its own Kind to the constructor.
Clip* ClipNode::asClip() { return kind_ == Kind::Clip ? static_cast<Clip*>(this) : nullptr; }
const Clip* ClipNode::asClip() const { return kind_ == Kind::Clip ? static_cast<const Clip*>(this) : nullptr; }
ClipText* ClipNode::asText() { return kind_ == Kind::Text ? static_cast<ClipText*>(this) : nullptr; }
const ClipText* ClipNode::asText() const { return kind_ == Kind::Text ? static_cast<const ClipText*>(this) : nullptr; }

void ClipNode::setName(std::string name) {
    name_ = std::move(name);
    // Found by its new name now, no longer by the old.
    if (parent_ != nullptr) parent_->childrenChanged();
}

// NaN would pass through clamp unchanged, so it becomes 0 first.
void ClipNode::setAlpha(double v) { alpha_ = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

EventDispatcher* ClipNode::bubbleParent() const { return parent_; }

namespace {

ArtRect boundsThrough(const Matrix& m, const ArtRect& b) {
    const Rect r = m.transformBounds(Rect(b.x, b.y, b.width, b.height));
    return ArtRect{r.x, r.y, r.width, r.height};
}

}  // namespace

void ClipNode::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, -190 becomes 170, 540 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    else if (r < -180) r += 360;
    rotation_ = r;
    moved();
}

// Stops at the first node without a kept extent, since nothing above it is kept either. Repeated
// moves between two draws thus cost one walk up.
void ClipNode::extentChanged() {
    for (ClipNode* n = this; n != nullptr && n->extentKept_; n = n->parent_) n->extentKept_ = false;
}

// The node's own extent is in its own coordinates and stays valid.
void ClipNode::moved() {
    if (parent_ != nullptr) parent_->extentChanged();
}

ArtRect ClipNode::drawExtent() const {
    if (extentKept_) return extent_;
    ArtRect r = ownDrawExtent();
    if (const Clip* c = asClip()) {
        for (const auto& s : c->slots_) {
            // The recursion fills the child's cache before this one is marked kept, which is what
            // lets extentChanged stop early.
            if (s.present && s.node) r = r.united(boundsThrough(s.node->transformationMatrix(), s.node->drawExtent()));
        }
    }
    extent_ = r;
    extentKept_ = true;
    return r;
}

Matrix ClipNode::transformationMatrix() const {
    if (rotation_ == 0) return Matrix(scaleX_, 0, 0, scaleY_, x_, y_);
    const double rad = rotation_ * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    return Matrix(scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, x_, y_);
}

void ClipNode::setTransformationMatrix(const Matrix& m) {
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return;
    x_ = m.tx;
    y_ = m.ty;
    const double sx = std::hypot(m.a, m.b);
    const double det = m.determinant();
    // An x axis of no length has no angle, so the y axis gives it.
    const double rad = sx > 0 ? std::atan2(m.b, m.a) : std::atan2(-m.c, m.d);
    scaleX_ = sx;
    // A mirrored matrix keeps its mirror on the y axis.
    scaleY_ = sx > 0 ? det / sx : std::hypot(m.c, m.d);
    setRotation(rad * 180.0 / std::numbers::pi);
    moved();
}

Matrix ClipNode::globalMatrix() const {
    Matrix m = transformationMatrix();
    for (const ClipNode* n = parent_; n != nullptr; n = n->parent_) m = m.then(n->transformationMatrix());
    return m;
}

ArtRect ClipNode::boundsInParent() const {
    const ArtRect b = contentBounds();
    if (b.isEmpty()) return ArtRect{x_, y_, 0, 0};
    return boundsThrough(transformationMatrix(), b);
}

void ClipNode::setWidth(double w) {
    const double cw = contentBounds().width;
    // Content 50 wide set to 100 gets scale 2; content without width keeps its scale, as there is
    // nothing to divide by.
    if (cw > 0 && std::isfinite(w)) scaleX_ = w / cw;
    moved();
}

void ClipNode::setHeight(double h) {
    const double ch = contentBounds().height;
    if (ch > 0 && std::isfinite(h)) scaleY_ = h / ch;
    moved();
}

ClipPoint ClipNode::localToGlobal(ClipPoint p) const {
    const Point g = globalMatrix().transform({p.x, p.y});
    return {g.x, g.y};
}

ClipPoint ClipNode::globalToLocal(ClipPoint p) const {
    const Matrix m = globalMatrix();
    // A collapsed object has no inside: every point maps to its origin.
    if (std::abs(m.determinant()) < 1e-12) return {0, 0};
    const Point l = m.inverted().transform({p.x, p.y});
    return {l.x, l.y};
}

ArtRect ClipNode::globalBounds() const { return boundsThrough(globalMatrix(), contentBounds()); }

ClipStage* ClipNode::stage() const {
    const ClipNode* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    const Clip* c = top->asClip();
    return c != nullptr ? c->stageOwner_ : nullptr;
}

bool ClipNode::isShown() const {
    for (const ClipNode* n = this; n != nullptr; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// Names are gathered upwards and joined backwards. A field "label" in a clip "panel" under the
// root gives "panel/label"; the root itself gives an empty path.
std::string ClipNode::path() const {
    std::vector<const std::string*> names;
    for (const ClipNode* n = this; n->parent_ != nullptr; n = n->parent_) names.push_back(&n->name_);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

void ClipNode::applyPlacement(const ArtPlacement& p) {
    x_ = p.x;
    y_ = p.y;
    scaleX_ = p.scaleX;
    scaleY_ = p.scaleY;
    rotation_ = p.rotation;
    alpha_ = p.alpha;
    visible_ = p.visible;
    moved();
}

// Compares the two placements, not the node's present values: if x goes from 10 to 20 and both
// have alpha 1, an alpha of 0.5 set by code stays.
void ClipNode::applyPlacementChange(const ArtPlacement& from, const ArtPlacement& to) {
    if (from.x != to.x) x_ = to.x;
    if (from.y != to.y) y_ = to.y;
    if (from.scaleX != to.scaleX) scaleX_ = to.scaleX;
    if (from.scaleY != to.scaleY) scaleY_ = to.scaleY;
    if (from.rotation != to.rotation) rotation_ = to.rotation;
    if (from.alpha != to.alpha) alpha_ = to.alpha;
    if (from.visible != to.visible) visible_ = to.visible;
    moved();
}

}  // namespace rt

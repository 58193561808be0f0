/*
 * Keeps an ordered, owning list of child nodes and announces their coming and going with events.
 * Adding and removing end in addChildAt and removeChildAt, where handlers run midway and may
 * change the tree, so the child's parent and place are looked up again afterwards. A child's
 * parent pointer and its entry in the list must change together. Drawing walks the list from index
 * 0 up and hit testing from the end down, so the child drawn last is touched first.
 */
#include "runtime/display/DisplayObjectContainer.h"

#include <algorithm>

#include "runtime/core/Trace.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DisplayTrace.h"
#include "runtime/display/RenderContext.h"

namespace rt {

namespace {

// Lists a node before its descendants, each with its life token, because the plain pointers may
// outlive their nodes once handlers run.
void collect(DisplayObject& node, std::vector<std::pair<DisplayObject*, std::weak_ptr<bool>>>& out) {
    out.emplace_back(&node, node.lifeToken());
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        for (const DisplayObjectPtr& child : c->children()) collect(*child, out);
    }
}
}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive us: they must not point back at a dead parent.
    for (const DisplayObjectPtr& c : children_) c->parent_ = nullptr;
}

void DisplayObjectContainer::broadcast(DisplayObject& node, const char* type) {
    // The subtree is fixed first; handlers may change it, so each node is checked before use.
    std::vector<std::pair<DisplayObject*, std::weak_ptr<bool>>> nodes;
    collect(node, nodes);
    for (auto& [n, token] : nodes) {
        const auto alive = token.lock();
        // The token comes first: nothing of n may be read before it is known to live.
        if (!alive || !*alive) continue;
        if (!n->isOnStage()) continue;  // a handler took it off the stage meanwhile
        n->dispatchEventWith(type);
    }
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    // For a child that is already here this moves it to the top.
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) return nullptr;
    // An index equal to the number of children is allowed and appends.
    if (index < 0 || index > numChildren()) {
        traceWarning(kDisplayTrace, "addChildAt: index " + std::to_string(index) + " out of range");
        return nullptr;
    }
    // stage() looks only at the root's type, so a stage further down would not be found.
    if (dynamic_cast<DisplayStage*>(child.get())) {
        traceWarning(kDisplayTrace, "addChildAt: a stage cannot be a child");
        return nullptr;
    }
    // Such a node would close a ring of parents, and every walk up to the root would run forever.
    // contains also covers adding the container to itself.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        asContainer && asContainer->contains(this)) {
        traceWarning(kDisplayTrace, "addChildAt: a node cannot be added inside itself");
        return nullptr;
    }
    if (child->isDisposed()) {
        traceWarning(kDisplayTrace, "addChildAt: a disposed node cannot be added");
        return nullptr;
    }
    if (child->parent_ == this) {
        // The end index is one too far once the child itself is counted: with A, B, C, adding A at
        // 3 becomes index 2 and gives B, C, A.
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child.get();
    }
    if (child->parent_) {
        // The child parameter is a shared handle, so leaving the old parent cannot free the node
        // here.
        child->removeFromParent();
        // The old parent's handlers may have changed this container.
        index = std::min(index, numChildren());
        if (child->parent_) return nullptr;  // a handler put it somewhere else
    }
    children_.insert(children_.begin() + index, child);
    // The parent must be set before the dispatch, since the event bubbles along it.
    child->parent_ = this;
    markChanged();
    child->dispatchEventWith(DisplayEvents::ADDED, true);
    // A handler of the first event may have taken the child out again; then it gets no stage event
    // from here.
    if (child->parent_ == this && isOnStage()) broadcast(*child, DisplayEvents::ADDED_TO_STAGE);
    return child.get();
}

// A node that is not a child is left alone, even when disposeIt is set.
DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child, bool disposeIt) {
    const int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i, disposeIt);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool disposeIt) {
    if (index < 0 || index >= numChildren()) {
        traceWarning(kDisplayTrace, "removeChildAt: index " + std::to_string(index) + " out of range");
        return nullptr;
    }
    // This copy keeps the child alive through the handlers and the erase.
    DisplayObjectPtr child = children_[static_cast<size_t>(index)];
    child->dispatchEventWith(DisplayEvents::REMOVED, true);
    // Sent while the child is still attached, because broadcast skips nodes whose root is not a
    // stage.
    if (child->parent_ == this && isOnStage()) broadcast(*child, DisplayEvents::REMOVED_FROM_STAGE);
    // Handlers may have moved it; take it out from where it is now.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a handler has already taken the child out, its parent pointer is left as it is, for it
    // may belong to another container by now.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        markChanged();
    }
    // A caller may drop the returned handle while an outer dispatch still uses the node.
    keepAliveDuringDispatch(child);
    if (disposeIt) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, bool disposeIt) {
    if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
    if (beginIndex < 0) beginIndex = 0;
    // The same index is removed each time because later children slide down: of five children, 1
    // to 3 removes index 1 three times and leaves the first and the last. The count is tested
    // again each round since handlers may remove children too. An empty container gives endIndex
    // -1 and no round.
    for (int i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i) removeChildAt(beginIndex, disposeIt);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    const int n = numChildren();
    // With three children, -1 becomes 2, while -4 becomes -1 and finds nothing.
    if (index < 0) index += n;
    if (index < 0 || index >= n) return nullptr;
    return children_[static_cast<size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view childName) const {
    for (const DisplayObjectPtr& c : children_) {
        if (c->name() == childName) return c;
    }
    return nullptr;
}

// Takes one name at a time: "panel/ok" finds panel here, then ok inside it. A path with no names,
// such as "/", finds nothing.
DisplayObjectPtr DisplayObjectContainer::getChildByPath(std::string_view path) const {
    const DisplayObjectContainer* at = this;
    DisplayObjectPtr found;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        if (!at) return nullptr;
        found = at->getChildByName(part);
        if (!found) return nullptr;
        // Null for a node that cannot have children; that is fine for the last name, but a further
        // one then ends the search.
        at = dynamic_cast<const DisplayObjectContainer*>(found.get());
    }
    return found;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

// The index is the child's final place, counted with the child already taken out: moving A to 2 in
// A, B, C, D gives B, C, A, D.
bool DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) return false;
    if (index < 0 || index >= numChildren()) {
        traceWarning(kDisplayTrace, "setChildIndex: index " + std::to_string(index) + " out of range");
        return false;
    }
    if (old == index) return true;
    // The erase may drop the last other handle to the child, so one is held across it.
    DisplayObjectPtr keep = children_[static_cast<size_t>(old)];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, std::move(keep));
    markChanged();
    return true;
}

bool DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) return false;
    return swapChildrenAt(ia, ib);
}

bool DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        traceWarning(kDisplayTrace, "swapChildrenAt: index out of range");
        return false;
    }
    std::swap(children_[static_cast<size_t>(a)], children_[static_cast<size_t>(b)]);
    markChanged();
    return true;
}

// Stable, so children that compare equal keep their drawing order. less must be a strict ordering,
// false for equal nodes.
void DisplayObjectContainer::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const DisplayObjectPtr& x, const DisplayObjectPtr& y) { return less(*x, *y); });
    markChanged();
}

// Climbs from the node through its parents, so the cost is its depth and not the size of this
// subtree; null gives false.
bool DisplayObjectContainer::contains(const DisplayObject* node) const {
    for (const DisplayObject* n = node; n; n = n->parent()) {
        if (n == this) return true;
    }
    return false;
}

// An empty container is a point at its own origin. Otherwise the union starts from the first
// child, so that the origin does not stretch it. Hidden children are counted as well.
Rect DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        const Point p = getTransformationMatrix(targetSpace).transform({0, 0});
        return {p.x, p.y, 0, 0};
    }
    Rect r = children_.front()->getBounds(targetSpace);
    for (size_t i = 1; i < children_.size(); ++i) r = r.united(children_[i]->getBounds(targetSpace));
    return r;
}

DisplayObject* DisplayObjectContainer::hitTestSelf(const Point& local) {
    // A child may go away while we look (a hit-test override is user code): walk a copy.
    const std::vector<DisplayObjectPtr> kids = children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject& child = **it;
        const Matrix m = child.transformationMatrix();
        if (m.determinant() == 0) continue;  // squashed flat: nothing to touch
        const Point p = m.inverted().transform(local);
        // The child's hitTest applies its own visibility and touch checks. In a touch group the
        // hit only proves that something was reached, and the container answers for it.
        if (DisplayObject* hit = child.hitTest(p)) return touchGroup_ ? this : hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(RenderContext& ctx) const { renderChildren(ctx); }

void DisplayObjectContainer::renderChildren(RenderContext& ctx) const {
    // Entries need no null test because addChildAt refuses null.
    for (const DisplayObjectPtr& c : children_) ctx.drawObject(*c);
}

void DisplayObjectContainer::onDispose() {
    std::vector<DisplayObjectPtr> kids;
    // The list is emptied first, so nothing called during the disposals can reach the children
    // through it.
    kids.swap(children_);
    for (const DisplayObjectPtr& c : kids) {
        // Cut before disposing, so the child's change mark stops at the child instead of climbing
        // through this container.
        c->parent_ = nullptr;
        // Not dispose(): the container has already waited for the dispatch to end, so its children
        // go at once and are not queued.
        c->disposeNow();
    }
    DisplayObject::onDispose();
}

}  // namespace rt

#include "runtime/clip/ClipStage.h"

#include <cmath>
#include <vector>

#include "runtime/clip/ClipText.h"
#include "runtime/clip/ClipTreeDump.h"
#include "runtime/core/Trace.h"

namespace rt {

namespace {

struct Hit {
    bool hit = false;
    Clip* target = nullptr;
};

Hit hitClip(Clip& c, ClipPoint local, ClipPoint global, bool enabledHere) {
    if (const ClipNode* m = c.mask()) {
        const ClipPoint ml = m->globalToLocal(global);
        if (!m->contentBounds().contains(ml.x, ml.y)) return {};
    }
    const ClipNode* m = c.mask();
    const auto kids = c.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        ClipNode* n = *it;
        Clip* child = n->asClip();
        if (child == nullptr || n == m || !n->visible()) continue;
        const Matrix tm = n->transformationMatrix();
        if (std::abs(tm.determinant()) < 1e-12) continue;
        const Point lp = tm.inverted().transform({local.x, local.y});
        const ClipPoint cl{lp.x, lp.y};
        Hit h = hitClip(*child, cl, global, child->mouseEnabled());
        if (!h.hit) continue;
        if (!c.mouseChildren()) return {true, enabledHere ? &c : nullptr};
        if (h.target == nullptr && enabledHere) h.target = &c;
        return h;
    }
    if (c.hitsOwn(local.x, local.y)) return {true, enabledHere ? &c : nullptr};
    return {};
}

// Neither destroyed nor released by the handlers so far.
bool present(const Weak<Clip>& clip) {
    const Clip* c = clip.get();
    return c != nullptr && !c->released();
}

}  // namespace

ClipStage::ClipStage() : root_(std::make_unique<Clip>("root")) { root_->stageOwner_ = this; }

ClipStage::ClipStage(FramePulse& pulse) : ClipStage() {
    handler_ = pulse.listen(FramePulse::Phase::Clips, [this](double) { advance(); });
}

ClipStage::~ClipStage() { root_->stageOwner_ = nullptr; }

void ClipStage::advance() {
    ++advances_;
    // The clips present now that have frames to move through, parents first; the walk itself
    // runs no code, and it is made again only after the tree changed. The list is taken out, so
    // that an advance started by a script gets a list of its own.
    std::vector<Entry> list = std::move(walk_);
    const bool reuse = walkValid_ && walkedAt_ == ClipNode::treeChanges();
    walkValid_ = false;
    if (reuse) {
        for (Entry& e : list) e.restarts = e.raw->restarts_;
    } else {
        ++walks_;
        walkedAt_ = ClipNode::treeChanges();
        list.clear();
        todo_.assign(1, root_.get());
        while (!todo_.empty()) {
            Clip* c = todo_.back();
            todo_.pop_back();
            // A clip of one frame never moves: only its children may.
            if (c->totalFrames() > 1) list.push_back({c, c, c->restarts_});
            for (auto it = c->slots_.rbegin(); it != c->slots_.rend(); ++it) {
                if (!it->present || !it->node || it->node->kind() != ClipNode::Kind::Clip) continue;
                todo_.push_back(static_cast<Clip*>(it->node.get()));
            }
        }
    }
    const uint64_t walked = walkedAt_;
    for (const Entry& e : list) {
        // While the tree stays as walked, every clip listed is alive and on this stage.
        const bool same = ClipNode::treeChanges() == walked;
        Clip* c = same ? e.raw : e.clip.get();
        if (c == nullptr || c->restarts_ != e.restarts || (!same && c->stage() != this)) continue;
        c->advance();
    }
    if (!walkValid_) {
        walk_ = std::move(list);
        walkedAt_ = walked;
        walkValid_ = true;
    }
    ClipNode::flushDeferred();
}

Clip* ClipStage::hitTest(double stageX, double stageY) const {
    const ClipPoint g{stageX, stageY};
    const ClipPoint local = root_->globalToLocal(g);
    // The root itself is never a target.
    return hitClip(*root_, local, g, false).target;
}

Clip* ClipStage::pointerTarget() const { return over_.get(); }

void ClipStage::dispatchPointer(Clip* target, const char* type, double x, double y) {
    if (target == nullptr) return;
    Event e(type, true, ClipPointer{x, y});
    target->dispatchEvent(e);
    // Also when a handler destroyed the target, which then could not end its dispatch.
    ClipNode::flushDeferred();
}

void ClipStage::pointerMove(double stageX, double stageY) {
    Clip* now = hitTest(stageX, stageY);
    Clip* before = over_.get();
    if (now == before) return;
    over_ = now;
    const Weak<Clip> next(now);
    dispatchPointer(before, ClipNode::MOUSE_OUT, stageX, stageY);
    // The out handler may have taken off or destroyed the new target.
    if (present(next)) dispatchPointer(now, ClipNode::MOUSE_OVER, stageX, stageY);
}

void ClipStage::pointerDown(double stageX, double stageY) {
    pointerMove(stageX, stageY);
    Clip* t = over_.get();
    down_ = t;
    dispatchPointer(t, ClipNode::MOUSE_DOWN, stageX, stageY);
}

void ClipStage::pointerUp(double stageX, double stageY) {
    pointerMove(stageX, stageY);
    Clip* t = over_.get();
    Clip* pressed = down_.get();
    down_.reset();
    if (t == nullptr) return;
    const Weak<Clip> target(t);
    dispatchPointer(t, ClipNode::MOUSE_UP, stageX, stageY);
    if (present(target) && t == pressed) dispatchPointer(t, ClipNode::CLICK, stageX, stageY);
}

bool ClipStage::tap(std::string_view path) {
    ClipNode* node = find(path);
    if (node == nullptr) {
        traceWarning("clip", "tap: nothing at '" + std::string(path) + "'");
        return false;
    }
    if (!node->isShown()) {
        traceWarning("clip", "tap: '" + std::string(path) + "' is not shown");
        return false;
    }
    Clip* owner = node->asClip() != nullptr ? node->asClip() : node->parent();
    if (owner == nullptr) return false;
    const ArtRect b = node->globalBounds();
    const double cx = b.x + b.width / 2;
    const double cy = b.y + b.height / 2;
    // Whatever of the object lies uppermost at its centre takes the touch.
    Clip* target = owner;
    const ClipPoint g{cx, cy};
    if (Hit h = hitClip(*owner, owner->globalToLocal(g), g, owner->mouseEnabled()); h.target != nullptr)
        target = h.target;
    const Weak<Clip> held(target);
    dispatchPointer(target, ClipNode::MOUSE_DOWN, cx, cy);
    if (present(held)) dispatchPointer(target, ClipNode::MOUSE_UP, cx, cy);
    if (present(held)) dispatchPointer(target, ClipNode::CLICK, cx, cy);
    return true;
}

Value ClipStage::tree() const { return ClipTreeDump::dump(*root_); }

}  // namespace rt

/*
 * Walks display nodes into a flat draw list, with a stack whose top is the state in force. Each
 * node pushes its combined transform and alpha, draws its content through render(), and pops
 * again; quads are put into the list's space as they are added. On the way down a node's commands
 * may come from its kept drawing or from its filter's cached list instead of a new render.
 * Whatever render() pushes it must pop, or the node's own pop takes off the wrong entry.
 */
#include "runtime/display/RenderContext.h"

#include "runtime/display/DisplayObject.h"
#include "runtime/display/FontRegistry.h"

namespace rt {

namespace {

// Room for the usual depth of a tree, so that a frame's walk does not grow it step by step.
constexpr size_t kStackRoom = 32;
// A single command is drawn as fast as it is copied.
constexpr size_t kKeptCommandsMin = 2;

bool drawsNothing(const DisplayObject& node) {
    return !node.visible() || node.alpha() <= 0 || node.scaleX() == 0 || node.scaleY() == 0 || node.isDisposed() ||
           node.isDisposePending();
}

}  // namespace

RenderContext::RenderContext(DrawList& out, const Matrix& base, double alpha, std::optional<Rect> clip)
    : out_(out), fonts_(FontRegistry::shared().version()) {
    stack_.reserve(kStackRoom);
    // This base entry stays for the context's whole life, so stack_.back() is valid even outside a
    // node.
    stack_.push_back({base, alpha, clip});
}

void RenderContext::drawObject(const DisplayObject& node) {
    // Hidden objects are many: their matrix is not worked out.
    if (!drawsNothing(node)) drawWith(node, node.transformationMatrix());
}

void RenderContext::drawObjectWithTransform(const DisplayObject& node, const Matrix& transform) {
    if (!drawsNothing(node)) drawWith(node, transform);
}

void RenderContext::drawWith(const DisplayObject& node, const Matrix& transform) {
    const State& cur = stack_.back();
    // The node's transform applies first, then its parent's. Alpha multiplies: 0.5 under a parent
    // at 0.5 gives 0.25. The new entry is built before the vector grows, so reading cur here is
    // fine.
    stack_.push_back({transform.then(cur.matrix), cur.alpha * node.alpha_, cur.clip});
    // Good only until the content is drawn: deeper pushes may move the stack's storage.
    const State& s = stack_.back();
    DrawnSubtree& drawn = node.drawn_;
    const uint64_t stamp = node.changeStamp_;
    if (drawn.sameKey(stamp, fonts_, s.matrix, s.alpha, s.clip)) {
        if (!drawn.commands.empty()) {
            replay(drawn.commands);
            ++reused_;
            stack_.pop_back();
            return;
        }
        // Drawn the same way twice running: worth keeping from now on.
        const size_t begin = out_.size();
        // Comparing this count before and after the content shows whether any filter was met in
        // the subtree.
        const uint64_t filters = filtersDrawn_;
        drawContent(node);
        // Filters read their parameters anew each frame: a subtree with one is drawn each time.
        if (filters == filtersDrawn_ && out_.size() - begin >= kKeptCommandsMin) {
            drawn.commands.assign(out_.commands().begin() + static_cast<std::ptrdiff_t>(begin), out_.commands().end());
        }
    } else {
        // Under a new key the node is only drawn, not copied, so a node that changes every frame
        // costs no copying. With steady state, the first walk sets the key, the second keeps the
        // commands and the third replays them.
        drawn.rekey(stamp, fonts_, s.matrix, s.alpha, s.clip);
        drawContent(node);
    }
    stack_.pop_back();
}

void RenderContext::replay(const std::vector<DrawCommand>& commands) {
    for (const DrawCommand& c : commands) {
        if (c.texture && c.texture->disposed()) continue;  // freed since: drawn afresh it would be left out
        out_.add(c);
    }
}

void RenderContext::drawContent(const DisplayObject& node) {
    const FragmentFilter* f = node.filter_.get();
    // Counted before the cached branch, because a sub-context counts its own filters and this one
    // would not see them.
    if (f) ++filtersDrawn_;
    if (f && f->isCached()) {
        if (!node.filterCache_ || node.filterCacheOwner_ != f || node.filterCacheGeneration_ != f->generation()) {
            auto list = std::make_shared<DrawList>();
            // The sub-context starts with an identity matrix, alpha 1 and no clip, so the list is
            // in the node's own space and can be placed under any later state by appendCached.
            RenderContext sub(*list);
            sub.drawFiltered(node);
            node.filterCache_ = std::move(list);
            node.filterCacheOwner_ = f;
            node.filterCacheGeneration_ = f->generation();
        }
        const std::shared_ptr<DrawList> cache = node.filterCache_;
        appendCached(*cache);
        return;
    }
    drawFiltered(node);
}

void RenderContext::drawFiltered(const DisplayObject& node) {
    if (!node.filter_) {
        node.render(*this);
        return;
    }
    const std::shared_ptr<FragmentFilter> f = node.filter_;
    // Index of the opening command; the content's commands start one after it.
    const size_t begin = out_.size();
    // Its bounds are known once its content is drawn; nothing else sees the group before that.
    auto group = std::make_shared<FilterGroup>();
    static_cast<FilterParams&>(*group) = f->params();
    group->cached = f->isCached();
    DrawCommand open;
    open.type = DrawCommand::Type::BeginFilter;
    open.filter = group;
    open.alpha = alpha();
    open.clip = clip();
    out_.add(std::move(open));
    node.render(*this);
    bool any = false;
    Rect bounds;
    for (size_t i = begin + 1; i < out_.size(); ++i) {
        const DrawCommand& c = out_.commands()[i];
        // Begin and end markers of nested filters carry no area, but the quads between them do
        // count.
        if (c.type != DrawCommand::Type::Quad) continue;
        bounds = any ? bounds.united(c.quadBounds()) : c.quadBounds();
        any = true;
    }
    // With no quads the bounds become a zero-sized rectangle at the node's origin in the list's
    // space.
    if (!any) {
        const Point p = matrix().transform({0, 0});
        bounds = Rect(p.x, p.y, 0, 0);
    }
    group->bounds = bounds;
    DrawCommand close;
    close.type = DrawCommand::Type::EndFilter;
    close.clip = clip();
    out_.add(std::move(close));
}

void RenderContext::addQuad(const Rect& local, const std::array<uint32_t, 4>& colors, double quadAlpha,
                            const std::shared_ptr<const Texture>& texture, const std::array<Point, 4>* uvs) {
    if (texture && texture->disposed()) return;
    const State& s = stack_.back();
    DrawCommand c;
    c.corners = {s.matrix.transform({local.x, local.y}), s.matrix.transform({local.right(), local.y}),
                 s.matrix.transform({local.x, local.bottom()}), s.matrix.transform({local.right(), local.bottom()})};
    c.colors = colors;
    c.alpha = s.alpha * quadAlpha;
    c.clip = s.clip;
    if (texture) {
        // Given uvs are used only together with a texture; without one they are ignored.
        c.texture = texture;
        c.uvs = uvs ? *uvs : texture->uvCorners();
    }
    out_.add(std::move(c));
}

void RenderContext::appendCached(const DrawList& cached) {
    const State& s = stack_.back();
    out_.append(cached, s.matrix, s.alpha, s.clip);
}

void RenderContext::pushClip(const Rect& local) {
    const State& cur = stack_.back();
    // The clip stays axis-aligned: under a rotation it is the box around the turned rectangle,
    // which is larger than the rectangle itself.
    Rect r = cur.matrix.transformBounds(local);
    if (cur.clip) r = r.intersected(*cur.clip);
    stack_.push_back({cur.matrix, cur.alpha, r});
}

void RenderContext::popClip() {
    // The base entry is never popped, so a surplus call at the bottom does nothing.
    if (stack_.size() > 1) stack_.pop_back();
}

}  // namespace rt

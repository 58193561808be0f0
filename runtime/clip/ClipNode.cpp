#include "runtime/clip/ClipNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipText.h"

namespace rt {

ClipNode::ClipNode(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

ClipNode::~ClipNode() = default;

Clip* ClipNode::asClip() { return kind_ == Kind::Clip ? static_cast<Clip*>(this) : nullptr; }
const Clip* ClipNode::asClip() const { return kind_ == Kind::Clip ? static_cast<const Clip*>(this) : nullptr; }
ClipText* ClipNode::asText() { return kind_ == Kind::Text ? static_cast<ClipText*>(this) : nullptr; }
const ClipText* ClipNode::asText() const {
    return kind_ == Kind::Text ? static_cast<const ClipText*>(this) : nullptr;
}

void ClipNode::setAlpha(double v) { alpha_ = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

EventDispatcher* ClipNode::bubbleParent() const { return parent_; }

ArtRect ClipNode::boundsInParent() const {
    const ArtRect b = contentBounds();
    if (b.isEmpty()) return ArtRect{x_, y_, 0, 0};
    const double x1 = x_ + b.x * scaleX_;
    const double x2 = x_ + (b.x + b.width) * scaleX_;
    const double y1 = y_ + b.y * scaleY_;
    const double y2 = y_ + (b.y + b.height) * scaleY_;
    return ArtRect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

void ClipNode::setWidth(double w) {
    const double cw = contentBounds().width;
    if (cw > 0 && std::isfinite(w)) scaleX_ = w / cw;
}

void ClipNode::setHeight(double h) {
    const double ch = contentBounds().height;
    if (ch > 0 && std::isfinite(h)) scaleY_ = h / ch;
}

ClipPoint ClipNode::localToGlobal(ClipPoint p) const {
    for (const ClipNode* n = this; n != nullptr; n = n->parent_) {
        p.x = n->x_ + p.x * n->scaleX_;
        p.y = n->y_ + p.y * n->scaleY_;
    }
    return p;
}

ClipPoint ClipNode::globalToLocal(ClipPoint p) const {
    std::vector<const ClipNode*> chain;
    for (const ClipNode* n = this; n != nullptr; n = n->parent_) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ClipNode* n = *it;
        p.x = n->scaleX_ != 0 ? (p.x - n->x_) / n->scaleX_ : 0;
        p.y = n->scaleY_ != 0 ? (p.y - n->y_) / n->scaleY_ : 0;
    }
    return p;
}

ArtRect ClipNode::globalBounds() const {
    const ArtRect b = contentBounds();
    const ClipPoint a = localToGlobal({b.x, b.y});
    const ClipPoint c = localToGlobal({b.x + b.width, b.y + b.height});
    return ArtRect{std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
}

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
    alpha_ = p.alpha;
    visible_ = p.visible;
}

void ClipNode::applyPlacementChange(const ArtPlacement& from, const ArtPlacement& to) {
    if (from.x != to.x) x_ = to.x;
    if (from.y != to.y) y_ = to.y;
    if (from.scaleX != to.scaleX) scaleX_ = to.scaleX;
    if (from.scaleY != to.scaleY) scaleY_ = to.scaleY;
    if (from.alpha != to.alpha) alpha_ = to.alpha;
    if (from.visible != to.visible) visible_ = to.visible;
}

}  // namespace rt

/*
 * Builds a painter's-order command list together with its batches, and compares two such lists for
 * equal output. Both add overloads run batch before storing the command, so the batches cover the
 * commands in order without gaps. append goes through add too, which regroups the moved commands
 * under their new clips instead of copying the other list's batches.
 */
#include "runtime/display/DrawList.h"

namespace rt {

bool DrawCommand::sameAs(const DrawCommand& o) const {
    if (type != o.type || corners != o.corners || alpha != o.alpha || clip != o.clip) return false;
    if (type == Type::Quad) return colors == o.colors && uvs == o.uvs && texture == o.texture;
    if (type == Type::EndFilter) return true;
    if ((filter == nullptr) != (o.filter == nullptr)) return false;
    // A shared group, or none on both sides, needs no field comparison; separate groups with equal
    // values still match below.
    if (!filter || filter == o.filter) return true;
    const FilterGroup &a = *filter, &b = *o.filter;
    return a.cached == b.cached && a.bounds == b.bounds && a.kind == b.kind && a.blurX == b.blurX &&
           a.blurY == b.blurY && a.color == b.color && a.alpha == b.alpha && a.strength == b.strength &&
           a.distance == b.distance && a.angle == b.angle && a.inner == b.inner && a.knockout == b.knockout &&
           a.resolution == b.resolution && a.matrix == b.matrix;
}

void DrawList::batch(const DrawCommand& cmd) {
    const Texture* root = cmd.texture ? &cmd.texture->root() : nullptr;
    if (cmd.type == DrawCommand::Type::Quad && !batches_.empty()) {
        Batch& last = batches_.back();
        // The first command stands for the whole batch's clip, since a quad joins only when its
        // clip equals this one.
        const DrawCommand& prev = commands_[last.first];
        if (prev.type == DrawCommand::Type::Quad && last.root == root && prev.clip == cmd.clip) {
            ++last.count;
            return;
        }
    }
    // The command is not stored yet, so the current size is its future index: with 5 commands
    // held, the new batch starts at 5.
    batches_.push_back(Batch{commands_.size(), 1, root, root ? root->contentVersion() : 0});
}

void DrawList::add(DrawCommand&& cmd) {
    batch(cmd);
    commands_.push_back(std::move(cmd));
}

void DrawList::add(const DrawCommand& cmd) {
    batch(cmd);
    commands_.push_back(cmd);
}

void DrawList::append(const DrawList& other, const Matrix& m, double alpha, const std::optional<Rect>& clip) {
    commands_.reserve(commands_.size() + other.commands_.size());
    for (const DrawCommand& src : other.commands_) {
        if (src.texture && src.texture->disposed()) continue;  // freed since the drawing was cached
        DrawCommand c = src;
        for (Point& p : c.corners) p = m.transform(p);
        c.alpha *= alpha;
        if (c.type == DrawCommand::Type::BeginFilter && c.filter) {
            // The group is const and may be shared, so moved bounds go into a copy; unchanged
            // bounds keep the shared group.
            if (const Rect r = m.transformBounds(c.filter->bounds); r != c.filter->bounds) {
                auto moved = std::make_shared<FilterGroup>(*c.filter);
                moved->bounds = r;
                c.filter = std::move(moved);
            }
        }
        if (c.clip) {
            // The command's clip is in the other list's space, so it is moved by m before meeting
            // the caller's clip.
            Rect r = m.transformBounds(*c.clip);
            c.clip = clip ? r.intersected(*clip) : r;
        } else {
            c.clip = clip;
        }
        add(std::move(c));
    }
}

std::vector<const DrawCommand*> DrawList::quads() const& {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : commands_) {
        if (c.type == DrawCommand::Type::Quad) out.push_back(&c);
    }
    return out;
}

bool DrawList::drawsSameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size() || batches_.size() != other.batches_.size()) return false;
    for (size_t i = 0; i < batches_.size(); ++i) {
        const Batch &a = batches_[i], &b = other.batches_[i];
        // Versions matter here because sameAs compares textures by identity alone.
        if (a.first != b.first || a.count != b.count || a.root != b.root || a.version != b.version) return false;
        // A texture whose content changed since this list was made is drawn differently now.
        if (a.root && a.root->contentVersion() != a.version) return false;
    }
    // From the top down: what moves in a frame is mostly drawn last (the machine over the lobby).
    for (size_t i = commands_.size(); i-- > 0;) {
        if (!commands_[i].sameAs(other.commands_[i])) return false;
    }
    return true;
}

}  // namespace rt

#include "runtime/display/DrawList.h"

namespace rt {

void DrawList::append(const DrawList& other, const Matrix& m, double alpha, const std::optional<Rect>& clip) {
    commands_.reserve(commands_.size() + other.commands_.size());
    for (const DrawCommand& src : other.commands_) {
        if (src.texture && src.texture->disposed()) continue;  // freed since the drawing was cached
        DrawCommand c = src;
        for (Point& p : c.corners) p = m.transform(p);
        c.alpha *= alpha;
        if (c.type == DrawCommand::Type::BeginFilter) c.bounds = m.transformBounds(c.bounds);
        if (c.clip) {
            Rect r = m.transformBounds(*c.clip);
            c.clip = clip ? r.intersected(*clip) : r;
        } else {
            c.clip = clip;
        }
        commands_.push_back(std::move(c));
    }
}

std::vector<const DrawCommand*> DrawList::quads() const& {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : commands_) {
        if (c.type == DrawCommand::Type::Quad) out.push_back(&c);
    }
    return out;
}

std::vector<std::string> DrawList::quadNames() const {
    std::vector<std::string> out;
    for (const DrawCommand& c : commands_) {
        if (c.type == DrawCommand::Type::Quad) out.push_back(c.objectName);
    }
    return out;
}

}  // namespace rt

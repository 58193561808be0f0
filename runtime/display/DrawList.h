#pragma once
#include <string>
#include <vector>

#include "runtime/display/DrawCommand.h"
#include "runtime/display/Matrix.h"

namespace rt {

// A neutral list of drawing commands in painter's order (first drawn lowest), made by the
// display list and consumed by a backend (the headless recorder, a window, the PNG writer).
class DrawList {
public:
    const std::vector<DrawCommand>& commands() const { return commands_; }
    std::vector<DrawCommand>& commands() { return commands_; }
    size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    void clear() { commands_.clear(); }
    void add(DrawCommand cmd) { commands_.push_back(std::move(cmd)); }

    // Appends other's commands moved by m, with alpha multiplied and clipped to clip.
    void append(const DrawList& other, const Matrix& m, double alpha, const std::optional<Rect>& clip);
    // Quads only (filter brackets left out), pointing into this list: not for temporaries.
    std::vector<const DrawCommand*> quads() const&;
    std::vector<const DrawCommand*> quads() const&& = delete;
    // The names of the nodes that drew quads, in order (a quick summary for tests and traces).
    std::vector<std::string> quadNames() const;

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace rt

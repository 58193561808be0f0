#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/DrawCommand.h"
#include "runtime/display/Matrix.h"

namespace rt {

// A neutral list of drawing commands in painter's order (first drawn lowest), made by the
// display list and consumed by a backend (the headless recorder, a window, the PNG writer).
//
// Consecutive quads of one root texture (or none) under one clip form a batch, which a backend
// draws with one texture and one scissor set up; a filter bracket is a batch of its own.
class DrawList {
public:
    struct Batch {
        size_t first = 0;  // index of its first command
        size_t count = 0;
        const Texture* root = nullptr;  // the root texture of its quads, none for solid ones
        uint64_t version = 0;           // the root's content when the batch was made
    };

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<Batch>& batches() const { return batches_; }
    size_t size() const { return commands_.size(); }
    bool empty() const { return commands_.empty(); }
    void clear() {
        commands_.clear();
        batches_.clear();
    }
    void add(DrawCommand&& cmd);
    void add(const DrawCommand& cmd);
    void swap(DrawList& other) noexcept {
        commands_.swap(other.commands_);
        batches_.swap(other.batches_);
    }

    // Appends other's commands moved by m, with alpha multiplied and clipped to clip.
    void append(const DrawList& other, const Matrix& m, double alpha, const std::optional<Rect>& clip);
    // Quads only (filter brackets left out), pointing into this list: not for temporaries.
    std::vector<const DrawCommand*> quads() const&;
    std::vector<const DrawCommand*> quads() const&& = delete;

    // Whether other draws exactly what this list draws (the same commands, over textures whose
    // content has not changed since).
    bool drawsSameAs(const DrawList& other) const;

private:
    // Joins the command about to be added to the last batch, or opens a batch for it.
    void batch(const DrawCommand& cmd);

    std::vector<DrawCommand> commands_;
    std::vector<Batch> batches_;
};

}  // namespace rt

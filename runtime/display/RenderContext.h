#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/display/DrawList.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Rect.h"
#include "runtime/display/Texture.h"

namespace rt {

class DisplayObject;

// The state of one traversal of the display list into a draw list: the current transform (from
// the node being drawn to the list's space), the alpha multiplied so far and the scissor rect.
// Nodes call it from render(); it applies each node's transform, alpha, filter and caches. A
// subtree drawn under the same state twice running is kept, and taken as it is while neither it
// nor that state changes.
class RenderContext {
public:
    explicit RenderContext(DrawList& out, const Matrix& base = {}, double alpha = 1,
                           std::optional<Rect> clip = std::nullopt);

    // Draws the node with its own transform on top of the current state. Hidden, fully
    // transparent, zero-scaled and disposed nodes draw nothing.
    void drawObject(const DisplayObject& node);
    // The same with transform in place of the node's own (drawing into a render texture).
    void drawObjectWithTransform(const DisplayObject& node, const Matrix& transform);

    // A quad of the local rectangle: colours per corner (top-left, top-right, bottom-left,
    // bottom-right), alpha on top of the node's, an optional texture and its root-pixel
    // positions per corner (the texture's own corners when none are given).
    void addQuad(const Rect& local, const std::array<uint32_t, 4>& colors, double alpha = 1,
                 const std::shared_ptr<const Texture>& texture = nullptr, const std::array<Point, 4>* uvs = nullptr);
    // Appends a cached drawing made in the current node's space.
    void appendCached(const DrawList& cached);

    // Limits what follows to the local rectangle (intersected with the current clip).
    void pushClip(const Rect& local);
    void popClip();

    const Matrix& matrix() const { return stack_.back().matrix; }
    double alpha() const { return stack_.back().alpha; }
    const std::optional<Rect>& clip() const { return stack_.back().clip; }
    DrawList& out() { return out_; }
    // Nodes whose drawing from an earlier walk was taken as it was (their subtree unchanged).
    uint64_t reused() const { return reused_; }

private:
    struct State {
        Matrix matrix;
        double alpha;
        std::optional<Rect> clip;
    };
    void drawWith(const DisplayObject& node, const Matrix& transform);
    void drawContent(const DisplayObject& node);
    void drawFiltered(const DisplayObject& node);
    void replay(const std::vector<DrawCommand>& commands);

    DrawList& out_;
    std::vector<State> stack_;
    uint64_t fonts_;
    uint64_t filtersDrawn_ = 0;
    uint64_t reused_ = 0;
};

}  // namespace rt

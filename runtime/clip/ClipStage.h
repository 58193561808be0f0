#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/clip/Clip.h"
#include "runtime/core/FramePulse.h"
#include "runtime/value/Value.h"

namespace rt {

// The root of the classic layer. On a frame pulse it moves every playing clip on the stage one
// frame in the Clips phase, before the frame handlers run. Clips present when the advance
// begins advance once each, parents before their children; a clip that a script removes or
// destroys meanwhile is skipped, and one that enters (or enters again) in the middle of it
// shows its first frame until the next advance. Clips off the stage do not advance.
//
// Pointer input comes in stage coordinates: the target is the innermost clip under the point
// whose own art holds it (its bounds where it has them, else one of its shapes) (children above their parent, later
// children above earlier ones; invisible clips and those outside a mask are passed over). "mouseOver" and "mouseOut"
// follow the target as the pointer moves; "click" goes to a clip that saw both the press and
// the release.
class ClipStage {
public:
    ClipStage();
    explicit ClipStage(FramePulse& pulse);
    ~ClipStage();
    ClipStage(const ClipStage&) = delete;
    ClipStage& operator=(const ClipStage&) = delete;

    Clip& root() { return *root_; }
    const Clip& root() const { return *root_; }

    // One frame of every playhead on the stage (the pulse's Clips phase calls it).
    void advance();
    uint64_t advances() const { return advances_; }
    // How many advances walked the tree for the clips to move (the others found it unchanged).
    uint64_t walks() const { return walks_; }

    Clip* hitTest(double stageX, double stageY) const;
    void pointerMove(double stageX, double stageY);
    void pointerDown(double stageX, double stageY);
    void pointerUp(double stageX, double stageY);
    Clip* pointerTarget() const;

    // An object by instance names joined by "/" (or ".") from the root.
    ClipNode* find(std::string_view path) const { return root_->find(path); }
    // A touch down and up on the object at the path, as a finger would: on whatever of it lies
    // uppermost at its centre. False when there is no such object or it is not shown.
    bool tap(std::string_view path);

    // The tree for the automation channel (see ClipTreeDump).
    Value tree() const;

private:
    void dispatchPointer(Clip* target, const char* type, double x, double y);

    Subscription handler_;
    std::unique_ptr<Clip> root_;
    uint64_t advances_ = 0;
    Weak<Clip> over_;
    Weak<Clip> down_;
    // The last walk over the clips, kept while the tree stays as it was.
    struct Entry {
        Clip* raw;
        Weak<Clip> clip;
        uint64_t restarts;
    };
    std::vector<Entry> walk_;
    bool walkValid_ = false;
    uint64_t walkedAt_ = 0;  // ClipNode::treeChanges() when it was made
    uint64_t walks_ = 0;
    std::vector<Clip*> todo_;
};

}  // namespace rt

#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clip/ArtSymbol.h"
#include "runtime/clip/ClipNode.h"
#include "runtime/core/Lifetime.h"

namespace rt {

class SoundMixer;
class SoundChannel;
class ClipText;

// A frame-labelled clip of the classic display list, made from a symbol of an art description
// (ClipLibrary::create) or empty (a plain container of one frame).
//
// Playhead. Frames count from 1. While playing, the stage moves the playhead one frame per
// display frame; on entering a frame with a stop mark it stops there, and past the last frame
// it goes on from frame 1. Entering a frame (by playing or by a goto) updates the children to
// that frame, starts the frame's sound and runs the frame's script. A goto to the frame the
// clip already shows enters nothing: only the play state changes. An unknown label is a no-op
// with a trace line; a frame number out of range goes to the nearest frame, with a trace line.
//
// Children. Timeline children are present on their frame span only; one that stays present
// from frame to frame keeps its own playhead and whatever code set on it, except what the
// timeline itself changes between the two frames. One that enters its span again starts
// afresh, as a new instance would (its object stays the same, so references stay valid).
class Clip : public ClipNode {
public:
    explicit Clip(std::string name = "");
    Clip(std::shared_ptr<const ArtSymbol> symbol, std::string name, SoundMixer* mixer = nullptr);
    ~Clip() override;

    // The symbol's name, "" for an empty container.
    const std::string& symbolName() const;
    const ArtSymbol* symbol() const { return symbol_.get(); }
    const std::shared_ptr<const ArtSymbol>& symbolHandle() const { return symbol_; }
    // Whether the symbol draws anything itself, under the children (without looking at it).
    bool hasOwnShapes() const { return ownShapes_; }

    // --- playhead
    int currentFrame() const { return frame_; }
    int totalFrames() const { return symbol_ ? symbol_->frames : 1; }
    bool isPlaying() const { return playing_; }
    // The label of the current frame, else of the nearest labelled frame before it; "" for none.
    std::string currentLabel() const;
    // The label of the current frame itself; "" for none.
    std::string currentFrameLabel() const;
    std::optional<int> frameOfLabel(std::string_view label) const;
    bool hasLabel(std::string_view label) const { return frameOfLabel(label).has_value(); }

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndStop(const char* label) { gotoAndStop(std::string_view(label)); }
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndPlay(const char* label) { gotoAndPlay(std::string_view(label)); }
    void nextFrame();
    void prevFrame();

    // A script run each time the playhead enters the frame; one per frame, an empty one removes.
    void addFrameScript(int frame, std::function<void()> script);

    // --- children (the present ones, bottom first)
    size_t numChildren() const;
    ClipNode* getChildAt(size_t index) const;
    ClipNode* getChildByName(std::string_view name) const;
    Clip* childClip(std::string_view name) const;
    ClipText* childText(std::string_view name) const;
    std::vector<ClipNode*> children() const;
    // The same without a list, for walks that change nothing on the way (drawing).
    template <class F>
    void forEachChild(F&& visit) const {
        for (const Slot& s : slots_) {
            if (s.present && s.node) visit(*s.node);
        }
    }
    // Changes whenever a child comes onto the display list or leaves it, or one on it is
    // renamed; two lists (of one clip or of two) never had the same.
    uint64_t listStamp() const { return listStamp_; }
    // A descendant by instance names joined by "." or "/" ("tablo.winText").
    ClipNode* find(std::string_view path) const;
    Clip* findClip(std::string_view path) const;
    ClipText* findText(std::string_view path) const;

    // Added on top; a clip without a mixer takes this clip's. A child of another clip is moved
    // here. The child must not be null, this clip or one of its ancestors.
    ClipNode& addChild(ClipNodePtr child);
    ClipNode& addChildAt(ClipNodePtr child, size_t index);
    template <class T>
    T& add(std::unique_ptr<T> child) {
        return static_cast<T&>(addChild(ClipNodePtr(std::move(child))));
    }
    template <class T>
    T& add(std::shared_ptr<T> child) {
        return static_cast<T&>(addChild(ClipNodePtr(std::move(child))));
    }
    // Takes a present child off; null when it is none. A timeline child taken off stays off.
    // During a dispatch that runs in the child, it is kept until the dispatch ends.
    ClipNodePtr removeChild(ClipNode* child);

    // The child whose rectangle clips the others for pointer hits (and drawing); it takes no hits.
    ClipNode* mask() const;
    void setMask(ClipNode* child);
    // The mask while it is on this clip's display list, else null: cheap for the many clips
    // that never had one.
    const ClipNode* maskChild() const {
        if (!hasMask_) return nullptr;
        const ClipNode* m = mask();
        return m != nullptr && m->parent() == this ? m : nullptr;
    }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool on) { mouseChildren_ = on; }

    // --- own art
    // The symbol's rectangle on the current frame (bounds, or its shape), in own coordinates.
    ArtRect ownBounds() const;
    // Whether the point (own coordinates) hits the clip's own art on the current frame.
    bool hitsOwn(double px, double py) const { return symbol_ && symbol_->hitOn(frame_, px, py); }
    ArtRect contentBounds() const override;

    // --- sound
    void setSoundMixer(SoundMixer* mixer);
    SoundMixer* soundMixer() const;
    // The clip's own volume for its frame sounds, 0 to 1; it multiplies with its ancestors'.
    double soundVolume() const { return soundVolume_; }
    void setSoundVolume(double volume);
    double effectiveSoundVolume() const;
    // Stops the sound of this clip and of every clip inside it.
    void stopSounds();
    // The channel of this clip's last frame sound (a new one replaces it), or null.
    const std::shared_ptr<SoundChannel>& soundChannel() const { return channel_; }

    // Starts the actions of the frame the clip was made on (its sound, its script), for this
    // clip and the present clips inside it. The library calls it once a clip is made.
    void enterFirstFrame();

private:
    friend class ClipStage;
    friend class ClipNode;

    ArtRect ownDrawExtent() const override;

    struct Slot {
        ClipNodePtr node;
        const ArtChild* art = nullptr;  // null for a child added by code
        bool present = true;
    };

    void buildChildren();
    // A child came or went: a new list, and a new extent.
    void childrenChanged();
    // Fresh state on frame 1 without any action (a new instance).
    void restart();
    // Moves the playhead to another frame and runs what entering it does.
    void enterFrame(int frame);
    // Actions of the current frame and those of the present clips inside (after a restart).
    void runEntryActions();
    void startFrameSound();
    void runScript(int frame);
    int clampFrame(int frame, const char* op);
    void traceLabel(std::string_view label, const char* op) const;
    void refreshSoundVolume();
    void advance();

    std::shared_ptr<const ArtSymbol> symbol_;
    bool ownShapes_;  // the symbol has shapes of its own
    int frame_ = 1;
    bool playing_ = true;
    bool mouseChildren_ = true;
    uint64_t restarts_ = 0;
    uint64_t listStamp_;
    std::vector<Slot> slots_;
    std::map<int, std::function<void()>> scripts_;
    Weak<ClipNode> mask_;
    bool hasMask_ = false;  // mask_ was given a node (that may have gone since)

    Weak<SoundMixer> mixer_;
    std::shared_ptr<SoundChannel> channel_;
    double soundVolume_ = 1;

    ClipStage* stageOwner_ = nullptr;  // set on a stage's root only
};

}  // namespace rt

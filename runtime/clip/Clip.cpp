/*
 * Plays frame-based clips: each clip builds its children from an art symbol, moves a playhead over
 * the symbol's frames and keeps children, sound and scripts in step with it. Gotos, single steps
 * and the stage's advance end in enterFrame, which updates the child slots, starts the frame's
 * sound, lets newly arrived clips act and runs the clip's own script last. A slot stays while its
 * timeline child is absent, so the same object comes back later. Scripts may remove or destroy
 * clips, so the code that runs them holds weak references and checks them before touching members
 * again.
 */
#include "runtime/clip/Clip.h"

#include <algorithm>
#include <cmath>

#include "runtime/clip/ClipText.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"

namespace rt {

namespace {

const std::string kEmpty;

// Frame scripts may go to other frames, whose scripts may go on: a bound keeps a pair of
// scripts that send each other back and forth from running forever.
constexpr int kMaxScriptDepth = 32;
// One count for all clips, since scripts that set each other off may belong to different clips.
int scriptDepth = 0;
uint64_t listStamps = 0;

// Still there to run frame code: neither destroyed nor released.
bool running(const Weak<Clip>& clip) {
    const Clip* c = clip.get();
    return c != nullptr && !c->released();
}

// Holds no clip with frames to move through: entering or leaving a display list, it changes
// nothing the stage's list of the clips to advance holds (a reel's cell showing another face).
bool stillTree(const ClipNode& node) {
    const Clip* c = node.asClip();
    if (c == nullptr) return true;
    if (c->totalFrames() > 1) return false;
    bool still = true;
    c->forEachChild([&](const ClipNode& k) { still = still && stillTree(k); });
    return still;
}

}  // namespace

Clip::Clip(std::string name) : ClipNode(Kind::Clip, std::move(name)), ownShapes_(false), listStamp_(++listStamps) {}

Clip::Clip(std::shared_ptr<const ArtSymbol> symbol, std::string name, SoundMixer* mixer)
    : ClipNode(Kind::Clip, std::move(name)),
      symbol_(std::move(symbol)),
      ownShapes_(symbol_ && !symbol_->shapes.empty()),
      listStamp_(++listStamps) {
    // Set before buildChildren, which hands the mixer on to each child clip it makes.
    mixer_ = mixer;
    buildChildren();
    // Tables by frame are indexed by the frame number itself, so entry 1 is the first frame. A
    // stop mark there makes the clip start out stopped.
    playing_ = !(symbol_ && symbol_->stops[1]);
}

Clip::~Clip() {
    // A clip's sound ends with it, so that nothing of a machine that was left goes on playing.
    if (channel_ && mixer_) channel_->stop();
    // Nodes are shared, so a child may outlive this clip; clearing its link keeps it from leading
    // to a clip that is gone.
    for (auto& s : slots_) {
        if (s.node) s.node->parent_ = nullptr;
    }
    noteTreeChange();
}

const std::string& Clip::symbolName() const { return symbol_ ? symbol_->name : kEmpty; }

std::string Clip::currentLabel() const {
    return symbol_ ? symbol_->labelInForce[static_cast<size_t>(frame_)] : std::string();
}

std::string Clip::currentFrameLabel() const {
    return symbol_ ? symbol_->labelOn[static_cast<size_t>(frame_)] : std::string();
}

std::optional<int> Clip::frameOfLabel(std::string_view label) const {
    return symbol_ ? symbol_->frameOfLabel(label) : std::nullopt;
}

// Makes a node for each art child, also for those absent on the first frame, so later frames only
// switch presence. A child with a symbol is a Clip whose constructor builds its own children in
// turn.
void Clip::buildChildren() {
    if (!symbol_) return;
    slots_.reserve(symbol_->children.size());
    for (const ArtChild& a : symbol_->children) {
        Slot s;
        // Points into the symbol's own list, which stays alive because symbol_ shares ownership of
        // it.
        s.art = &a;
        if (a.symbol) s.node = std::make_shared<Clip>(a.symbol, a.name, mixer_.get());
        else s.node = std::make_shared<ClipText>(a.name, a.text.value_or(ArtText{}));
        s.node->applyPlacement(a.placementOn(frame_));
        s.present = a.presentOn(frame_);
        if (s.present) s.node->parent_ = this;
        // The first child with the mask's name is taken, even if absent on this frame; maskChild
        // checks later whether it is on the list.
        if (!symbol_->mask.empty() && a.name == symbol_->mask && !mask_) setMask(s.node.get());
        slots_.push_back(std::move(s));
    }
}

void Clip::childrenChanged() {
    listStamp_ = ++listStamps;
    extentChanged();
}

// Goes down through the timeline children, absent ones too, and starts no sound or script:
// enterFrame calls runEntryActions for that once every slot is updated. Frame scripts and children
// added by code are kept.
void Clip::restart() {
    // The tree change it makes is the caller's to note.
    ++restarts_;
    childrenChanged();
    frame_ = 1;
    playing_ = !(symbol_ && symbol_->stops[1]);
    for (auto& s : slots_) {
        if (!s.art || !s.node) continue;
        s.present = s.art->presentOn(1);
        s.node->parent_ = s.present ? this : nullptr;
        s.node->applyPlacement(s.art->placementOn(1));
        if (Clip* c = s.node->asClip()) c->restart();
        else if (ClipText* t = s.node->asText()) t->restoreFromArt();
    }
}

void Clip::enterFirstFrame() { runEntryActions(); }

void Clip::runEntryActions() {
    const Running running_(*this);
    const Weak<Clip> self(this);
    startFrameSound();
    // A list of its own, because a script run below may add or remove children and so invalidate
    // iterators into slots_.
    std::vector<Weak<Clip>> inner;
    for (auto& s : slots_) {
        if (s.present && s.node) {
            if (Clip* c = s.node->asClip()) inner.emplace_back(c);
        }
    }
    for (const Weak<Clip>& c : inner) {
        if (!running(self)) return;
        if (running(c)) c->runEntryActions();
    }
    if (running(self)) runScript(frame_);
}

// For a child whose span is frames 5 to 8, going from 4 to 5 brings it in afresh, going from 5 to
// 6 or from 8 back to 5 only applies placement changes, and going from 8 to 9 takes it off.
void Clip::enterFrame(int frame) {
    const int old = frame_;
    frame_ = frame;
    // First the children, with no code running, so that scripts see the frame complete.
    std::vector<Weak<Clip>> entered;
    for (auto& s : slots_) {
        if (!s.art || !s.node) continue;
        const bool was = s.present;
        const bool now = s.art->presentOn(frame);
        if (now && !was) {
            s.present = true;
            s.node->parent_ = this;
            childrenChanged();
            if (Clip* c = s.node->asClip()) {
                c->restart();
                entered.emplace_back(c);
            } else if (ClipText* t = s.node->asText()) {
                t->restoreFromArt();
            }
            s.node->applyPlacement(s.art->placementOn(frame));
            if (!stillTree(*s.node)) noteTreeChange();
        } else if (!now && was) {
            if (!stillTree(*s.node)) noteTreeChange();
            s.present = false;
            s.node->parent_ = nullptr;
            childrenChanged();
        } else if (now) {
            // Compares the frame left with the frame entered, so a jump works like a step; with no
            // change between them, a placement set by code stays.
            if (const auto change = s.art->placementChange(old, frame))
                s.node->applyPlacementChange(change->first, change->second);
        }
    }
    // Comes before the script, so a script that calls play() on a stop frame has the last word.
    // gotoAndPlay sets playing_ before it enters, so on a stop frame it ends up stopped unless a
    // script plays on.
    if (playing_ && symbol_ && symbol_->stops[static_cast<size_t>(frame)]) playing_ = false;
    // On most frames no clip came and the frame has neither sound nor script: no code to run.
    if (entered.empty() && !scripts_.contains(frame) && !(symbol_ && symbol_->sounds.contains(frame))) return;
    const Running running_(*this);
    const Weak<Clip> self(this);
    startFrameSound();
    for (const Weak<Clip>& c : entered) {
        if (!running(self)) return;
        if (running(c)) c->runEntryActions();
    }
    if (running(self)) runScript(frame);
}

void Clip::startFrameSound() {
    if (!symbol_) return;
    auto it = symbol_->sounds.find(frame_);
    // A frame without a cue leaves the sound of an earlier frame playing.
    if (it == symbol_->sounds.end()) return;
    if (!mixer_) {
        traceWarning("clip", "no sound output for '" + it->second.sound + "' of " + symbolName());
        return;
    }
    // One sound per clip: a new frame sound replaces the one the clip was playing.
    if (channel_) channel_->stop();
    const ArtSoundCue& cue = it->second;
    // A bound cue hands over the sound itself, an unbound one just its name.
    channel_ = cue.bound ? mixer_->play(*cue.bound, effectiveSoundVolume(), cue.timesToPlay)
                         : mixer_->play(cue.sound, effectiveSoundVolume(), cue.timesToPlay);
}

void Clip::runScript(int frame) {
    auto it = scripts_.find(frame);
    if (it == scripts_.end() || !it->second) return;
    // Scripts can be nested 32 deep; the next one is skipped, though its clip has already moved to
    // the frame.
    if (scriptDepth >= kMaxScriptDepth) {
        traceWarning("clip", "frame scripts nested too deep at frame " + std::to_string(frame) + " of '" + path() +
                                 "'; script skipped");
        return;
    }
    // A copy: the script may replace itself or destroy this clip.
    std::function<void()> fn = it->second;
    const Running running_(*this);
    ++scriptDepth;
    // A destructor lowers the count, so it is right again even when the script throws.
    struct Down {
        ~Down() { --scriptDepth; }
    } down;
    fn();
}

// On a clip of 10 frames, 0 becomes 1 and 15 becomes 10, each with a trace line. The total must be
// at least 1, as std::clamp needs its bounds in order.
int Clip::clampFrame(int frame, const char* op) {
    const int total = totalFrames();
    if (frame >= 1 && frame <= total) return frame;
    const int to = std::clamp(frame, 1, total);
    traceWarning("clip", std::string(op) + "(" + std::to_string(frame) + ") out of range 1.." + std::to_string(total) +
                             " on '" + path() + "' (" + symbolName() + "); frame " + std::to_string(to) + " instead");
    return to;
}

void Clip::traceLabel(std::string_view label, const char* op) const {
    traceWarning("clip", std::string(op) + "(\"" + std::string(label) + "\"): no such label on '" + path() + "' (" +
                             symbolName() + ")");
}

void Clip::gotoAndStop(int frame) {
    frame = clampFrame(frame, "gotoAndStop");
    playing_ = false;
    if (frame != frame_) enterFrame(frame);
}

void Clip::gotoAndStop(std::string_view label) {
    auto f = frameOfLabel(label);
    if (!f) return traceLabel(label, "gotoAndStop");
    gotoAndStop(*f);
}

void Clip::gotoAndPlay(int frame) {
    frame = clampFrame(frame, "gotoAndPlay");
    playing_ = true;
    if (frame != frame_) enterFrame(frame);
}

void Clip::gotoAndPlay(std::string_view label) {
    auto f = frameOfLabel(label);
    if (!f) return traceLabel(label, "gotoAndPlay");
    gotoAndPlay(*f);
}

void Clip::nextFrame() {
    playing_ = false;
    if (frame_ < totalFrames()) enterFrame(frame_ + 1);
}

void Clip::prevFrame() {
    playing_ = false;
    if (frame_ > 1) enterFrame(frame_ - 1);
}

void Clip::advance() {
    if (!playing_) return;
    const int total = totalFrames();
    // A clip of one frame would otherwise wrap from 1 to 1 and start its sound and script again on
    // each advance.
    if (total <= 1) return;
    enterFrame(frame_ >= total ? 1 : frame_ + 1);
}

void Clip::addFrameScript(int frame, std::function<void()> script) {
    if (frame < 1 || frame > totalFrames()) {
        traceWarning("clip", "addFrameScript(" + std::to_string(frame) + ") out of range 1.." +
                                 std::to_string(totalFrames()) + " on '" + path() + "'");
        return;
    }
    if (script) scripts_[frame] = std::move(script);
    else scripts_.erase(frame);
}

size_t Clip::numChildren() const {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.present && s.node; }));
}

// The index counts present children only: with slots present, absent, present, index 1 is the
// third slot.
ClipNode* Clip::getChildAt(size_t index) const {
    for (const auto& s : slots_) {
        if (!s.present || !s.node) continue;
        if (index == 0) return s.node.get();
        --index;
    }
    return nullptr;
}

ClipNode* Clip::getChildByName(std::string_view name) const {
    for (const auto& s : slots_) {
        if (s.present && s.node && s.node->name() == name) return s.node.get();
    }
    return nullptr;
}

Clip* Clip::childClip(std::string_view name) const {
    ClipNode* n = getChildByName(name);
    return n != nullptr ? n->asClip() : nullptr;
}

ClipText* Clip::childText(std::string_view name) const {
    ClipNode* n = getChildByName(name);
    return n != nullptr ? n->asText() : nullptr;
}

std::vector<ClipNode*> Clip::children() const {
    std::vector<ClipNode*> out;
    for (const auto& s : slots_) {
        if (s.present && s.node) out.push_back(s.node.get());
    }
    return out;
}

// For "tablo.winText" the first pass finds tablo and goes on at 6; the second finds winText and
// sets start to 14, past the length of 13, which ends the loop.
ClipNode* Clip::find(std::string_view path) const {
    const Clip* at = this;
    ClipNode* found = nullptr;
    size_t start = 0;
    // The bound includes the size itself, so an empty path or one ending in a separator yields an
    // empty part and null.
    while (start <= path.size()) {
        size_t end = path.find_first_of("./", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || at == nullptr) return nullptr;
        found = at->getChildByName(part);
        if (found == nullptr) return nullptr;
        // Null for a text, which may be the last part but ends the search if more parts follow.
        at = found->asClip();
        start = end + 1;
    }
    return found;
}

Clip* Clip::findClip(std::string_view path) const {
    ClipNode* n = find(path);
    return n != nullptr ? n->asClip() : nullptr;
}

ClipText* Clip::findText(std::string_view path) const {
    ClipNode* n = find(path);
    return n != nullptr ? n->asText() : nullptr;
}

ClipNode& Clip::addChild(ClipNodePtr child) { return addChildAt(std::move(child), numChildren()); }

ClipNode& Clip::addChildAt(ClipNodePtr child, size_t index) {
    ClipNode* raw = child.get();
    if (raw->parent_ != nullptr) {
        // Held by child meanwhile, so taking it off there frees nothing.
        (void)raw->parent_->removeChild(raw);
        // Taking the child off may have shortened this very list: moving one of 3 children to
        // index 3 has to become index 2, the top.
        index = std::min(index, numChildren());
    }
    raw->parent_ = this;
    noteTreeChange();
    childrenChanged();
    if (Clip* c = raw->asClip(); c != nullptr && c->soundMixer() == nullptr && soundMixer() != nullptr)
        c->setSoundMixer(mixer_.get());
    Slot s;
    s.node = std::move(child);
    // The index counts present slots, so absent ones are passed over; an index past them all
    // appends on top.
    auto pos = slots_.end();
    size_t seen = 0;
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if (!it->present || !it->node) continue;
        if (seen == index) {
            pos = it;
            break;
        }
        ++seen;
    }
    slots_.insert(pos, std::move(s));
    if (Clip* c = raw->asClip()) c->refreshSoundVolume();
    return *raw;
}

ClipNodePtr Clip::removeChild(ClipNode* child) {
    if (child == nullptr) return nullptr;
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
        if (it->node.get() != child || !it->present) continue;
        ClipNodePtr out = std::move(it->node);
        out->parent_ = nullptr;
        noteTreeChange();
        childrenChanged();
        // A timeline slot stays behind empty, and enterFrame and restart skip it from then on, so
        // the child does not come back.
        if (!it->art) slots_.erase(it);
        if (mask_.get() == child) setMask(nullptr);
        if (Clip* c = out->asClip()) c->refreshSoundVolume();
        if (dispatchDepth() > 0 && out->busy()) keepUntilDispatchEnds(out);
        return out;
    }
    return nullptr;
}

ClipNode* Clip::mask() const { return mask_.get(); }

void Clip::setMask(ClipNode* child) {
    mask_ = child;
    hasMask_ = child != nullptr;
}

ArtRect Clip::ownBounds() const { return symbol_ ? symbol_->boundsOn(frame_) : ArtRect{}; }

// Covers every shape of the symbol whatever the frame. Image and vector extents are gathered apart
// because only the vector part gets the padding.
ArtRect Clip::ownDrawExtent() const {
    if (!symbol_) return {};
    ArtRect images, vectors;
    for (const ArtShape& s : symbol_->shapes) {
        if (s.type != ArtShape::Type::Image) vectors = vectors.united(s.extent());
        else if (const std::optional<ArtRect> box = s.imageBox()) images = images.united(*box);
    }
    // Each run of vector shapes is drawn as one picture padded all round.
    if (!vectors.isEmpty())
        vectors = ArtRect{vectors.x - kShapePad, vectors.y - kShapePad, vectors.width + 2 * kShapePad,
                          vectors.height + 2 * kShapePad};
    return images.united(vectors);
}

ArtRect Clip::contentBounds() const {
    ArtRect r = ownBounds();
    const ClipNode* m = mask();
    for (const auto& s : slots_) {
        if (!s.present || !s.node || s.node.get() == m) continue;
        const ArtRect b = s.node->boundsInParent();
        r = r.united(b);
    }
    if (m != nullptr && m->parent() == this) {
        // Nothing shows outside the mask.
        const ArtRect mb = m->boundsInParent();
        // Intersection of the two rectangles: content from 0 to 100 and a mask from 20 to 60 leave
        // x 20, width 40. Without overlap the result is an empty rectangle.
        const double l = std::max(r.x, mb.x);
        const double t = std::max(r.y, mb.y);
        const double rr = std::min(r.x + r.width, mb.x + mb.width);
        const double bb = std::min(r.y + r.height, mb.y + mb.height);
        r = (rr > l && bb > t) ? ArtRect{l, t, rr - l, bb - t} : ArtRect{};
    }
    return r;
}

void Clip::setSoundMixer(SoundMixer* mixer) {
    mixer_ = mixer;
    for (auto& s : slots_) {
        if (!s.node) continue;
        if (Clip* c = s.node->asClip()) c->setSoundMixer(mixer);
    }
}

SoundMixer* Clip::soundMixer() const { return mixer_.get(); }

void Clip::setSoundVolume(double volume) {
    // NaN is caught first, as clamping would not bring it into range.
    soundVolume_ = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    refreshSoundVolume();
}

// A clip at 0.5 inside one at 0.5 plays at 0.25.
double Clip::effectiveSoundVolume() const {
    double v = soundVolume_;
    for (const Clip* p = parent(); p != nullptr; p = p->parent()) v *= p->soundVolume_;
    return v;
}

void Clip::refreshSoundVolume() {
    if (channel_ && channel_->isPlaying()) channel_->setVolume(effectiveSoundVolume());
    for (auto& s : slots_) {
        if (!s.node) continue;
        if (Clip* c = s.node->asClip()) c->refreshSoundVolume();
    }
}

void Clip::stopSounds() {
    if (channel_) channel_->stop();
    // Absent children are included: one that left its span may still be sounding, as leaving does
    // not stop its channel.
    for (auto& s : slots_) {
        if (!s.node) continue;
        if (Clip* c = s.node->asClip()) c->stopSounds();
    }
}

}  // namespace rt

/*
 * Plays a list of textures by time. The position is kept twice, as seconds in time_ and as an
 * index in current_, and showFrame() passes the texture of that index to the image. advanceTime()
 * moves both forward; setCurrentFrame() sets both to the start of a frame.
 */
#include "runtime/display/MovieClip.h"

#include <cmath>

namespace rt {

namespace {
constexpr double kMinDuration = 1e-6;
}

MovieClip::MovieClip(std::vector<TexturePtr> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), Animatable(this), fps_(fps > 0 ? fps : 12) {
    // Uses the corrected fps_, not the argument, so a rate of 0 or less gives frames of 1/12
    // second.
    for (TexturePtr& t : frames) frames_.push_back({std::move(t), 1.0 / fps_});
}

void MovieClip::addFrame(TexturePtr texture, double duration) {
    frames_.push_back({std::move(texture), duration > 0 ? duration : 1.0 / fps_});
    if (frames_.size() == 1) showFrame();
}

bool MovieClip::removeFrameAt(int index) {
    if (index < 0 || index >= numFrames()) return false;
    frames_.erase(frames_.begin() + index);
    // Keeps the index valid when the last frame was the current one; an emptied clip goes back to
    // 0.
    if (current_ >= numFrames()) current_ = numFrames() > 0 ? numFrames() - 1 : 0;
    time_ = std::min(time_, totalTime());
    showFrame();
    return true;
}

TexturePtr MovieClip::frameTexture(int index) const {
    return index >= 0 && index < numFrames() ? frames_[static_cast<size_t>(index)].texture : nullptr;
}

double MovieClip::frameDuration(int index) const {
    return index >= 0 && index < numFrames() ? frames_[static_cast<size_t>(index)].duration : 0;
}

void MovieClip::setFrameDuration(int index, double seconds) {
    if (index >= 0 && index < numFrames() && seconds > 0) frames_[static_cast<size_t>(index)].duration = seconds;
}

void MovieClip::setFps(double fps) {
    if (!(fps > 0)) return;
    // Scaling the time along with the durations keeps the same place in the animation: from 12 to
    // 24 fps k is 0.5, and 1 second of 2 becomes 0.5 of 1.
    const double k = fps_ / fps;
    for (Frame& f : frames_) f.duration *= k;
    time_ *= k;
    fps_ = fps;
}

double MovieClip::totalTime() const {
    double t = 0;
    for (const Frame& f : frames_) t += f.duration;
    return t;
}

double MovieClip::frameStart(int index) const {
    double t = 0;
    for (int i = 0; i < index && i < numFrames(); ++i) t += frames_[static_cast<size_t>(i)].duration;
    return t;
}

void MovieClip::setCurrentFrame(int index) {
    if (index < 0 || index >= numFrames()) return;
    current_ = index;
    time_ = frameStart(index);
    showFrame();
}

void MovieClip::play() {
    if (isComplete()) setCurrentFrame(0);
    playing_ = true;
}

void MovieClip::stop() {
    playing_ = false;
    if (!frames_.empty()) setCurrentFrame(0);
}

void MovieClip::showFrame() {
    if (!frames_.empty()) setTexture(frames_[static_cast<size_t>(current_)].texture);
}

void MovieClip::advanceTime(double seconds) {
    if (!playing_ || frames_.empty() || !(seconds > 0) || isDisposed()) return;
    const double total = totalTime();
    // A clip with next to no length stands still, as the remainder below needs a total above zero.
    if (total < kMinDuration) return;
    // Reached when looping is switched on after the clip has run to its end.
    if (loop_ && time_ >= total) setCurrentFrame(0);
    if (time_ >= total) return;  // finished, not looping

    double t = time_ + seconds;
    bool completed = false;
    if (t >= total) {
        completed = true;
        if (loop_) {
            // With a total of 1 second, 0.9 plus 2.3 gives 3.2 and leaves 0.2; "complete" is still
            // raised once, not three times.
            t = std::fmod(t, total);  // whole cycles pass in one step
        } else {
            t = total;
            playing_ = false;
        }
    }
    int frame = 0;
    double start = 0;
    // The last frame has no end test, so a time equal to the total stays on it.
    while (frame < numFrames() - 1 && t >= start + frames_[static_cast<size_t>(frame)].duration) {
        start += frames_[static_cast<size_t>(frame)].duration;
        ++frame;
    }
    time_ = t;
    if (frame != current_) {
        current_ = frame;
        showFrame();
    }
    // Raised last, when time and frame are stored, so that a listener may rewind or dispose the
    // clip without its change being overwritten.
    if (completed) dispatchEventWith(DisplayEvents::COMPLETE);
}

void MovieClip::onDispose() {
    playing_ = false;
    markFinished();  // the juggler lets go of it
    frames_.clear();
    Image::onDispose();
}

}  // namespace rt

#pragma once
#include <vector>

#include "runtime/display/Image.h"
#include "runtime/tween/Animatable.h"

namespace rt {

// A frame animation of textures at a frame rate (each frame may have its own duration). Add it
// to a juggler (runtime/tween) to move it in the frame's Tweens phase, or call advanceTime().
// Reaching the end of the last frame raises "complete": a looping clip then starts over, a
// clip that does not loop stops on its last frame. Disposing the clip takes it off its juggler.
class MovieClip : public Image, public Animatable {
public:
    explicit MovieClip(std::vector<TexturePtr> frames, double fps = 12);
    const char* kind() const override { return "MovieClip"; }

    int numFrames() const { return static_cast<int>(frames_.size()); }
    void addFrame(TexturePtr texture, double duration = -1);
    bool removeFrameAt(int index);
    TexturePtr frameTexture(int index) const;
    double frameDuration(int index) const;
    void setFrameDuration(int index, double seconds);

    double fps() const { return fps_; }
    // Changes the rate; each frame's duration changes in proportion.
    void setFps(double fps);
    bool loop() const { return loop_; }
    void setLoop(bool v) { loop_ = v; }

    int currentFrame() const { return current_; }
    void setCurrentFrame(int index);
    double currentTime() const { return time_; }
    double totalTime() const;

    // A clip that ran to its end without looping starts again from its first frame.
    void play();
    void pause() { playing_ = false; }
    // Pauses and goes back to the first frame.
    void stop();
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return !loop_ && !frames_.empty() && time_ >= totalTime(); }

    void advanceTime(double seconds) override;

protected:
    void onDispose() override;

private:
    struct Frame {
        TexturePtr texture;
        double duration;
    };
    double frameStart(int index) const;
    void showFrame();

    std::vector<Frame> frames_;
    double fps_;
    bool loop_ = true;
    bool playing_ = true;
    int current_ = 0;
    double time_ = 0;  // seconds since the start of the first frame
};

}  // namespace rt

#pragma once
#include <cstdint>
#include <memory>

#include "runtime/core/Events.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/AtlasStore.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/FontRegistry.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/HeadlessBackend.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/TouchProcessor.h"
#include "runtime/tween/Juggler.h"

namespace rt {

class SoundMixer;

// What the GPU display list runs on, in one place: the stage, the tween clock, the touch
// processor, the renderer with its backend, the GPU context, the shared atlases and fonts.
// Made on a frame pulse; the latest one made is current() until it is destroyed, so code that
// cannot be handed the bundle (the resource registry, the kit's buttons) finds the juggler and
// the stage there. Nothing here needs pixels: without a backend of its own the renderer draws
// into a headless recorder.
//
// Each frame the bundle raises "enterFrame" in the pulse's Frame phase (controls that test
// something once per frame listen to it); touches come in the Input phase, tweens in the
// Tweens phase and drawing in the Draw phase.
class GpuRuntime : public EventDispatcher {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";

    struct Options {
        double width = 960;
        double height = 640;
        Stage* nativeStage = nullptr;
        // Shows the frames; none: a headless recorder owned by the bundle.
        RenderBackend* backend = nullptr;
        // The application's sound output, if any (the bundle does not own it).
        SoundMixer* soundMixer = nullptr;
        // Creates the GPU context at once (as the platform does when the display list starts).
        bool createContext = true;
    };

    GpuRuntime(FramePulse& pulse, Options options);
    explicit GpuRuntime(FramePulse& pulse) : GpuRuntime(pulse, Options{}) {}
    ~GpuRuntime() override;
    GpuRuntime(const GpuRuntime&) = delete;
    GpuRuntime& operator=(const GpuRuntime&) = delete;

    // The bundle made last that still lives, or none.
    static GpuRuntime* current();

    DisplayStage& stage() { return *stage_; }
    Juggler& juggler() { return juggler_; }
    TouchProcessor& touches() { return touches_; }
    Renderer& renderer() { return renderer_; }
    GpuContext& context() { return context_; }
    AtlasStore& atlases() { return atlases_; }
    FontRegistry& fonts() { return FontRegistry::shared(); }
    FramePulse& pulse() { return pulse_; }
    SoundMixer* soundMixer() const { return mixer_; }
    void setSoundMixer(SoundMixer* mixer) { mixer_ = mixer; }
    // The headless recorder, when the bundle draws into its own.
    HeadlessBackend* headless() { return ownBackend_.get(); }

    // Stopped, the bundle neither raises "enterFrame" nor draws (rendering suspended); it is
    // started when made.
    void start();
    void stop();
    bool isStarted() const { return started_; }

    // Seconds of frame time since the bundle was made (the sum of the pulse's frame intervals,
    // taken at the start of each frame): the time that long presses and throws measure.
    double timeSeconds() const { return time_; }
    uint64_t frameCount() const { return frames_; }

private:
    FramePulse& pulse_;
    // Made before the touches attach, so that the frame time moves before input is handled.
    Subscription clockHandler_;
    GpuContext context_;
    std::shared_ptr<DisplayStage> stage_;
    std::unique_ptr<HeadlessBackend> ownBackend_;
    Juggler juggler_;
    TouchProcessor touches_;
    Renderer renderer_;
    AtlasStore atlases_;
    SoundMixer* mixer_;
    Subscription frameHandler_;
    bool started_ = false;
    uint64_t frames_ = 0;
    double time_ = 0;
};

}  // namespace rt

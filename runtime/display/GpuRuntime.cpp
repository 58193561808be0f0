/*
 * Builds the display bundle on a frame pulse and keeps a list of living bundles in order of
 * making. The last in the list is current, so destroying it makes the one before it current again.
 */
#include "runtime/display/GpuRuntime.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {
std::vector<GpuRuntime*>& live() {
    static std::vector<GpuRuntime*> bundles;
    return bundles;
}

Subscription addClock(FramePulse& pulse, double& time) {
    return pulse.listen(FramePulse::Phase::Input, [&time](double elapsedMs) {
        // The pulse counts in milliseconds and the clock in seconds: 16 adds 0.016. Zero or
        // negative intervals do not move it.
        if (elapsedMs > 0) time += elapsedMs / 1000.0;
    });
}
}  // namespace

// Members are built in the header's order: the stage and the own backend must stand before the
// touches and renderer that refer to them.
GpuRuntime::GpuRuntime(FramePulse& pulse, Options options)
    : pulse_(pulse),
      clockHandler_(addClock(pulse, time_)),
      stage_(std::make_shared<DisplayStage>(options.width, options.height, options.nativeStage)),
      ownBackend_(options.backend ? nullptr : std::make_unique<HeadlessBackend>()),
      juggler_(pulse),
      touches_(*stage_),
      renderer_(*stage_, options.backend ? *options.backend : *ownBackend_),
      mixer_(options.soundMixer) {
    touches_.attach(pulse);
    start();
    if (options.createContext) context_.create();
    live().push_back(this);
}

GpuRuntime::~GpuRuntime() { std::erase(live(), this); }

void GpuRuntime::start() {
    if (started_) return;
    started_ = true;
    frameHandler_ = pulse_.listen(FramePulse::Phase::Frame, [this](double) {
        ++frames_;
        dispatchEventWith(ENTER_FRAME);
    });
    renderer_.attach(pulse_);
}

// Only the frame event and the drawing stop; the clock and the touches stay attached.
void GpuRuntime::stop() {
    if (!started_) return;
    started_ = false;
    frameHandler_.reset();
    renderer_.detach();
}

GpuRuntime* GpuRuntime::current() { return live().empty() ? nullptr : live().back(); }

}  // namespace rt

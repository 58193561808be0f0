#include "runtime/display/GpuRuntime.h"

#include <algorithm>
#include <vector>

namespace rt {

namespace {
std::vector<GpuRuntime*>& live() {
    static std::vector<GpuRuntime*> bundles;
    return bundles;
}

FramePulse::HandlerId addClock(FramePulse& pulse, double& time) {
    return pulse.add(FramePulse::Phase::Input, [&time](double elapsedMs) {
        if (elapsedMs > 0) time += elapsedMs / 1000.0;
    });
}
}  // namespace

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

GpuRuntime::~GpuRuntime() {
    std::erase(live(), this);
    pulse_.remove(clockHandler_);
    stop();
}

void GpuRuntime::start() {
    if (started_) return;
    started_ = true;
    frameHandler_ = pulse_.add(FramePulse::Phase::Frame, [this](double) {
        ++frames_;
        dispatchEventWith(ENTER_FRAME);
    });
    renderer_.attach(pulse_);
}

void GpuRuntime::stop() {
    if (!started_) return;
    started_ = false;
    pulse_.remove(frameHandler_);
    frameHandler_ = 0;
    renderer_.detach();
}

GpuRuntime* GpuRuntime::current() { return live().empty() ? nullptr : live().back(); }

}  // namespace rt

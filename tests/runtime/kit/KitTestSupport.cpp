/*
 * Starts and stops the runtime for the kit tests and turns touches into frames, so that input and
 * time move only when a test says so.
 */
#include "tests/runtime/kit/KitTestSupport.h"

namespace kittest {

void KitFixture::SetUp() {
    pulse.setFrameRate(60);
    gpu = std::make_unique<rt::GpuRuntime>(pulse);
}

// Runs before the fixture's members are destroyed, so controls held by a derived fixture outlive
// the runtime.
void KitFixture::TearDown() { gpu.reset(); }

rt::DisplayStage& KitFixture::stage() { return gpu->stage(); }

rt::TouchProcessor& KitFixture::touches() { return gpu->touches(); }

void KitFixture::advance(double ms) { loop.advance(ms); }

// 16.67 ms plus a little, so that rounding cannot leave the frame just short of due.
void KitFixture::frame() { advance(1000.0 / 60.0 + 0.01); }

void KitFixture::down(double x, double y, int id) {
    touches().touchDown(id, x, y);
    frame();
}

void KitFixture::move(double x, double y, int id) {
    touches().touchMove(id, x, y);
    frame();
}

void KitFixture::up(double x, double y, int id) {
    touches().touchUp(id, x, y);
    frame();
}

// Both touches are queued before a single frame, so no time passes between them, unlike down()
// followed by up().
void KitFixture::tap(double x, double y, int id) {
    touches().touchDown(id, x, y);
    touches().touchUp(id, x, y);
    frame();
}

void KitFixture::hover(double x, double y) {
    touches().hover(x, y);
    frame();
}

std::shared_ptr<rt::Quad> quad(const std::string& name, double w, double h, uint32_t color) {
    auto q = std::make_shared<rt::Quad>(w, h, color);
    q->setName(name);
    return q;
}

Counter::Counter(rt::EventDispatcher& d, const std::string& type) {
    // The listener keeps this counter's address, so the counter must not move or go away while the
    // event can still arrive.
    d.addEventListener(type, [this](rt::Event&) { ++count; });
}

}  // namespace kittest

#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/Quad.h"

namespace kittest {

// A GPU runtime at 60 frames a second on a manual clock: frames run only through advance().
struct KitFixture : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    std::unique_ptr<rt::GpuRuntime> gpu;

    void SetUp() override {
        pulse.setFrameRate(60);
        gpu = std::make_unique<rt::GpuRuntime>(pulse);
    }
    void TearDown() override { gpu.reset(); }

    rt::DisplayStage& stage() { return gpu->stage(); }
    rt::TouchProcessor& touches() { return gpu->touches(); }
    // Moves time on by ms, running the frames that fall due.
    void advance(double ms) { loop.advance(ms); }
    void frame() { advance(1000.0 / 60.0 + 0.01); }

    void down(double x, double y, int id = 1) {
        touches().touchDown(id, x, y);
        frame();
    }
    void move(double x, double y, int id = 1) {
        touches().touchMove(id, x, y);
        frame();
    }
    void up(double x, double y, int id = 1) {
        touches().touchUp(id, x, y);
        frame();
    }
    void tap(double x, double y, int id = 1) {
        touches().touchDown(id, x, y);
        touches().touchUp(id, x, y);
        frame();
    }
    void hover(double x, double y) {
        touches().hover(x, y);
        frame();
    }
};

inline std::shared_ptr<rt::Quad> quad(const std::string& name, double w, double h, uint32_t color = 0xFFFFFF) {
    auto q = std::make_shared<rt::Quad>(w, h, color);
    q->setName(name);
    return q;
}

// Counts the events of one type that reach a dispatcher.
struct Counter {
    int count = 0;
    Counter(rt::EventDispatcher& d, const std::string& type) {
        d.addEventListener(type, [this](rt::Event&) { ++count; });
    }
};

}  // namespace kittest

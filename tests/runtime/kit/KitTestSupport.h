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

    void SetUp() override;
    void TearDown() override;

    rt::DisplayStage& stage();
    rt::TouchProcessor& touches();
    // Moves time on by ms, running the frames that fall due.
    void advance(double ms);
    void frame();

    void down(double x, double y, int id = 1);
    void move(double x, double y, int id = 1);
    void up(double x, double y, int id = 1);
    void tap(double x, double y, int id = 1);
    void hover(double x, double y);
};

std::shared_ptr<rt::Quad> quad(const std::string& name, double w, double h, uint32_t color = 0xFFFFFF);

// Counts the events of one type that reach a dispatcher.
struct Counter {
    int count = 0;
    Counter(rt::EventDispatcher& d, const std::string& type);
};

}  // namespace kittest

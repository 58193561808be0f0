#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/Assets.h"
#include "app/LocalDataManager.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/FramePulse.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"
#include "tests/support/GeneratedAssets.h"

namespace buttonstest {

std::filesystem::path resources();

// The GPU runtime on a manual clock at 60 frames a second, and the registry on the generated
// resources (made once for all tests: loading the atlases is slow).
struct ButtonsFixture : ::testing::Test {
    static inline std::filesystem::path storage;
    static inline rt::SoundMixer mixer;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    std::unique_ptr<rt::GpuRuntime> gpu;

    void SetUp() override;
    void TearDown() override;

    app::Assets& assets();
    rt::DisplayStage& stage();
    void frame();
    void down(double x, double y);
    void up(double x, double y);
    void tap(double x, double y);
};

}  // namespace buttonstest

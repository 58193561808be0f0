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

inline std::filesystem::path resources() { return testsupport::generatedResources(); }

// The GPU runtime on a manual clock at 60 frames a second, and the registry on the generated
// resources (made once for all tests: loading the atlases is slow).
struct ButtonsFixture : ::testing::Test {
    static inline std::filesystem::path storage;
    static inline rt::SoundMixer mixer;

    static void SetUpTestSuite() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-buttons-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        storage = tmpl;
        app::LocalDataManager::resetForTests();
        app::LocalDataManager::setStorageDirectory(storage);
        testsupport::GeneratedAssets::load(mixer);
    }
    static void TearDownTestSuite() {
        testsupport::GeneratedAssets::unload();
        app::LocalDataManager::resetForTests();
        std::filesystem::remove_all(storage);
    }

    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::FramePulse pulse{loop};
    std::unique_ptr<rt::GpuRuntime> gpu;

    void SetUp() override {
        ASSERT_TRUE(app::Assets::getInstance().getGreenButtonUp()) << "generated resources missing at " << resources();
        pulse.setFrameRate(60);
        gpu = std::make_unique<rt::GpuRuntime>(pulse);
    }
    void TearDown() override { gpu.reset(); }

    app::Assets& assets() { return app::Assets::getInstance(); }
    rt::DisplayStage& stage() { return gpu->stage(); }
    void frame() { loop.advance(1000.0 / 60.0 + 0.01); }
    void down(double x, double y) {
        gpu->touches().touchDown(1, x, y);
        frame();
    }
    void up(double x, double y) {
        gpu->touches().touchUp(1, x, y);
        frame();
    }
    void tap(double x, double y) {
        down(x, y);
        up(x, y);
    }
};

}  // namespace buttonstest

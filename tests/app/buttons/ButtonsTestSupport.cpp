/*
 * Gives button tests a running stage and simulated touches. Stored data goes to a temporary folder
 * and assets load once per suite, while each test gets its own GpuRuntime. Touches go to that
 * runtime, and a frame is advanced after each one.
 */
#include "tests/app/buttons/ButtonsTestSupport.h"

namespace buttonstest {

std::filesystem::path resources() { return testsupport::generatedResources(); }

void ButtonsFixture::SetUpTestSuite() {
    // mkdtemp replaces the X's in place, so the string must be writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-buttons-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    storage = tmpl;
    app::LocalDataManager::resetForTests();
    app::LocalDataManager::setStorageDirectory(storage);
    testsupport::GeneratedAssets::load(mixer);
}

void ButtonsFixture::TearDownTestSuite() {
    testsupport::GeneratedAssets::unload();
    app::LocalDataManager::resetForTests();
    std::filesystem::remove_all(storage);
}

void ButtonsFixture::SetUp() {
    ASSERT_TRUE(app::Assets::getInstance().getGreenButtonUp()) << "generated resources missing at " << resources();
    pulse.setFrameRate(60);
    gpu = std::make_unique<rt::GpuRuntime>(pulse);
}

void ButtonsFixture::TearDown() { gpu.reset(); }

app::Assets& ButtonsFixture::assets() { return app::Assets::getInstance(); }

rt::DisplayStage& ButtonsFixture::stage() { return gpu->stage(); }

// Steps 16.677 ms, slightly more than one frame at 60 per second.
void ButtonsFixture::frame() { loop.advance(1000.0 / 60.0 + 0.01); }

void ButtonsFixture::down(double x, double y) {
    gpu->touches().touchDown(1, x, y);
    frame();
}

void ButtonsFixture::up(double x, double y) {
    gpu->touches().touchUp(1, x, y);
    frame();
}

void ButtonsFixture::tap(double x, double y) {
    // The press gets its own frame before the release.
    down(x, y);
    up(x, y);
}

}  // namespace buttonstest

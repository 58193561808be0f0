#pragma once
#include <cstdlib>
#include <filesystem>

#include "app/Assets.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"

namespace testsupport {

// The build's generated placeholder resources (the test runner names the build directory).
inline std::filesystem::path generatedResources() {
    const char* bin = std::getenv("TOLVANE_BINARY_DIR");
    return bin && *bin ? std::filesystem::path(bin) / "assets" : rt::ResourceDefaults::resourceDir();
}

// The lobby's registry on the generated resources, loaded once per test suite (loading the
// atlases is slow) and ended after it.
struct GeneratedAssets {
    static void load(rt::SoundMixer& mixer) {
        app::Assets::destroyInstance();
        app::Assets::setInstallDirectory(generatedResources());
        app::Assets::setSoundMixer(&mixer);
        app::Assets::getInstance();
    }
    static void unload() {
        app::Assets::destroyInstance();
        app::Assets::setSoundMixer(nullptr);
    }
};

}  // namespace testsupport

#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/clip/Clip.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/clip/ClipStage.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Clock.h"
#include "runtime/core/EventLoop.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/sound/SoundRecorder.h"

namespace cliptest {

std::filesystem::path dataDir();

// A classic stage with a library, a mixer and a recorder of what it plays.
struct ClipWorld : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::SoundMixer mixer;
    rt::SoundRecorder* sounds = nullptr;
    rt::ClipLibrary library{&mixer};
    rt::ClipStage stage;

    ClipWorld();

    void load(const std::string& json);

    // A new clip of the symbol on the stage.
    rt::Clip& put(const std::string& symbol, const std::string& name = "");

    void frames(int n);
};

}  // namespace cliptest

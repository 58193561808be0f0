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

inline std::filesystem::path dataDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) {
        return std::filesystem::path(src) / "tests/runtime/clip/data";
    }
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

// A classic stage with a library, a mixer and a recorder of what it plays.
struct ClipWorld : ::testing::Test {
    rt::ManualClock clock;
    rt::EventLoop loop{clock};
    rt::SoundMixer mixer;
    rt::SoundRecorder* sounds = nullptr;
    rt::ClipLibrary library{&mixer};
    rt::ClipStage stage;

    ClipWorld() {
        auto r = std::make_unique<rt::SoundRecorder>(loop);
        sounds = r.get();
        mixer.setBackend(std::move(r));
    }

    void load(const std::string& json) {
        auto r = library.loadText(json, "test");
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
    }

    // A new clip of the symbol on the stage.
    rt::Clip& put(const std::string& symbol, const std::string& name = "") {
        auto c = library.create(symbol, name.empty() ? symbol : name);
        EXPECT_NE(c, nullptr) << symbol;
        if (!c) c = std::make_unique<rt::Clip>(symbol);
        return stage.root().add(std::move(c));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) stage.advance();
    }
};

}  // namespace cliptest

/*
 * Gives clip tests a stage whose library plays into a recording sound backend: the constructor
 * wires the recorder, load fills the library from JSON text, put places clips and frames moves the
 * stage on.
 */
#include "tests/runtime/clip/ClipWorld.h"

namespace cliptest {

std::filesystem::path dataDir() {
    if (const char* src = std::getenv("TOLVANE_SOURCE_DIR")) {
        return std::filesystem::path(src) / "tests/runtime/clip/data";
    }
    return std::filesystem::path(__FILE__).parent_path() / "data";
}

ClipWorld::ClipWorld() {
    auto r = std::make_unique<rt::SoundRecorder>(loop);
    // Taken before the move, since r is empty once the mixer has the recorder.
    sounds = r.get();
    mixer.setBackend(std::move(r));
}

void ClipWorld::load(const std::string& json) {
    auto r = library.loadText(json, "test");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? std::string() : r.errors.front());
}

rt::Clip& ClipWorld::put(const std::string& symbol, const std::string& name) {
    auto c = library.create(symbol, name.empty() ? symbol : name);
    EXPECT_NE(c, nullptr) << symbol;
    if (!c) c = std::make_unique<rt::Clip>(symbol);
    return stage.root().add(std::move(c));
}

void ClipWorld::frames(int n) {
    for (int i = 0; i < n; ++i) stage.advance();
}

}  // namespace cliptest

// The slot side's art as the client loads it at start: every machine's description read from
// its file and checked into a fresh clip library, the image atlas loaded once beforehand.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/view/zantrova/SlotArt.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/render/ResourceDefaults.h"
#include "runtime/sound/SoundMixer.h"

namespace {

struct ArtFile {
    std::string name, text;
};

// The files SlotArt loads, in its order, read once so that the figure is the parse alone.
std::vector<ArtFile> artFiles() {
    std::vector<ArtFile> out;
    const std::filesystem::path dir = TOLVANE_ART_DIR;
    for (const std::string& name : app::SlotArt::files()) {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) {
            if (app::SlotArt::optional(name)) continue;
            return {};
        }
        std::ostringstream buf;
        buf << in.rdbuf();
        out.push_back({name, buf.str()});
    }
    return out;
}

void BM_SlotArtParsedIntoLibrary(benchmark::State& state) {
    const auto files = artFiles();
    std::shared_ptr<rt::TextureAtlas> atlas =
        rt::TextureAtlas::fromFiles((rt::ResourceDefaults::resourceDir() / app::SlotArt::ATLAS).string(), nullptr);
    if (files.empty() || !atlas) {
        state.SkipWithError("no slot art");
        return;
    }
    size_t bytes = 0;
    for (const auto& f : files) bytes += f.text.size();
    for (auto _ : state) {
        // The mixer takes the sounds that later descriptions' sound frames name.
        rt::SoundMixer mixer;
        rt::ClipLibrary library{&mixer};
        library.images().addAtlas("slots0", atlas);
        for (const auto& f : files) {
            if (!library.loadText(f.text, f.name).ok) {
                state.SkipWithError("a description is refused");
                return;
            }
        }
        benchmark::DoNotOptimize(library);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SlotArtParsedIntoLibrary)->Unit(benchmark::kMillisecond);

// The client's own call: atlas and files from disk.
void BM_SlotArtLoad(benchmark::State& state) {
    for (auto _ : state) {
        rt::SoundMixer mixer;
        rt::ClipLibrary library{&mixer};
        if (!app::SlotArt::load(library, TOLVANE_ART_DIR)) {
            state.SkipWithError("no slot art");
            return;
        }
        benchmark::DoNotOptimize(library);
    }
}
BENCHMARK(BM_SlotArtLoad)->Unit(benchmark::kMillisecond);

}  // namespace

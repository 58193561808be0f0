// The window's painter over the lobby's image atlas: what decoding it costs, a first frame that
// decodes it, keeps its tiles and cuts every sprite it draws, the sprites cut again from the
// tiles, and a steady frame from pieces against one from the whole atlas; the counters give the
// bytes the painter holds against the whole atlas's. Last, a steady frame with the row loops and
// with the general per-pixel path, at one texel a pixel and scaled, plain and faded; and frames
// in which the sprites move down, with their resampled rows kept and without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/DisplayStage.h"
#include "runtime/display/DrawListRasterizer.h"
#include "runtime/display/Image.h"
#include "runtime/display/Renderer.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/render/ResourceDefaults.h"

namespace {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

std::string atlasBase() { return (rt::ResourceDefaults::resourceDir() / "media" / "graphics" / "atlas0").string(); }

// Sprites of the atlas side by side in rows over a window-sized stage, as many as fit.
struct Scene {
    std::shared_ptr<rt::TextureAtlas> atlas = rt::TextureAtlas::fromFiles(atlasBase());
    rt::DisplayStage stage{kWidth, kHeight};
    size_t sprites = 0;
    rt::DrawList list;
    std::vector<uint32_t> px = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    Scene() {
        if (!atlas) return;
        double x = 0, y = 0, rowHeight = 0;
        for (const rt::TexturePtr& t : atlas->getTextures()) {
            if (t->width() > kWidth || t->height() > kHeight) continue;
            if (x + t->width() > kWidth) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            if (y + t->height() > kHeight) break;
            auto img = std::make_shared<rt::Image>(t);
            img->setPosition(x, y);
            stage.addChild(img);
            x += t->width();
            rowHeight = std::max(rowHeight, t->height());
            ++sprites;
        }
        list = rt::Renderer::draw(stage);
    }
    // False, and the benchmark skipped, without the built atlas.
    bool usable(benchmark::State& state) const {
        if (atlas && sprites > 0) return true;
        state.SkipWithError("no atlas");
        return false;
    }
    size_t atlasBytes() const {
        return static_cast<size_t>(atlas->texture()->nativeWidth()) *
               static_cast<size_t>(atlas->texture()->nativeHeight()) * 4;
    }
};

void paintFrame(rt::DrawListPainter& painter, const rt::DrawList& list, std::vector<uint32_t>& px, double scale = 1) {
    painter.beginFrame(list);
    painter.paint(list, {px.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight}, scale);
    painter.forgetUnused(240);
}

void BM_PainterAtlasDecoded(benchmark::State& state) {
    const std::string path = atlasBase() + ".png";
    for (auto _ : state) {
        std::optional<rt::Bitmap> b = rt::Bitmap::loadPng(path);
        if (!b) {
            state.SkipWithError("no atlas");
            return;
        }
        benchmark::DoNotOptimize(b->rgba().data());
    }
}
BENCHMARK(BM_PainterAtlasDecoded)->Unit(benchmark::kMillisecond);

// A window's first frame: the atlas decoded, every drawn sprite cut from it, the atlas let go.
void BM_PainterFirstFrameCutsPieces(benchmark::State& state) {
    Scene scene;
    if (!scene.usable(state)) return;
    size_t held = 0, stored = 0;
    for (auto _ : state) {
        rt::DrawListPainter painter(true);
        paintFrame(painter, scene.list, scene.px);
        held = painter.textureBytes();
        stored = painter.storedBytes();
        benchmark::DoNotOptimize(scene.px.data());
    }
    state.counters["sprites"] = static_cast<double>(scene.sprites);
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["stored_bytes"] = static_cast<double>(stored);
    state.counters["atlas_bytes"] = static_cast<double>(scene.atlasBytes());
}
BENCHMARK(BM_PainterFirstFrameCutsPieces)->Unit(benchmark::kMillisecond);

// The sprites drawn again after their pieces were let go: cut anew from the atlas's kept tiles.
void BM_PainterPiecesCutAgain(benchmark::State& state) {
    Scene scene;
    if (!scene.usable(state)) return;
    rt::DrawListPainter painter(true);
    paintFrame(painter, scene.list, scene.px);
    for (auto _ : state) {
        state.PauseTiming();
        painter.beginFrame(rt::DrawList());
        painter.forgetUnused(0);
        state.ResumeTiming();
        paintFrame(painter, scene.list, scene.px);
        benchmark::DoNotOptimize(scene.px.data());
    }
    state.counters["pieces"] = static_cast<double>(painter.pieceCount());
}
BENCHMARK(BM_PainterPiecesCutAgain)->Unit(benchmark::kMillisecond);

// Every pixel painted again from what the painter holds: pieces (0) or the whole atlas (1).
void BM_PainterFullRepaint(benchmark::State& state) {
    Scene scene;
    if (!scene.usable(state)) return;
    rt::DrawListPainter painter(true, state.range(0) == 0 ? rt::DrawListPainter::kCutAbove : SIZE_MAX);
    paintFrame(painter, scene.list, scene.px);
    for (auto _ : state) {
        paintFrame(painter, scene.list, scene.px);
        benchmark::DoNotOptimize(scene.px.data());
    }
    state.counters["held_bytes"] = static_cast<double>(painter.textureBytes());
    state.counters["pieces"] = static_cast<double>(painter.pieceCount());
}
BENCHMARK(BM_PainterFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every pixel painted again: with the row loops (1) or the general path (0), at a scale in
// hundredths (a window larger than the stage), the sprites opaque where drawn (100) or faded.
void BM_PainterRowLoops(benchmark::State& state) {
    Scene scene;
    if (!scene.usable(state)) return;
    const double scale = static_cast<double>(state.range(1)) / 100;
    const double alpha = static_cast<double>(state.range(2)) / 100;
    for (int i = 0; i < scene.stage.numChildren(); ++i) scene.stage.getChildAt(i)->setAlpha(alpha);
    const rt::DrawList list = rt::Renderer::draw(scene.stage);
    rt::DrawListPainter painter(true);
    painter.setRowLoops(state.range(0) != 0);
    paintFrame(painter, list, scene.px, scale);
    for (auto _ : state) {
        paintFrame(painter, list, scene.px, scale);
        benchmark::DoNotOptimize(scene.px.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PainterRowLoops)
    ->ArgNames({"rows", "scale", "alpha"})
    ->ArgsProduct({{0, 1}, {100, 117}, {100, 60}})
    ->Unit(benchmark::kMillisecond);

// Every pixel painted again while the sprites move down a little each frame, as a spinning
// reel's symbols do, scaled by 1.17 and faded (60) or not: by the window's painter, which keeps
// their resampled rows from frame to frame (1), and by a painter that gathers them each time (0).
void BM_PainterScrolling(benchmark::State& state) {
    Scene scene;
    if (!scene.usable(state)) return;
    const double alpha = static_cast<double>(state.range(1)) / 100;
    std::vector<rt::DrawList> frames;
    for (int f = 0; f < 32; ++f) {
        for (int i = 0; i < scene.stage.numChildren(); ++i) {
            rt::DisplayObject& child = *scene.stage.getChildAt(i);
            child.setAlpha(alpha);
            if (f > 0) child.setY(child.y() + 1.35);
        }
        frames.push_back(rt::Renderer::draw(scene.stage));
    }
    rt::DrawListPainter painter(state.range(0) != 0);
    size_t at = 0;
    for (auto _ : state) {
        paintFrame(painter, frames[at++ % frames.size()], scene.px, 1.17);
        benchmark::DoNotOptimize(scene.px.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PainterScrolling)
    ->ArgNames({"kept", "alpha"})
    ->ArgsProduct({{0, 1}, {100, 60}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

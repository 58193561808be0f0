// Vector shapes painted into their textures: a machine symbol's plate (a rounded square filled
// with a gradient, its edge stroked) and a pay line across the reels.
#include <benchmark/benchmark.h>

#include "runtime/display/Bitmap.h"
#include "runtime/render/ShapePainter.h"

namespace {

void BM_ShapePainterSymbolPlate(benchmark::State& state) {
    const double scale = 1.25;
    rt::ShapePainter::Paint fill;
    fill.gradient = {{0, 0xFFE080, 1}, {1, 0x806020, 1}};
    fill.angle = 90;
    fill.box = rt::Rect(1, 1, 94, 94);
    rt::ShapePainter::Paint edge;
    edge.color = 0x202020;
    const rt::ShapePainter::Path plate = rt::ShapePainter::rectangle(rt::Rect(1, 1, 94, 94), 12);
    for (auto _ : state) {
        rt::Bitmap bmp(123, 123, 0);
        rt::ShapePainter painter(bmp, rt::Matrix::scaling(scale, scale));
        painter.fill({plate}, fill);
        painter.stroke(plate, true, 3, edge);
        benchmark::DoNotOptimize(bmp.pixel(60, 2));
    }
}
BENCHMARK(BM_ShapePainterSymbolPlate)->Unit(benchmark::kMicrosecond);

void BM_ShapePainterPayLine(benchmark::State& state) {
    rt::ShapePainter::Paint ink;
    ink.color = 0xFF4040;
    ink.alpha = 0.5;
    const rt::ShapePainter::Path line = {{0, 2}, {114, 2}, {228, 114}, {342, 226}, {456, 114}, {566, 2}};
    for (auto _ : state) {
        rt::Bitmap bmp(568, 228, 0);
        rt::ShapePainter painter(bmp, rt::Matrix());
        painter.stroke(line, false, 3, ink);
        benchmark::DoNotOptimize(bmp.pixel(228, 114));
    }
}
BENCHMARK(BM_ShapePainterPayLine)->Unit(benchmark::kMicrosecond);

}  // namespace

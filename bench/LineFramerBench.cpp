// The math stream's line framer: reads as the socket delivers them, cut at arbitrary places.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "runtime/core/LineFramer.h"

namespace {

void BM_MathLineFramer(benchmark::State& state) {
    // A session's worth of server lines.
    const std::vector<std::string> reads =
        bench::linesCutIntoReads({"GETF 0 1500 2", "GETB 2", "GALL 2 0 300 1 9", "ROTA 3 7 1 4 2 8 0 5 6 3 1 2 7 4 0",
                                  "WINS 0 0 0 0 0 0 0 0 0", "TAKE", "PING 1f3a", "CRED 1234567", "ENDR"});
    rt::LineFramer framer("math");
    int64_t lines = 0;
    size_t bytes = 0;
    const size_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        for (const std::string& read : reads) {
            framer.feed(read);
            while (const auto line = framer.next()) {
                bytes += line->size();
                ++lines;
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    bench::reportPerLine(state, lines, allocationsBefore);
}
BENCHMARK(BM_MathLineFramer);

}  // namespace

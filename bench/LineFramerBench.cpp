// The math stream's line framer: reads as the socket delivers them, cut at arbitrary places.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "runtime/core/LineFramer.h"

namespace {

// A session's worth of server lines, cut into reads of 1 400 bytes (one TCP segment), so
// that most reads end inside a line.
std::vector<std::string> mathReads() {
    const char* lines[] = {"GETF 0 1500 2", "GETB 2", "GALL 2 0 300 1 9", "ROTA 3 7 1 4 2 8 0 5 6 3 1 2 7 4 0",
                           "WINS 0 0 0 0 0 0 0 0 0", "TAKE", "PING 1f3a", "CRED 1234567", "ENDR"};
    std::string stream;
    while (stream.size() < 64 * 1024) {
        for (const char* l : lines) {
            stream += l;
            stream += '\n';
        }
    }
    std::vector<std::string> reads;
    for (size_t at = 0; at < stream.size(); at += 1400) reads.push_back(stream.substr(at, 1400));
    return reads;
}

void BM_MathLineFramer(benchmark::State& state) {
    const std::vector<std::string> reads = mathReads();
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
    state.SetItemsProcessed(lines);
    state.counters["time_per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_line"] =
        static_cast<double>(bench::allocationCount() - allocationsBefore) / static_cast<double>(lines == 0 ? 1 : lines);
}
BENCHMARK(BM_MathLineFramer);

}  // namespace

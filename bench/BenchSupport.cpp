// Helpers of the benchmarks. The global operator new of the benchmark binary is replaced here,
// so that a benchmark can report its allocations per item; in its own file, because the
// replacement must not be inlined beside a use.
#include "BenchSupport.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
size_t gAllocations = 0;
}  // namespace

namespace bench {

size_t allocationCount() { return gAllocations; }

std::vector<std::string> linesCutIntoReads(std::initializer_list<const char*> lines) {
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

void reportPerLine(benchmark::State& state, int64_t lines, size_t allocationsBefore) {
    state.SetItemsProcessed(lines);
    state.counters["time_per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_line"] =
        static_cast<double>(allocationCount() - allocationsBefore) / static_cast<double>(lines == 0 ? 1 : lines);
}

}  // namespace bench

void* operator new(size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

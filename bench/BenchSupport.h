#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

// Allocations through operator new since the start of the process (single-threaded use).
size_t allocationCount();

// A stream of these lines repeated to about 64 KB, cut into reads of 1 400 bytes (one TCP
// segment), so that most reads end inside a line.
std::vector<std::string> linesCutIntoReads(std::initializer_list<const char*> lines);

// Time and allocations per line of a benchmark that handled `lines` lines.
void reportPerLine(benchmark::State& state, int64_t lines, size_t allocationsBefore);

}  // namespace bench

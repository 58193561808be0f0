// Replaces the global operator new of the benchmark binary, so that a benchmark can report
// its allocations per item. In its own file: the replacement must not be inlined beside a use.
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
size_t gAllocations = 0;
}  // namespace

namespace bench {
size_t allocationCount() { return gAllocations; }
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

#pragma once
#include <cstddef>

namespace bench {

// Allocations through operator new since the start of the process (single-threaded use).
size_t allocationCount();

}  // namespace bench

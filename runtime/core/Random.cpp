/*
 * All draws advance one shared engine, so their order matters when a seeded run must repeat.
 */
#include "runtime/core/Random.h"

namespace rt {

Random::Random() {
    std::random_device rd;
    engine_.seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

double Random::nextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

int64_t Random::nextInt(int64_t lo, int64_t hi) {
    // The distribution requires lo <= hi; returning here draws nothing.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
}

}  // namespace rt

#pragma once
#include <cstdint>
#include <random>

namespace rt {

// The one source of chance on the client side (animation choices, request keys). Seeded in
// tests so that runs repeat exactly.
class Random {
public:
    Random();  // seeded from the device
    explicit Random(uint64_t seed) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }
    // In [0, 1).
    double nextDouble();
    // In [lo, hi], both included; lo when hi < lo.
    int64_t nextInt(int64_t lo, int64_t hi);
    uint32_t nextU32() { return static_cast<uint32_t>(engine_()); }

private:
    std::mt19937_64 engine_;
};

}  // namespace rt

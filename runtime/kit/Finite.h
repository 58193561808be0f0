#pragma once
#include <cmath>

namespace rt {

// Sizes, gaps and positions handed to the controls may be NaN or infinite; they keep numbers.

// v when finite, else the fallback.
inline double finiteOr(double v, double fallback = 0) { return std::isfinite(v) ? v : fallback; }
// v when finite and above 0, else 0: a gap or a padding.
inline double finitePositive(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace rt

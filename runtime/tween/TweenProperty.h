#pragma once
#include <functional>

namespace rt {

// Read and write access to one numeric property of some object (a display object's x, alpha,
// rotation...). The display list hands these out for its nodes; any object can make its own.
struct TweenProperty {
    std::function<double()> get;
    std::function<void(double)> set;
};

}  // namespace rt

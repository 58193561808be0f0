#pragma once
#include <cstdint>

#include "runtime/display/FilterParams.h"

namespace rt {

// A filter on a display object, kept as parameters for the backend. One filter may serve many
// objects. With the output cached, each object is drawn through the filter once and that
// drawing is reused (later changes below the object do not show) until clearCache().
class FragmentFilter {
public:
    virtual ~FragmentFilter() = default;

    virtual FilterParams params() const = 0;

    void cache() {
        cached_ = true;
        ++generation_;
    }
    void clearCache() { ++generation_; }
    void uncache() {
        cached_ = false;
        ++generation_;
    }
    bool isCached() const { return cached_; }
    // Changes whenever cached drawings made through this filter must be made again.
    uint64_t generation() const { return generation_; }

protected:
    void changed() { ++generation_; }

private:
    bool cached_ = false;
    uint64_t generation_ = 1;
};

}  // namespace rt

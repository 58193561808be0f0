#pragma once
#include <memory>
#include <vector>

#include "runtime/display/Bitmap.h"
#include "runtime/display/FilterParams.h"
#include "runtime/display/FragmentFilter.h"

namespace rt {

// Applies the display list's filters to a drawn layer on the CPU, as a vector text field's
// filters are applied when it is drawn into a bitmap: glows and drop shadows (outer or inner,
// with knockout), blurs and colour matrices. The result keeps the layer's size, so whatever a
// filter spreads past the edges is cut off.
class BitmapFilterPainter {
public:
    static void apply(Bitmap& layer, const FilterParams& filter);
    // Each filter in turn on the result of the one before.
    static void apply(Bitmap& layer, const std::vector<std::shared_ptr<FragmentFilter>>& filters);
};

}  // namespace rt

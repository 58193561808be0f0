/*
 * Wraps a ColorMatrix as a filter: the setters and adjustments change the stored matrix and then
 * call changed(), and params() passes its values on under the kind ColorMatrix. The adjustments
 * return the filter itself, so they can be chained.
 */
#pragma once
#include "runtime/display/ColorMatrix.h"
#include "runtime/display/FragmentFilter.h"

namespace rt {

// Recolours the object through a colour matrix; the adjustments build the matrix in the order
// they are called.
class ColorMatrixFilter : public FragmentFilter {
public:
    ColorMatrixFilter() = default;
    explicit ColorMatrixFilter(const ColorMatrix& m) : matrix_(m) {}

    const ColorMatrix& matrix() const { return matrix_; }
    void setMatrix(const ColorMatrix& m) {
        matrix_ = m;
        changed();
    }
    // Goes through setMatrix, so changed() is called here as well.
    void reset() { setMatrix(ColorMatrix()); }
    ColorMatrixFilter& adjustBrightness(double v) {
        return edit([&] { matrix_.adjustBrightness(v); });
    }
    ColorMatrixFilter& adjustContrast(double v) {
        return edit([&] { matrix_.adjustContrast(v); });
    }
    ColorMatrixFilter& adjustSaturation(double v) {
        return edit([&] { matrix_.adjustSaturation(v); });
    }
    ColorMatrixFilter& adjustHue(double v) {
        return edit([&] { matrix_.adjustHue(v); });
    }
    ColorMatrixFilter& invert() {
        return edit([&] { matrix_.invert(); });
    }

    FilterParams params() const override {
        FilterParams p;
        p.kind = FilterKind::ColorMatrix;
        p.matrix = matrix_.values();
        return p;
    }

private:
    // Shared path of the adjustments: f edits matrix_ first and changed() follows, so a new
    // adjustment written through edit cannot forget that call.
    template <class F>
    ColorMatrixFilter& edit(F f) {
        f();
        changed();
        return *this;
    }
    ColorMatrix matrix_;
};

}  // namespace rt

/*
 * Holds two blur extents and a resolution and hands them out as filter parameters of kind Blur; no
 * pixels are touched here.
 */
#pragma once
#include "runtime/display/FragmentFilter.h"

namespace rt {

class BlurFilter : public FragmentFilter {
public:
    explicit BlurFilter(double blurX = 1, double blurY = 1, double resolution = 1)
        : blurX_(blurX), blurY_(blurY), resolution_(resolution) {}

    double blurX() const { return blurX_; }
    double blurY() const { return blurY_; }
    void setBlur(double x, double y) {
        blurX_ = x;
        blurY_ = y;
        // Comes after both assignments, so params() already gives the new pair when this runs.
        changed();
    }
    FilterParams params() const override {
        FilterParams p;
        p.kind = FilterKind::Blur;
        p.blurX = blurX_;
        p.blurY = blurY_;
        p.resolution = resolution_;
        return p;
    }

private:
    double blurX_, blurY_, resolution_;
};

}  // namespace rt

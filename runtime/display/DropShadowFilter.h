#pragma once
#include <cstdint>

#include "runtime/display/FragmentFilter.h"

namespace rt {

// A blurred, offset copy of the object's shape in one colour, drawn behind it. The angle is in
// radians, 0 pointing right and pi/2 down.
class DropShadowFilter : public FragmentFilter {
public:
    explicit DropShadowFilter(double distance = 4, double angle = 0.785398, uint32_t color = 0, double alpha = 0.5,
                              double blurX = 1, double blurY = 1, double strength = 1)
        : distance_(distance),
          angle_(angle),
          color_(color & 0xFFFFFFu),
          alpha_(alpha),
          blurX_(blurX),
          blurY_(blurY),
          strength_(strength) {}

    double distance() const { return distance_; }
    double angle() const { return angle_; }
    FilterParams params() const override {
        FilterParams p;
        p.kind = FilterKind::DropShadow;
        p.distance = distance_;
        p.angle = angle_;
        p.color = color_;
        p.alpha = alpha_;
        p.blurX = blurX_;
        p.blurY = blurY_;
        p.strength = strength_;
        return p;
    }

private:
    double distance_, angle_;
    uint32_t color_;
    double alpha_, blurX_, blurY_, strength_;
};

}  // namespace rt

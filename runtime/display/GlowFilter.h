/*
 * Holds the settings of a glow and hands them out as plain values through params(). Changing the
 * colour also raises the generation in the base class, which tells holders of cached drawings to
 * make them again.
 */
#pragma once
#include <cstdint>

#include "runtime/display/FragmentFilter.h"

namespace rt {

// A blurred copy of the object's shape in one colour, drawn behind it (or inside it).
class GlowFilter : public FragmentFilter {
public:
    explicit GlowFilter(uint32_t color = 0xFFFF00, double alpha = 1, double blurX = 6, double blurY = 6,
                        double strength = 2, bool inner = false, bool knockout = false)
        : color_(color & 0xFFFFFFu),
          alpha_(alpha),
          blurX_(blurX),
          blurY_(blurY),
          strength_(strength),
          inner_(inner),
          knockout_(knockout) {}

    uint32_t color() const { return color_; }
    double alpha() const { return alpha_; }
    double strength() const { return strength_; }
    // The mask drops bits above the colour, so 0xFF112233 is kept as 0x112233; changed() must
    // follow the write, or cached drawings keep the old colour.
    void setColor(uint32_t c) {
        color_ = c & 0xFFFFFFu;
        changed();
    }
    // Fields a glow has no use for, such as distance and angle, keep the defaults of FilterParams.
    FilterParams params() const override {
        FilterParams p;
        p.kind = FilterKind::Glow;
        p.color = color_;
        p.alpha = alpha_;
        p.blurX = blurX_;
        p.blurY = blurY_;
        p.strength = strength_;
        p.inner = inner_;
        p.knockout = knockout_;
        return p;
    }

private:
    uint32_t color_;
    double alpha_, blurX_, blurY_, strength_;
    bool inner_, knockout_;
};

}  // namespace rt

#pragma once
#include "runtime/display/SlicedImage.h"

namespace rt {

// A three-slice image: along its direction a first part of the given size keeps its size, a
// second part of the given size stretches and the rest keeps its size; across, the texture
// stretches over the image's size.
class Scale3Image : public SlicedImage {
public:
    enum class Direction { Horizontal, Vertical };

    Scale3Image(TexturePtr texture, double firstRegion, double secondRegion,
                Direction direction = Direction::Horizontal)
        : SlicedImage(std::move(texture)), first_(firstRegion), second_(secondRegion), direction_(direction) {}
    const char* kind() const override { return "Scale3Image"; }
    Direction direction() const { return direction_; }
    double firstRegion() const { return first_; }
    double secondRegion() const { return second_; }

protected:
    SliceAxis horizontal() const override {
        const double t = texture_ ? texture_->contentWidth() : 0;
        return direction_ == Direction::Horizontal ? SliceAxis::make(t, first_, second_, w_) : SliceAxis::whole(t, w_);
    }
    SliceAxis vertical() const override {
        const double t = texture_ ? texture_->contentHeight() : 0;
        return direction_ == Direction::Vertical ? SliceAxis::make(t, first_, second_, h_) : SliceAxis::whole(t, h_);
    }

private:
    double first_;
    double second_;
    Direction direction_;
};

}  // namespace rt

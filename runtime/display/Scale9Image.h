#pragma once
#include "runtime/display/SlicedImage.h"

namespace rt {

// A nine-slice image: the centre rectangle of the grid (texture units) stretches both ways, the
// four corners keep their size, the edges stretch along their length.
class Scale9Image : public SlicedImage {
public:
    Scale9Image(TexturePtr texture, const Rect& grid) : SlicedImage(std::move(texture)), grid_(grid) {}
    const char* kind() const override { return "Scale9Image"; }
    const Rect& grid() const { return grid_; }
    void setGrid(const Rect& grid) { change(grid_, grid); }

protected:
    SliceAxis horizontal() const override {
        return SliceAxis::make(texture_ ? texture_->contentWidth() : 0, grid_.x, grid_.width, w_);
    }
    SliceAxis vertical() const override {
        return SliceAxis::make(texture_ ? texture_->contentHeight() : 0, grid_.y, grid_.height, h_);
    }

private:
    Rect grid_;
};

}  // namespace rt

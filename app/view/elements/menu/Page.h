#pragma once
#include "runtime/display/Sprite.h"

namespace app {

// A container of a fixed reported size. Releasing a page detaches the cached tiles it shows
// first, so they survive it.
class Page : public rt::Sprite {
public:
    Page(double w, double h) : mW(w), mH(h) {}
    const char* kind() const override { return "Page"; }
    double width() const override { return mW; }
    double height() const override { return mH; }
    rt::Rect getBounds(const rt::DisplayObject* targetSpace) const override {
        return boundsOf({0, 0, mW, mH}, targetSpace);
    }
    void releaseKeepingTiles();

protected:
    double mW, mH;
};

}  // namespace app

#pragma once
#include "app/view/layouts/LayoutIOSAnchor.h"

namespace app {

// The layout the lobby uses: made from the screen in device pixels. The GPU scale fits the
// 960 by 640 design into the screen, so the logical size is never smaller than the design; the
// anchors depend on the screen's aspect ratio.
class LayoutAndroidAnchor : public LayoutIOSAnchor {
public:
    static constexpr double WIDE_RATIO = 1.775;
    static constexpr double MIDDLE_RATIO = 1.6;

    LayoutAndroidAnchor(double width, double height);

    double getScale() const override { return mGpuScale; }

    // min(short side / 640, long side / 960).
    static double gpuScaleFor(double width, double height);

private:
    double mGpuScale;
};

}  // namespace app

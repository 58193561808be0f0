#pragma once
#include <cstdint>

#include "runtime/core/Stage.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

// The root of the GPU display list: its size is the logical size the application chose (the
// device's stage in pixels divided by the GPU scale), its colour the clear colour. Nodes under
// it are "on the stage". Raises "resize" when the size changes.
class DisplayStage : public DisplayObjectContainer {
public:
    DisplayStage(double width, double height, Stage* nativeStage = nullptr);
    const char* kind() const override { return "Stage"; }

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double width, double height);
    uint32_t color() const { return color_; }
    void setColor(uint32_t rgb) { change(color_, rgb & 0xFFFFFFu); }
    // The device's stage this one is shown on (none in tests and tools).
    Stage* nativeStage() const { return native_; }

protected:
    // A touch inside the stage that no child takes lands on the stage itself.
    DisplayObject* hitTestSelf(const Point& local) override;

private:
    double width_;
    double height_;
    uint32_t color_ = 0x000000;
    Stage* native_;
};

}  // namespace rt

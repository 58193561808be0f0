#pragma once
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"

namespace rt {

// A scroll bar: a thumb that runs along a track between minimum and maximum. The thumb is as
// long as the share of the whole that one page shows (never shorter than its own skin's fixed
// parts allow, see minimumThumbSize), and stands where the value is. Dragging the thumb, or
// tapping the track beside it (a page towards the tap), changes the value and raises "change";
// setting the value by code raises it too when it changes.
class ScrollBar : public Control {
public:
    enum class Direction { Horizontal, Vertical };

    explicit ScrollBar(Direction direction = Direction::Vertical);
    const char* kind() const override { return "ScrollBar"; }

    Direction direction() const { return direction_; }
    // The thumb is stretched along the bar (a three-slice image suits it).
    void setThumbSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& thumbSkin() const { return thumb_; }
    void setTrackSkin(DisplayObjectPtr skin);
    const DisplayObjectPtr& trackSkin() const { return track_; }

    double minimum() const { return min_; }
    double maximum() const { return max_; }
    void setRange(double minimum, double maximum);
    double value() const { return value_; }
    void setValue(double v);
    double page() const { return page_; }
    void setPage(double page);
    double minimumThumbSize() const { return minThumb_; }
    void setMinimumThumbSize(double v);

    // The thumb's place and length along the bar.
    double thumbPosition() const;
    double thumbLength() const;

protected:
    void measure(double& width, double& height) const override;
    void sizeChanged() override { layout(); }
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    void layout();
    void onTouch(Event& e);
    double trackLength() const;
    double along(const Point& p) const { return direction_ == Direction::Vertical ? p.y : p.x; }

    Direction direction_;
    DisplayObjectPtr thumb_;
    DisplayObjectPtr track_;
    double min_ = 0, max_ = 0, value_ = 0, page_ = 0;
    double minThumb_ = 10;
    int touchId_ = -1;
    bool draggingThumb_ = false;
    double grab_ = 0;
};

}  // namespace rt

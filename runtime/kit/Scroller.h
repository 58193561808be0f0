#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Lifetime.h"
#include "runtime/kit/Control.h"
#include "runtime/kit/KitEvents.h"
#include "runtime/kit/ScrollBar.h"

namespace rt {

class Juggler;
class Touch;

// A view onto content larger than itself, scrolled by dragging or by code. The content sits in
// content(), clipped to the view; the scroll positions are the content's offsets, from 0 to the
// content's size less the view's. Every change of a position raises "scroll" (after the page
// indexes were brought up to date); a drag or an animated scroll raises "scrollStart" first and
// "scrollComplete" when it ends.
//
// Dragging: a touch that begins anywhere inside and moves past minimumDragDistance along an
// axis that may scroll starts a drag; the scroller then claims the touch (ExclusiveTouch), so the
// button or row under the finger lets it go without a trigger. Lifting the finger throws: with
// snapToPages to a whole page (the next one in the direction of a fast enough flick, else the
// nearest), animated over pageThrowDuration; without, on a little in the flick's direction.
//
// Animated scrolls run on the juggler given, else on the current GPU runtime's; without either
// they jump at once.
//
// Pages are as large as the view unless told. The page indexes follow the position through
// refreshPageIndices(), which subclasses may replace: the plain rule counts a page as current
// from the moment its left (top) edge reaches the view's, and the last page at the largest
// position. While an animated scroll runs, the index is that of its target page.
class Scroller : public Control {
public:
    enum class ScrollPolicy { Auto, On, Off };
    enum class ScrollBarDisplayMode { None, Float, Fixed };
    using ScrollBarFactory = std::function<std::shared_ptr<ScrollBar>()>;

    Scroller();
    ~Scroller() override;
    const char* kind() const override { return "Scroller"; }

    Sprite& content() { return *content_; }
    const Sprite& content() const { return *content_; }
    // The content's size (a plain scroller takes its content's bounds when this is not set).
    void setContentSize(double width, double height);
    double contentWidth() const;
    double contentHeight() const;
    // The visible area: the scroller's size less a fixed scroll bar.
    double viewWidth() const;
    double viewHeight() const;

    double horizontalScrollPosition() const { return hPos_; }
    double verticalScrollPosition() const { return vPos_; }
    void setHorizontalScrollPosition(double v);
    void setVerticalScrollPosition(double v);
    double minHorizontalScrollPosition() const { return 0; }
    double maxHorizontalScrollPosition() const;
    double minVerticalScrollPosition() const { return 0; }
    double maxVerticalScrollPosition() const;

    ScrollPolicy horizontalScrollPolicy() const { return hPolicy_; }
    void setHorizontalScrollPolicy(ScrollPolicy p) { hPolicy_ = p; }
    ScrollPolicy verticalScrollPolicy() const { return vPolicy_; }
    void setVerticalScrollPolicy(ScrollPolicy p) { vPolicy_ = p; }
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    bool snapToPages() const { return snap_; }
    void setSnapToPages(bool v);
    // 0: as large as the view.
    void setPageSize(double width, double height);
    double pageWidth() const;
    double pageHeight() const;
    int horizontalPageIndex() const { return hPage_; }
    int verticalPageIndex() const { return vPage_; }
    int horizontalPageCount() const;
    int verticalPageCount() const;

    // duration 0: at once; above 0: animated over that many seconds.
    void scrollToPosition(double horizontal, double vertical, double duration = 0);
    // duration below 0: the page-throw duration.
    void scrollToPageIndex(int horizontal, int vertical, double duration = -1);
    // Stops a drag's throw or an animated scroll where it stands.
    void stopScrolling();

    double pageThrowDuration() const { return pageThrowDuration_; }
    void setPageThrowDuration(double seconds);
    double minimumDragDistance() const { return minDrag_; }
    void setMinimumDragDistance(double v) { minDrag_ = v > 0 ? v : 0; }
    // Scroll units per second above which a flick goes on to the next page.
    double minimumPageThrowVelocity() const { return minPageVelocity_; }
    void setMinimumPageThrowVelocity(double v) { minPageVelocity_ = v > 0 ? v : 0; }

    bool isDragging() const { return dragging_; }
    bool isAnimating() const { return animating_; }
    bool isScrolling() const { return dragging_ || animating_; }

    void setScrollBarDisplayMode(ScrollBarDisplayMode m);
    ScrollBarDisplayMode scrollBarDisplayMode() const { return barMode_; }
    void setVerticalScrollBarFactory(ScrollBarFactory f);
    void setHorizontalScrollBarFactory(ScrollBarFactory f);
    ScrollBar* verticalScrollBar() const { return vBar_.get(); }
    ScrollBar* horizontalScrollBar() const { return hBar_.get(); }

    void setJuggler(Juggler* juggler) { juggler_ = juggler; }

protected:
    // Brings the page indexes up to date with the position; skipped while an animated scroll
    // runs. Replace it for another page rule (set hPage_ and vPage_).
    virtual void refreshPageIndices();
    // The position or the view changed: subclasses place what is in view.
    virtual void viewChanged() {}

    int hPage_ = 0;
    int vPage_ = 0;

    void sizeChanged() override { relayout(); }
    // Lays out the view, the bars and the clip, keeps the positions in range; then viewChanged().
    void relayout();
    DisplayObject* hitTestSelf(const Point& local) override;
    void onDispose() override;

private:
    struct Sample {
        double time;
        double h;
        double v;
    };
    void setPositions(double h, double v, bool fromBar = false);
    void onTouch(Event& e);
    void endDrag(const Touch& t);
    void animateTo(double h, double v, double duration);
    void finishAnimation();
    Juggler* juggler() const;
    void syncBars();
    void makeBars();

    std::shared_ptr<Sprite> clip_;
    std::shared_ptr<Sprite> content_;
    double contentW_ = -1, contentH_ = -1;
    double hPos_ = 0, vPos_ = 0;
    ScrollPolicy hPolicy_ = ScrollPolicy::Auto, vPolicy_ = ScrollPolicy::Auto;
    bool snap_ = false;
    double pageW_ = 0, pageH_ = 0;
    double pageThrowDuration_ = 0.5;
    double minDrag_ = 6;
    double minPageVelocity_ = 300;
    double throwDuration_ = 0.4;

    int touchId_ = -1;
    Point touchStart_;
    double startH_ = 0, startV_ = 0;
    bool dragging_ = false;
    std::vector<Sample> samples_;

    bool animating_ = false;
    double targetH_ = 0, targetV_ = 0;
    Juggler* juggler_ = nullptr;
    Weak<Juggler> animJuggler_;

    ScrollBarDisplayMode barMode_ = ScrollBarDisplayMode::Float;
    ScrollBarFactory vBarFactory_, hBarFactory_;
    std::shared_ptr<ScrollBar> vBar_, hBar_;
    bool syncingBars_ = false;
};

}  // namespace rt

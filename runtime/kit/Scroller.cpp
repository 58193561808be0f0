/*
 * Moves a content sprite under a clipped one to scroll it, driven by touches, tweens, scroll bars
 * or direct calls. All of these end in setPositions(), which clamps, moves the content, updates
 * the page indexes and bars, and then raises the scroll event. onTouch() turns a touch into a
 * drag, and endDrag() measures its speed and hands a target to animateTo(), whose tweens call
 * setPositions() at each step. The flags dragging_ and animating_ say what is running: they decide
 * whether floating bars show, and animating_ also freezes the page indexes until
 * finishAnimation().
 */
#include "runtime/kit/Scroller.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/GpuRuntime.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/kit/ExclusiveTouch.h"
#include "runtime/kit/Finite.h"
#include "runtime/tween/Juggler.h"
#include "runtime/tween/Transitions.h"

namespace rt {

namespace {
// How far back the flick's speed is measured.
constexpr double kVelocityWindow = 0.1;
}  // namespace

// The clip rectangle sits on the outer sprite, which stays put, while the inner one moves; on the
// moving sprite it would travel with the content.
Scroller::Scroller() {
    clip_ = std::make_shared<Sprite>();
    clip_->setName("viewPort");
    content_ = std::make_shared<Sprite>();
    content_->setName("content");
    clip_->addChild(content_);
    addChild(clip_);
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
}

// Gives up the touch when the scroller is destroyed while still following one; otherwise the claim
// would be left naming a scroller that no longer exists.
Scroller::~Scroller() {
    if (touchId_ >= 0) ExclusiveTouch::release(touchId_, this);
}

void Scroller::setContentSize(double width, double height) {
    contentW_ = std::max(0.0, finiteOr(width));
    contentH_ = std::max(0.0, finiteOr(height));
    relayout();
}

// A negative contentW_ means no size was set, so the content is measured. The bounds are taken in
// the content's own space, which leaves the current scroll offset out of the result.
double Scroller::contentWidth() const {
    if (contentW_ >= 0) return contentW_;
    return std::max(0.0, content_->getBounds(content_.get()).right());
}

double Scroller::contentHeight() const {
    if (contentH_ >= 0) return contentH_;
    return std::max(0.0, content_->getBounds(content_.get()).bottom());
}

// Only a bar in Fixed mode takes room from the view; a floating one lies over the content.
double Scroller::viewWidth() const {
    double w = actualWidth();
    if (barMode_ == ScrollBarDisplayMode::Fixed && vBar_ && vPolicy_ != ScrollPolicy::Off) w -= vBar_->width();
    return std::max(0.0, w);
}

double Scroller::viewHeight() const {
    double h = actualHeight();
    if (barMode_ == ScrollBarDisplayMode::Fixed && hBar_ && hPolicy_ != ScrollPolicy::Off) h -= hBar_->height();
    return std::max(0.0, h);
}

double Scroller::maxHorizontalScrollPosition() const { return std::max(0.0, contentWidth() - viewWidth()); }
double Scroller::maxVerticalScrollPosition() const { return std::max(0.0, contentHeight() - viewHeight()); }

// With On, a drag may start even when the content fits; the position still cannot leave 0, since
// setPositions() clamps it.
bool Scroller::canScrollHorizontally() const {
    if (hPolicy_ == ScrollPolicy::Off) return false;
    return hPolicy_ == ScrollPolicy::On || maxHorizontalScrollPosition() > 0;
}

bool Scroller::canScrollVertically() const {
    if (vPolicy_ == ScrollPolicy::Off) return false;
    return vPolicy_ == ScrollPolicy::On || maxVerticalScrollPosition() > 0;
}

void Scroller::setSnapToPages(bool v) {
    snap_ = v;
    refreshPageIndices();
}

void Scroller::setPageSize(double width, double height) {
    pageW_ = std::max(0.0, finiteOr(width));
    pageH_ = std::max(0.0, finiteOr(height));
    refreshPageIndices();
}

double Scroller::pageWidth() const { return pageW_ > 0 ? pageW_ : viewWidth(); }
double Scroller::pageHeight() const { return pageH_ > 0 ? pageH_ : viewHeight(); }

int Scroller::horizontalPageCount() const {
    const double pw = pageWidth();
    if (pw <= 0) return 1;
    // Content 700 wide in a view of 300 can scroll 400, so ceil(1.33) + 1 = 3 pages, the last one
    // cut short. The small subtraction keeps a rounding error on an exact multiple from adding a
    // page.
    return static_cast<int>(std::ceil(maxHorizontalScrollPosition() / pw - 1e-9)) + 1;
}

int Scroller::verticalPageCount() const {
    const double ph = pageHeight();
    if (ph <= 0) return 1;
    return static_cast<int>(std::ceil(maxVerticalScrollPosition() / ph - 1e-9)) + 1;
}

void Scroller::setPageThrowDuration(double seconds) {
    if (std::isfinite(seconds) && seconds >= 0) pageThrowDuration_ = seconds;
}

void Scroller::setHorizontalScrollPosition(double v) { setPositions(v, vPos_); }
void Scroller::setVerticalScrollPosition(double v) { setPositions(hPos_, v); }

void Scroller::setPositions(double h, double v, bool fromBar) {
    h = std::clamp(finiteOr(h), 0.0, maxHorizontalScrollPosition());
    v = std::clamp(finiteOr(v), 0.0, maxVerticalScrollPosition());
    // An unchanged position ends here without an event, so callers that need a fresh layout
    // regardless must do it themselves, as relayout() does.
    if (h == hPos_ && v == vPos_) return;
    hPos_ = h;
    vPos_ = v;
    content_->setPosition(-hPos_, -vPos_);
    refreshPageIndices();
    // A change that came from a bar is not written back to it, as the bar already holds the value.
    if (!fromBar) syncBars();
    viewChanged();
    dispatchEventWith(KitEvents::SCROLL);
}

void Scroller::refreshPageIndices() {
    // During an animation the indexes keep what the caller of animateTo() set, rather than
    // counting through the pages passed on the way.
    if (animating_) return;
    if (!snap_) {
        hPage_ = vPage_ = 0;
        return;
    }
    const double pw = pageWidth(), ph = pageHeight();
    const double maxH = maxHorizontalScrollPosition(), maxV = maxVerticalScrollPosition();
    int h = 0, v = 0;
    // With pages of 300 and a largest position of 400, position 299 is page 0, 300 is page 1 and
    // 400 is page 2. Without the end case the short last page could not become current, as 400 /
    // 300 rounds down to 1.
    if (pw > 0)
        h = hPos_ >= maxH && maxH > 0 ? horizontalPageCount() - 1 : static_cast<int>(std::floor(hPos_ / pw + 1e-9));
    if (ph > 0)
        v = vPos_ >= maxV && maxV > 0 ? verticalPageCount() - 1 : static_cast<int>(std::floor(vPos_ / ph + 1e-9));
    hPage_ = std::clamp(h, 0, horizontalPageCount() - 1);
    vPage_ = std::clamp(v, 0, verticalPageCount() - 1);
}

void Scroller::relayout() {
    if (isDisposed()) return;
    const double vw = viewWidth(), vh = viewHeight();
    clip_->setClipRect(Rect(0, 0, vw, vh));
    if (vBar_) {
        vBar_->setPosition(actualWidth() - vBar_->width(), 0);
        vBar_->setHeight(vh);
    }
    if (hBar_) {
        hBar_->setPosition(0, actualHeight() - hBar_->height());
        hBar_->setWidth(vw);
    }
    // The limits depend on the view and content sizes, so a position that was valid before may now
    // lie past the end. When it does, setPositions() does the rest of the update; when it does
    // not, that call would return early, so the other branch does the same work without a scroll
    // event.
    const double h = std::clamp(hPos_, 0.0, maxHorizontalScrollPosition());
    const double v = std::clamp(vPos_, 0.0, maxVerticalScrollPosition());
    if (h != hPos_ || v != vPos_) {
        setPositions(h, v);
    } else {
        content_->setPosition(-hPos_, -vPos_);
        refreshPageIndices();
        syncBars();
        viewChanged();
    }
}

Juggler* Scroller::juggler() const {
    if (juggler_) return juggler_;
    GpuRuntime* r = GpuRuntime::current();
    return r ? &r->juggler() : nullptr;
}

void Scroller::scrollToPosition(double horizontal, double vertical, double duration) {
    horizontal = std::clamp(finiteOr(horizontal), 0.0, maxHorizontalScrollPosition());
    vertical = std::clamp(finiteOr(vertical), 0.0, maxVerticalScrollPosition());
    // Written as a negation so that a NaN duration also jumps at once.
    if (!(duration > 0) || !juggler()) {
        stopScrolling();
        setPositions(horizontal, vertical);
        return;
    }
    animateTo(horizontal, vertical, duration);
}

void Scroller::scrollToPageIndex(int horizontal, int vertical, double duration) {
    horizontal = std::clamp(horizontal, 0, horizontalPageCount() - 1);
    vertical = std::clamp(vertical, 0, verticalPageCount() - 1);
    // The last page may start past the largest position: page 2 of 300 wide pages starts at 600
    // but stops at 400 when that is the limit.
    const double h = std::min(horizontal * pageWidth(), maxHorizontalScrollPosition());
    const double v = std::min(vertical * pageHeight(), maxVerticalScrollPosition());
    if (duration < 0) duration = pageThrowDuration_;
    if (!(duration > 0) || !juggler()) {
        stopScrolling();
        setPositions(h, v);
        if (snap_) {
            // The page asked for is the page in view, whatever the rule would make of a clamped end.
            hPage_ = horizontal;
            vPage_ = vertical;
        }
        return;
    }
    animateTo(h, v, duration);
    // Set once animating_ is true, so the tween's steps leave these indexes alone until
    // finishAnimation() works them out from the position reached.
    hPage_ = horizontal;
    vPage_ = vertical;
}

// Needs a juggler, which the callers check for first. A running animation is replaced without a
// scrollComplete and without a second scrollStart, so the two read as one scroll. The juggler in
// use is remembered in animJuggler_, because setJuggler() may name another one before the tweens
// have to be removed.
void Scroller::animateTo(double h, double v, double duration) {
    Juggler* j = juggler();
    if (Juggler* running = animJuggler_.get(); animating_ && running) running->removeTweens(this);
    const bool starting = !animating_ && !dragging_;
    animating_ = true;
    animJuggler_ = Weak<Juggler>(j);
    targetH_ = h;
    targetV_ = v;
    if (starting) dispatchEventWith(KitEvents::SCROLL_START);
    auto tween = j->tween(this, duration, Transitions::easeOut);
    tween->setOwnerToken(lifeToken());
    // Each axis has its own setter and passes the other's current position through, so the two do
    // not overwrite each other.
    tween->animate("horizontalScrollPosition", {[this] { return hPos_; }, [this](double x) { setPositions(x, vPos_); }},
                   h);
    tween->animate("verticalScrollPosition", {[this] { return vPos_; }, [this](double y) { setPositions(hPos_, y); }},
                   v);
    tween->onComplete([this] { finishAnimation(); });
}

void Scroller::finishAnimation() {
    // Cleared first: refreshPageIndices() does nothing while it is set, and syncBars() would keep
    // floating bars visible.
    animating_ = false;
    animJuggler_.reset();
    refreshPageIndices();
    syncBars();
    dispatchEventWith(KitEvents::SCROLL_COMPLETE);
}

// Ends through finishAnimation(), so an interrupted scroll raises scrollComplete just as a
// finished one does.
void Scroller::stopScrolling() {
    if (!animating_) return;
    if (Juggler* running = animJuggler_.get()) running->removeTweens(this);
    finishAnimation();
}

void Scroller::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te || isDisposed()) return;
    if (touchId_ < 0) {
        const Touch* t = te->getTouch(this, TouchPhase::Began);
        if (!t) return;
        // The bars scroll by themselves.
        for (const auto* bar : {vBar_.get(), hBar_.get()}) {
            if (bar && (t->target() == bar || bar->contains(t->target()))) return;
        }
        // The touch is only watched from here on; it is claimed once it has moved far enough to
        // count as a drag. Until then a button under the finger can still react to it.
        touchId_ = t->id;
        touchStart_ = t->getLocation(*this);
        startH_ = hPos_;
        startV_ = vPos_;
        dragging_ = false;
        samples_.clear();
        samples_.push_back({t->timestamp, hPos_, vPos_});
        // A finger on a running throw stops it where it is.
        if (animating_) stopScrolling();
        return;
    }
    const Touch* t = te->getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    if (t->phase == TouchPhase::Moved) {
        const Point p = t->getLocation(*this);
        const double dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
        if (!dragging_) {
            // An axis that may not scroll cannot start a drag, however far the finger moves along
            // it. With the default distance of 6, a move of (4, 7) starts one only if vertical
            // scrolling is allowed.
            const bool h = canScrollHorizontally() && std::fabs(dx) >= minDrag_;
            const bool v = canScrollVertically() && std::fabs(dy) >= minDrag_;
            if (!h && !v) return;
            // When the claim is refused the touch stays watched, and the next move tries again.
            if (!ExclusiveTouch::claim(touchId_, this)) return;
            dragging_ = true;
            dispatchEventWith(KitEvents::SCROLL_START);
        }
        // Worked out from the start of the touch, not from the last move: a start at 100 and a
        // finger 30 to the left give 130. Clamped moves therefore add up to no drift, and the
        // content meets the finger again when it comes back from past an edge.
        setPositions(canScrollHorizontally() ? startH_ - dx : hPos_, canScrollVertically() ? startV_ - dy : vPos_);
        samples_.push_back({t->timestamp, hPos_, vPos_});
    } else if (t->phase == TouchPhase::Ended) {
        endDrag(*t);
    }
}

void Scroller::endDrag(const Touch& t) {
    const int id = touchId_;
    // Cleared before any event goes out, so a listener finds the scroller ready for a new touch.
    touchId_ = -1;
    if (!dragging_) return;
    dragging_ = false;
    ExclusiveTouch::release(id, this);
    syncBars();
    // The flick's speed over the last moments of the drag.
    double vh = 0, vv = 0;
    if (!samples_.empty()) {
        const Sample last = samples_.back();
        Sample first = last;
        // Walks back from the newest sample to the oldest one within the window before the lift.
        // Samples at 1.05 s (130) and 1.09 s (150) with a lift at 1.12 s give 20 / 0.04 = 500
        // units per second. A finger that rested longer than the window before lifting leaves
        // first equal to last, so the speed is 0 and nothing is thrown.
        for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
            if (t.timestamp - it->time > kVelocityWindow) break;
            first = *it;
        }
        const double dt = last.time - first.time;
        if (dt > 0) {
            vh = (last.h - first.h) / dt;
            vv = (last.v - first.v) / dt;
        }
    }
    samples_.clear();
    if (snap_) {
        // At position 350 with pages of 300 (1.17 pages), a fast flick forward picks page 2, a
        // fast one back picks page 1, and a slow release rounds to page 1. The small offsets keep
        // a position that is on a page edge, but for rounding, from skipping to the neighbour.
        auto pick = [this](double pos, double velocity, double page, int count) {
            if (page <= 0) return 0;
            const double at = pos / page;
            int target;
            if (velocity > minPageVelocity_) {
                target = static_cast<int>(std::ceil(at - 1e-9));
            } else if (velocity < -minPageVelocity_) {
                target = static_cast<int>(std::floor(at + 1e-9));
            } else {
                target = static_cast<int>(std::lround(at));
            }
            return std::clamp(target, 0, count - 1);
        };
        const int h = pick(hPos_, vh, pageWidth(), horizontalPageCount());
        const int v = pick(vPos_, vv, pageHeight(), verticalPageCount());
        const double th = std::min(h * pageWidth(), maxHorizontalScrollPosition());
        const double tv = std::min(v * pageHeight(), maxVerticalScrollPosition());
        // Already in place, so no animation will come to raise scrollComplete; it is raised here
        // to close the drag.
        if (th == hPos_ && tv == vPos_) {
            refreshPageIndices();
            dispatchEventWith(KitEvents::SCROLL_COMPLETE);
            return;
        }
        if (!juggler()) {
            setPositions(th, tv);
            dispatchEventWith(KitEvents::SCROLL_COMPLETE);
            return;
        }
        animateTo(th, tv, pageThrowDuration_);
        hPage_ = h;
        vPage_ = v;
        return;
    }
    // Speed times half the duration is the way covered when slowing evenly to a stop: 500 units
    // per second over 0.4 s gives 100.
    const double th = std::clamp(hPos_ + vh * throwDuration_ / 2, 0.0, maxHorizontalScrollPosition());
    const double tv = std::clamp(vPos_ + vv * throwDuration_ / 2, 0.0, maxVerticalScrollPosition());
    if ((th == hPos_ && tv == vPos_) || !juggler()) {
        dispatchEventWith(KitEvents::SCROLL_COMPLETE);
        return;
    }
    animateTo(th, tv, throwDuration_);
}

void Scroller::setScrollBarDisplayMode(ScrollBarDisplayMode m) {
    barMode_ = m;
    makeBars();
}

void Scroller::setVerticalScrollBarFactory(ScrollBarFactory f) {
    vBarFactory_ = std::move(f);
    makeBars();
}

void Scroller::setHorizontalScrollBarFactory(ScrollBarFactory f) {
    hBarFactory_ = std::move(f);
    makeBars();
}

// Drops both bars and builds them anew from the factories, so bar pointers obtained earlier, or
// settings made on the old bars, do not carry over. A factory may return null, which leaves that
// axis without a bar.
void Scroller::makeBars() {
    for (auto* bar : {&vBar_, &hBar_}) {
        if (*bar) {
            (*bar)->removeFromParent(true);
            bar->reset();
        }
    }
    if (barMode_ != ScrollBarDisplayMode::None) {
        auto hook = [this](const std::shared_ptr<ScrollBar>& bar, bool vertical) {
            bar->setName(vertical ? "verticalScrollBar" : "horizontalScrollBar");
            addChild(bar);
            // The listener holds the bar as a raw pointer; a shared one, stored inside the bar
            // itself, would keep it alive for good.
            bar->addEventListener(KitEvents::CHANGE, [this, vertical, b = bar.get()](Event&) {
                // Values written by syncBars() raise the same event as a user's drag. Without this
                // check they would come back here and stop the very animation that caused them.
                if (syncingBars_) return;
                stopScrolling();
                if (vertical) {
                    setPositions(hPos_, b->value(), true);
                } else {
                    setPositions(b->value(), vPos_, true);
                }
            });
        };
        if (vBarFactory_ && vPolicy_ != ScrollPolicy::Off) {
            vBar_ = vBarFactory_();
            if (vBar_) hook(vBar_, true);
        }
        if (hBarFactory_ && hPolicy_ != ScrollPolicy::Off) {
            hBar_ = hBarFactory_();
            if (hBar_) hook(hBar_, false);
        }
    }
    relayout();
}

void Scroller::syncBars() {
    syncingBars_ = true;
    if (vBar_) {
        // The range goes before the value, because the bar clamps a value to the range it has at
        // that moment.
        vBar_->setRange(0, maxVerticalScrollPosition());
        vBar_->setPage(viewHeight());
        vBar_->setValue(vPos_);
        vBar_->setVisible(barMode_ == ScrollBarDisplayMode::Fixed || isScrolling());
    }
    if (hBar_) {
        hBar_->setRange(0, maxHorizontalScrollPosition());
        hBar_->setPage(viewWidth());
        hBar_->setValue(hPos_);
        hBar_->setVisible(barMode_ == ScrollBarDisplayMode::Fixed || isScrolling());
    }
    syncingBars_ = false;
}

// Empty places inside the scroller count as hits too, so a drag can begin between or beside the
// content's children.
DisplayObject* Scroller::hitTestSelf(const Point& local) {
    if (DisplayObject* hit = Control::hitTestSelf(local)) return hit;
    return Rect(0, 0, actualWidth(), actualHeight()).contains(local) ? this : nullptr;
}

void Scroller::onDispose() {
    // The tweens are removed directly, not through stopScrolling(), so that no scrollComplete goes
    // out while disposing.
    if (Juggler* running = animJuggler_.get(); animating_ && running) running->removeTweens(this);
    animating_ = false;
    if (touchId_ >= 0) ExclusiveTouch::release(touchId_, this);
    touchId_ = -1;
    vBar_.reset();
    hBar_.reset();
    Control::onDispose();
}

}  // namespace rt

/*
 * Turns a range, a page and a value into the place and length of a thumb, and turns touches back
 * into a value. The setters bring their numbers into bounds and call layout(), which takes the
 * geometry from thumbPosition() and thumbLength(). Drags and track taps go through setValue(), so
 * clamping and the change event sit in one place. onTouch() follows one touch from its start to
 * its end and ignores others meanwhile.
 */
#include "runtime/kit/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/TouchEvent.h"
#include "runtime/kit/Finite.h"

namespace rt {

ScrollBar::ScrollBar(Direction direction) : direction_(direction) {
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
}

void ScrollBar::setThumbSkin(DisplayObjectPtr skin) {
    if (thumb_ && thumb_->parent() == this) removeChild(thumb_.get());
    thumb_ = std::move(skin);
    if (thumb_) addChild(thumb_);
    layout();
}

void ScrollBar::setTrackSkin(DisplayObjectPtr skin) {
    if (track_ && track_->parent() == this) removeChild(track_.get());
    track_ = std::move(skin);
    // Index 0 keeps the track behind the thumb, whichever skin is set first.
    if (track_) addChildAt(track_, 0);
    layout();
}

void ScrollBar::setRange(double minimum, double maximum) {
    min_ = finiteOr(minimum);
    max_ = std::max(min_, finiteOr(maximum, min_));
    // Pulls the value into the new range, which may raise the change event. layout() must still
    // follow, as setValue() returns early when the value stays, while the thumb's length depends
    // on the range.
    setValue(value_);
    layout();
}

void ScrollBar::setValue(double v) {
    v = std::clamp(finiteOr(v, min_), min_, max_);
    if (v == value_) return;
    value_ = v;
    layout();
    dispatchEventWith(KitEvents::CHANGE);
}

void ScrollBar::setPage(double page) {
    page_ = std::max(0.0, finiteOr(page));
    layout();
}

void ScrollBar::setMinimumThumbSize(double v) {
    minThumb_ = std::max(0.0, finiteOr(v));
    layout();
}

void ScrollBar::measure(double& width, double& height) const {
    width = height = 0;
    for (const DisplayObjectPtr* s : {&track_, &thumb_}) {
        if (!*s) continue;
        width = std::max(width, (*s)->width());
        height = std::max(height, (*s)->height());
    }
}

double ScrollBar::trackLength() const { return direction_ == Direction::Vertical ? actualHeight() : actualWidth(); }

double ScrollBar::thumbLength() const {
    const double track = trackLength();
    const double range = max_ - min_;
    if (range <= 0) return track;
    // The whole is the range plus one page: range 300 and page 100 give a share of 0.25, so 50 on
    // a track of 200. The lower bound is cut to the track because std::clamp needs low <= high.
    const double share = page_ > 0 ? page_ / (range + page_) : 0;
    return std::clamp(track * share, std::min(minThumb_, track), track);
}

double ScrollBar::thumbPosition() const {
    const double range = max_ - min_;
    if (range <= 0) return 0;
    // The thumb travels the track less its own length: value 150 of 0 to 300, track 200 and thumb
    // 50 give 75.
    return (value_ - min_) / range * (trackLength() - thumbLength());
}

void ScrollBar::layout() {
    if (isDisposed()) return;
    const double w = actualWidth(), h = actualHeight();
    if (track_) {
        track_->setPosition(0, 0);
        if (hasExplicitWidth()) track_->setWidth(w);
        if (hasExplicitHeight()) track_->setHeight(h);
    }
    if (thumb_) {
        if (direction_ == Direction::Vertical) {
            thumb_->setPosition(0, thumbPosition());
            thumb_->setHeight(thumbLength());
        } else {
            thumb_->setPosition(thumbPosition(), 0);
            thumb_->setWidth(thumbLength());
        }
        thumb_->setVisible(max_ > min_);
    }
}

void ScrollBar::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te) return;
    if (touchId_ < 0) {
        const Touch* t = te->getTouch(this, TouchPhase::Began);
        if (!t) return;
        touchId_ = t->id;
        const double at = along(t->getLocation(*this));
        const double pos = thumbPosition(), len = thumbLength();
        if (at >= pos && at < pos + len) {
            draggingThumb_ = true;
            grab_ = at - pos;
        } else {
            draggingThumb_ = false;
            // The step is at least 1, so a bar with no page set still moves.
            setValue(value_ + (at < pos ? -1 : 1) * std::max(page_, 1.0));
        }
        return;
    }
    const Touch* t = te->getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    if (t->phase == TouchPhase::Moved && draggingThumb_) {
        const double room = trackLength() - thumbLength();
        // The inverse of thumbPosition(): with room 150, grab 10 and the finger at 85, 75 / 150 of
        // a range of 300 gives 150. Taking grab_ off keeps the thumb from jumping under the
        // finger.
        if (room > 0) setValue(min_ + (along(t->getLocation(*this)) - grab_) / room * (max_ - min_));
    } else if (t->phase == TouchPhase::Ended) {
        touchId_ = -1;
        draggingThumb_ = false;
    }
}

DisplayObject* ScrollBar::hitTestSelf(const Point& local) {
    return Rect(0, 0, actualWidth(), actualHeight()).contains(local) ? this : nullptr;
}

void ScrollBar::onDispose() {
    thumb_.reset();
    track_.reset();
    Control::onDispose();
}

}  // namespace rt
